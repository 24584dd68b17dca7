// One step with hidden lines hidden against the same step drawn plainly, in the same binary on
// the same scene: the 1,008,600-edge patch scene of bench/whole_step (100 patches at
// resolution 41) seen by its four cameras on a canvas of 800 x 540. A step turns the object by
// 4 degrees, one way and then back, and every camera renders and flushes into the canvas
// widget, which repaints what changed. Also a scene of one triangle drawn 20,000 times over
// itself (`stacked`), with hidden lines hidden and plainly: the depth buffer's work must not
// grow with faces times the pixels they cover.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "bench/bench_scenes.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

const char* cameras =
    "c\ni Front\nt parallel\nr 15 15 0\nn 0 0 1\nu 0 1 0\np 0 0 50\nw -16 16 -16 16 -10 10\n"
    "s 0.005 0.005 0.495 0.495\n"
    "c\ni Slanted\nt parallel\nr 15 15 0\nn 1 1 1\nu 0 0 1\np 0 0 50\nw -20 20 -20 20 -30 30\n"
    "s 0.505 0.005 0.995 0.495\n"
    "c\ni Low\nt parallel\nr 15 15 0\nn -1 0.5 1\nu 0 1 0\np 0 0 50\nw -20 20 -20 20 -30 30\n"
    "s 0.005 0.505 0.495 0.995\n"
    "c\ni Perspective\nt perspective\nr 15 15 0\nn 0.3 -0.4 1\nu 0 1 0\np 0 0 60\n"
    "w -18 18 -18 18 -10 10\ns 0.505 0.505 0.995 0.995\n";

// One slanted triangle as a scene names it again and again: every face covers the same
// pixels, as an 800 KB file of "f 1 2 3" lines does.
std::string stacked_triangles(int faces) {
  std::string text = "v 0 0 5\nv 30 2 -5\nv 4 30 0\n";
  for (int k = 0; k < faces; ++k) text += "f 1 2 3\n";
  return text;
}

struct step_scene {
  bench_world w;
  canvas_widget widget{w.canvas};
  temp_file camera_file{"hidden_cameras.txt", cameras};
  temp_file scene_file;

  explicit step_scene(const std::string& scene_text) : scene_file("hidden_scene.txt", scene_text) {
    w.canvas.set_size(800, 540);
    widget.resize(804, 544);
    widget.show();
    QApplication::processEvents();
    w.world.camera_file_path = camera_file.path();
    w.world.load_cameras_file();
    w.world.take_pictures();  // the first size report wires the viewports
    w.world.load_file(scene_file.path());
  }
  // An arrow key's turn, back and forth, so that the view stays the one the scene loads in.
  void step() {
    turn = -turn;
    w.world.rotate_around_axis(turn, 1, "y");
  }
  double turn = -4;
};

constexpr int stacked_faces = 20000;

// Built on first use, one at a time; each must go before the application.
std::unique_ptr<step_scene> held;
bool held_stacked = false;
step_scene& scene(bool stacked) {
  if (!held || held_stacked != stacked) {
    held.reset();
    held = std::make_unique<step_scene>(stacked ? stacked_triangles(stacked_faces)
                                                : patch_text(100, 41));
    held_stacked = stacked;
  }
  return *held;
}

void step(benchmark::State& state, bool hidden, bool stacked) {
  step_scene& s = scene(stacked);
  show_hidden_lines(s.w.world, hidden);
  for (auto _ : state) s.step();
  state.counters["scene_edges"] = static_cast<double>(s.w.world.number_of_edges);
  std::size_t shown = 0;
  s.w.canvas.for_each_shown(
      {0, 0, 804, 544}, [&](int, int, int, int) { ++shown; },
      [](const canvas_model::item_view&) {});
  state.counters["lines_shown"] = static_cast<double>(shown);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Both threads' CPU time, and the wall clock a person waits.
  for (const bool stacked : {false, true})
    for (const bool hidden : {false, true}) {
      const std::string name =
          std::string(stacked ? "hidden_lines/stacked/" : "hidden_lines/step/") +
          (hidden ? "hidden" : "plain") + (stacked ? "/" + std::to_string(stacked_faces) : "");
      benchmark::RegisterBenchmark(
          name.c_str(),
          [hidden, stacked](benchmark::State& state) { step(state, hidden, stacked); })
          ->MeasureProcessCPUTime()
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
}

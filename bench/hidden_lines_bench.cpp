// One step with hidden lines hidden against the same step drawn plainly, in the same binary on
// the same scene: the 1,008,600-edge patch scene of bench/whole_step (100 patches at
// resolution 41) seen by its four cameras on a canvas of 800 x 540. A step turns the object by
// 4 degrees, one way and then back, and every camera renders and flushes into the canvas
// widget, which repaints what changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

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

struct step_scene {
  bench_world w;
  canvas_widget widget{w.canvas};
  temp_file camera_file{"hidden_cameras.txt", cameras};
  temp_file scene_file{"hidden_patches.txt", patch_text(100, 41)};

  step_scene() {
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

std::unique_ptr<step_scene> held;  // built on first use; it must go before the application
step_scene& scene() {
  if (!held) held = std::make_unique<step_scene>();
  return *held;
}

void step(benchmark::State& state, bool hidden) {
  step_scene& s = scene();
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
  for (const bool hidden : {false, true})
    benchmark::RegisterBenchmark(hidden ? "hidden_lines/step/hidden" : "hidden_lines/step/plain",
                                 [hidden](benchmark::State& state) { step(state, hidden); })
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
}

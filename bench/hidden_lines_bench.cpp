// One step with hidden lines hidden against the same step drawn plainly, in the same binary on
// the same scene: the 1,008,600-edge patch scene of bench/whole_step (100 patches at
// resolution 41) seen by its four cameras on a canvas of 800 x 540, and the same at 10,086,000
// edges (`step_10m`, the scene of bench/whole_step --patches 1000). A step turns the object by
// 4 degrees, one way and then back, and every camera renders and flushes into the canvas
// widget, which repaints what changed. Also a scene of one triangle drawn 20,000 times over
// itself (`stacked`), with hidden lines hidden and plainly: the depth buffer's work must not
// grow with faces times the pixels they cover.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_scenes.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/support/console.h"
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

// The 10,086,000-edge scene of bench/whole_step --patches 1000: patch k is one cell of a 32 x
// 32 grid of pitch 1/32 around the origin, row by row, its control point (x, y) at z = 0.15
// sin(x + k) cos(y - k), tessellated at resolution 41; every edge is in every camera's view.
std::string grid_patches(int patches) {
  std::string text = "e 3\nn 41\n";
  const double pitch = 1.0 / 32;
  for (int k = 0; k < patches; ++k) {
    const double left = -0.5 + pitch * (k % 32), bottom = -0.5 + pitch * (k / 32);
    for (int n = 0; n < 16; ++n) {
      const double x = left + pitch * (n % 4) / 3, y = bottom + pitch * (n / 4) / 3;
      text += "b " + format_real(x) + " " + format_real(y) + " " +
              format_real(0.15 * std::sin(x + k) * std::cos(y - k)) + "\n";
    }
  }
  return text;
}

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

enum class scene_kind { patches, stacked, grid };

// Built on first use, one at a time; each must go before the application.
std::unique_ptr<step_scene> held;
scene_kind held_kind = scene_kind::patches;
step_scene& scene(scene_kind kind) {
  if (!held || held_kind != kind) {
    held.reset();
    held =
        std::make_unique<step_scene>(kind == scene_kind::stacked ? stacked_triangles(stacked_faces)
                                     : kind == scene_kind::grid  ? grid_patches(1000)
                                                                 : patch_text(100, 41));
    held_kind = kind;
  }
  return *held;
}

void step(benchmark::State& state, bool hidden, scene_kind kind) {
  step_scene& s = scene(kind);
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
  // Every thread's CPU time, and the wall clock a person waits.
  for (const scene_kind kind : {scene_kind::patches, scene_kind::grid, scene_kind::stacked})
    for (const bool hidden : {false, true}) {
      const std::string mode = hidden ? "hidden" : "plain";
      const std::string name = kind == scene_kind::stacked ? "hidden_lines/stacked/" + mode + "/" +
                                                                 std::to_string(stacked_faces)
                               : kind == scene_kind::grid ? "hidden_lines/step_10m/" + mode
                                                          : "hidden_lines/step/" + mode;
      benchmark::RegisterBenchmark(
          name.c_str(), [hidden, kind](benchmark::State& state) { step(state, hidden, kind); })
          ->MeasureProcessCPUTime()
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
}

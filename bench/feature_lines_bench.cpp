// View > Feature Lines, in the same binary on the same data as its baselines:
// - a step with feature lines against the same step drawn plainly, and with hidden lines too
//   against the step with hidden lines alone, on the 1,008,600-edge patch scene of
//   hidden_lines_bench (four cameras on a canvas of 800 x 540; a step turns the object by 4
//   degrees, one way and then back, and every camera renders and flushes into the canvas
//   widget, which repaints what changed);
// - making the adjacency of a 5,000,000-triangle torus (what switching the mode on or a load
//   with it on does before anything is drawn) against loading that torus, as text and as binary
//   PLY, and the load as the viewer does it (read and drawn by four cameras) with the mode on
//   against the same load without it, with the bytes per face corner of the adjacency itself, of
//   everything the mode holds afterwards (with the faces' normals) and of the peak while it makes
//   them (the resident set's growth, its high-water mark reset first; every large block is mapped,
//   so that freed memory leaves the resident set).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include "bench/bench_scenes.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/render/feature_lines.h"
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
  temp_file camera_file{"feature_cameras.txt", cameras};
  temp_file scene_file{"feature_patches.txt", patch_text(100, 41)};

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

void step(benchmark::State& state, bool hidden, bool features) {
  step_scene& s = scene();
  show_hidden_lines(s.w.world, hidden);
  show_feature_lines(s.w.world, features);
  for (auto _ : state) s.step();
  std::size_t shown = 0;
  s.w.canvas.for_each_shown(
      {0, 0, 804, 544}, [&](int, int, int, int) { ++shown; },
      [](const canvas_model::item_view&) {});
  state.counters["scene_edges"] = static_cast<double>(s.w.world.number_of_edges);
  state.counters["lines_shown"] = static_cast<double>(shown);
}

// The torus of 2,500 x 1,000 vertices and 5,000,000 triangles, as a text scene and as binary PLY.
constexpr int rings = 2500, segments = 1000;

std::string ply_torus() {
  std::string out = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                    std::to_string(rings * segments) +
                    "\nproperty double x\nproperty double y\nproperty double z\nelement face " +
                    std::to_string(2 * rings * segments) +
                    "\nproperty list uchar int vertex_indices\nend_header\n";
  const auto put = [&out](auto value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);  // little-endian, as this machine is
    out.append(raw, sizeof value);
  };
  const double two_pi = 2 * std::numbers::pi;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const double a = two_pi * i / rings, b = two_pi * j / segments;
      const double radius = 2 + 0.7 * std::cos(b);
      put(radius * std::cos(a));
      put(radius * std::sin(a));
      put(0.7 * std::sin(b));
    }
  const auto number = [](int i, int j) { return (i % rings) * segments + (j % segments); };
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const int p = number(i, j), q = number(i + 1, j), r = number(i + 1, j + 1),
                s = number(i, j + 1);
      for (const auto& face : {std::array{p, q, r}, std::array{p, r, s}}) {
        put(std::uint8_t{3});
        for (const int v : face) put(std::int32_t{v});
      }
    }
  return out;
}

const std::string& torus_file(bool ply) {
  static const temp_file text("feature_torus.txt", torus_mesh_text(rings, segments));
  static const temp_file binary("feature_torus.ply", ply_torus());
  return ply ? binary.path() : text.path();
}

// The resident set now, and its high-water mark since the last reset, in bytes.
std::array<double, 2> resident() {
  std::ifstream status("/proc/self/status");
  std::array<double, 2> kb{0, 0};
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) kb[0] = std::stod(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) kb[1] = std::stod(line.substr(6));
  }
  return {kb[0] * 1024, kb[1] * 1024};
}

void reset_high_water_mark() { std::ofstream("/proc/self/clear_refs") << "5"; }

void load(benchmark::State& state, bool ply) {
  const std::string& path = torus_file(ply);
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<bench_world>();  // no camera: the load alone
    state.ResumeTiming();
    w->world.load_file(path);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = 2.0 * rings * segments;
}

// The torus's load as the viewer does it, read and drawn by four cameras, plainly or with the
// mode on, which makes the adjacency as part of the load.
const char* torus_cameras =
    "c\ni Front\nn 0 0 1\np 0 0 10\nw -3 3 -3 3 -5 5\ns 0.005 0.005 0.495 0.495\n"
    "c\ni Slanted\nn 1 1 1\nu 0 0 1\np 0 0 10\nw -3.5 3.5 -3.5 3.5 -5 5\n"
    "s 0.505 0.005 0.995 0.495\n"
    "c\ni Low\nn -1 0.5 1\np 0 0 10\nw -3.5 3.5 -3.5 3.5 -5 5\ns 0.005 0.505 0.495 0.995\n"
    "c\ni Perspective\nt perspective\nn 0.3 -0.4 1\np 0 0 12\nw -3.5 3.5 -3.5 3.5 -5 5\n"
    "s 0.505 0.505 0.995 0.995\n";

// Loaded once untimed, then again and again, as key R reloads it: the old pools' memory is there.
void drawn_load(benchmark::State& state, bool features) {
  static const temp_file cameras_file("feature_torus_cameras.txt", torus_cameras);
  const std::string& path = torus_file(true);
  auto w = std::make_unique<bench_world>();
  w->canvas.set_size(800, 540);
  w->world.camera_file_path = cameras_file.path();
  w->world.load_cameras_file();
  w->world.take_pictures();
  show_feature_lines(w->world, features);
  w->world.load_file(path);
  for (auto _ : state) w->world.load_file(path);
  state.counters["triangles"] = 2.0 * rings * segments;
}

void adjacency(benchmark::State& state) {
  bench_world w;
  w.world.load_file(torus_file(true));
  const double corners = static_cast<double>(w.world.number_of_edges);
  feature_line_finder::held_bytes held;
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto finder = std::make_unique<feature_line_finder>();
    reset_high_water_mark();
    const double before = resident()[0];
    state.ResumeTiming();
    finder->prepare(w.world.objects, default_feature_angle, &w.world.feature_lines_helper);
    state.PauseTiming();
    peak = resident()[1] - before;
    held = finder->bytes();
    finder.reset();
    state.ResumeTiming();
  }
  state.counters["corners"] = corners;
  state.counters["adjacency_bytes_per_corner"] = static_cast<double>(held.codes) / corners;
  state.counters["held_bytes_per_corner"] =
      static_cast<double>(held.codes + held.normals + held.scratch) / corners;
  state.counters["peak_bytes_per_corner"] = peak / corners;
}

}  // namespace

int main(int argc, char** argv) {
  // Every large block straight from the system and back to it when freed, so that the resident
  // set follows what is allocated rather than what the allocator keeps for later.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Both threads' CPU time, and the wall clock a person waits.
  const struct {
    const char* name;
    bool hidden, features;
  } steps[] = {{"feature_lines/step/plain", false, false},
               {"feature_lines/step/features", false, true},
               {"feature_lines/step/hidden", true, false},
               {"feature_lines/step/hidden_features", true, true}};
  for (const auto& s : steps)
    benchmark::RegisterBenchmark(
        s.name, [s](benchmark::State& state) { step(state, s.hidden, s.features); })
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  for (const bool ply : {false, true})
    benchmark::RegisterBenchmark(
        ply ? "feature_lines/load_ply/5000000" : "feature_lines/load_text/5000000",
        [ply](benchmark::State& state) { load(state, ply); })
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  for (const bool features : {false, true})
    benchmark::RegisterBenchmark(
        features ? "feature_lines/drawn_load/features/5000000"
                 : "feature_lines/drawn_load/plain/5000000",
        [features](benchmark::State& state) { drawn_load(state, features); })
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("feature_lines/adjacency/5000000", adjacency)
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
}

// What the canvas repaints when nothing in it changed: the keys leaving the canvas and coming
// back (its border shows the focus colour while it has them), and a menu opened over it and
// closed, which takes the keys for a while. Four cameras tiling the canvas on a triangle grid
// of 1,000,000 and of 15,000,000 edges (5,000,000 triangles); beside them, in the same binary,
// one repaint of the whole canvas. Wall clock: what a person waits for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <QWindow>
#include <map>
#include <memory>

#include "bench/bench_scenes.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

struct canvas_scene {
  bench_world w;
  canvas_widget widget{w.canvas};
  QMenu menu;

  explicit canvas_scene(std::uint64_t edges) {
    add_bench_camera(w.world, w.canvas, "A", false, {0.005, 0.005, 0.495, 0.495});
    add_bench_camera(w.world, w.canvas, "B", false, {0.505, 0.005, 0.995, 0.495});
    add_bench_camera(w.world, w.canvas, "C", false, {0.005, 0.505, 0.495, 0.995});
    add_bench_camera(w.world, w.canvas, "D", true, {0.505, 0.505, 0.995, 0.995});
    widget.resize(w.canvas.width() + 4, w.canvas.height() + 4);
    widget.setFocusPolicy(Qt::StrongFocus);  // so that the benchmark can hand it the keys
    widget.show();
    widget.windowHandle()->requestActivate();
    QApplication::processEvents();
    w.world.take_pictures();
    load_grid(w.world, make_grid(edges, placement::inside));
    for (const char* item : {"Frame Scene", "Reset Cameras", "Edit Cameras..."})
      menu.addAction(item);
    QApplication::processEvents();
  }
};

// Built on first use; they must go before the application does.
std::map<std::uint64_t, std::unique_ptr<canvas_scene>> held;
canvas_scene& scene_for(std::uint64_t edges) {
  std::unique_ptr<canvas_scene>& s = held[edges];
  if (!s) s = std::make_unique<canvas_scene>(edges);
  return *s;
}

// The scene's window made the active one and the keys given to its canvas.
bool give_keys(canvas_scene& s) {
  s.widget.activateWindow();
  s.widget.windowHandle()->requestActivate();
  QApplication::processEvents();
  s.widget.setFocus();
  QApplication::processEvents();
  return s.widget.hasFocus();
}

void focus_out_and_in(benchmark::State& state, std::uint64_t edges) {
  canvas_scene& s = scene_for(edges);
  if (!give_keys(s)) return state.SkipWithError("the canvas cannot take the keys here");
  for (auto _ : state) {
    s.widget.clearFocus();
    QApplication::processEvents();  // the repaint the focus change asked for
    s.widget.setFocus();
    QApplication::processEvents();
  }
  state.counters["edges"] = static_cast<double>(edges);
}

void menu_opened_and_closed(benchmark::State& state, std::uint64_t edges) {
  canvas_scene& s = scene_for(edges);
  if (!give_keys(s)) return state.SkipWithError("the canvas cannot take the keys here");
  for (auto _ : state) {
    s.menu.popup(s.widget.mapToGlobal(s.widget.rect().center()));
    QApplication::processEvents();
    s.menu.close();
    QApplication::processEvents();
  }
  state.counters["edges"] = static_cast<double>(edges);
}

void full_repaint(benchmark::State& state, std::uint64_t edges) {
  canvas_scene& s = scene_for(edges);
  for (auto _ : state) s.widget.repaint();
  state.counters["edges"] = static_cast<double>(edges);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (const std::uint64_t edges : {1'000'000u, 15'000'000u}) {
    const std::string size = "/" + std::to_string(edges);
    benchmark::RegisterBenchmark(("focus_out_and_in" + size).c_str(), focus_out_and_in, edges)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("menu_over_canvas" + size).c_str(), menu_opened_and_closed, edges)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("baseline/full_repaint" + size).c_str(), full_repaint, edges)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.clear();
  benchmark::Shutdown();
}

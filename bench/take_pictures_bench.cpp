// One animation step on a 1,000,000-edge scene seen by four cameras that tile the canvas: the
// object turns, then every camera renders and flushes into the canvas widget, which repaints
// what that camera changed. Beside it, in the same binary on the same scene: the step with
// the flush painting nothing (the four edge phases) and one repaint of the whole canvas.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <memory>

#include "bench/bench_scenes.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

constexpr std::uint64_t scene_edges = 1'000'000;

// Counts the paint events the widget receives.
struct paint_counter : QObject {
  std::uint64_t count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};

struct step_scene {
  bench_world w;
  canvas_widget widget{w.canvas};
  paint_counter paints;
  std::function<void(const pixel_rect&)> repaint_hook;
  std::uint64_t repaints = 0;
  double repainted_area = 0;  // pixels, summed over the flushes

  step_scene() {
    add_bench_camera(w.world, w.canvas, "A", false, {0.005, 0.005, 0.495, 0.495});
    add_bench_camera(w.world, w.canvas, "B", false, {0.505, 0.005, 0.995, 0.495});
    add_bench_camera(w.world, w.canvas, "C", false, {0.005, 0.505, 0.495, 0.995});
    add_bench_camera(w.world, w.canvas, "D", true, {0.505, 0.505, 0.995, 0.995});
    widget.resize(w.canvas.width() + 4, w.canvas.height() + 4);
    widget.installEventFilter(&paints);
    widget.show();
    QApplication::processEvents();  // the first expose; before it a repaint paints nothing
    w.world.take_pictures();  // the first rendering makes the viewports, the second wires them
    load_grid(w.world, make_grid(scene_edges, placement::inside));
    const auto widget_hook = w.canvas.flush_hook;
    repaint_hook = [this, widget_hook](const pixel_rect& changed) {
      ++repaints;
      if (!changed.empty())
        repainted_area +=
            double(changed.right - changed.left + 1) * (changed.bottom - changed.top + 1);
      widget_hook(changed);
    };
  }

  // An arrow key's worth of turning, about the axis the grid lies across.
  void step() { w.world.rotate_around_axis(4, 1, "z"); }
};

std::unique_ptr<step_scene> held;  // built on first use; it must go before the application
step_scene& scene() {
  if (!held) held = std::make_unique<step_scene>();
  return *held;
}

void set_counters(benchmark::State& state) {
  state.counters["scene_edges"] = scene_edges;
  state.counters["cameras"] = 4;
}

void animation_step(benchmark::State& state) {
  step_scene& s = scene();
  s.w.canvas.flush_hook = s.repaint_hook;
  const std::uint64_t before = s.repaints, paints_before = s.paints.count;
  const double area_before = s.repainted_area;
  for (auto _ : state) s.step();
  set_counters(state);
  const double flushes = static_cast<double>(s.repaints - before);
  if (flushes != 4.0 * static_cast<double>(state.iterations()) ||
      s.paints.count - paints_before != s.repaints - before)
    return state.SkipWithError("every camera's flush must paint the widget");
  // the share of the canvas that one camera's flush repaints, on average
  state.counters["flush_area_share"] = (s.repainted_area - area_before) / flushes /
                                       (double(s.w.canvas.width()) * s.w.canvas.height());
}

void edge_phases_only(benchmark::State& state) {
  step_scene& s = scene();
  s.w.canvas.flush_hook = nullptr;
  for (auto _ : state) s.step();
  s.w.canvas.take_dirty();
  set_counters(state);
}

void full_canvas_paint(benchmark::State& state) {
  step_scene& s = scene();
  const std::uint64_t before = s.paints.count;
  for (auto _ : state) s.widget.repaint();
  set_counters(state);
  if (s.paints.count - before != static_cast<std::uint64_t>(state.iterations()))
    state.SkipWithError("the widget did not paint");
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // A camera walks a large pool, and the widget inks a large run, on the worker threads:
  // every figure counts every thread's CPU time.
  benchmark::RegisterBenchmark("take_pictures/step/1000000", animation_step)
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("take_pictures/edge_phases/1000000", edge_phases_only)
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("take_pictures/full_paint/1000000", full_canvas_paint)
      ->MeasureProcessCPUTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
  benchmark::Shutdown();
}

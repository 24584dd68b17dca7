// Painting a canvas of 1,000,000 short visible lines into a 640 x 640 image through the canvas
// widget's own paint code, against a plain Bresenham loop writing the image's 32-bit words for
// the same lines (the baseline) and against one QPainter::drawLines call over them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVector>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "bench/bench_scenes.h"
#include "graphic_05/canvas/line_batch.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

constexpr int side = 640;
constexpr std::size_t line_count = 1'000'000;

QImage blank_image() {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The same lines in a canvas model shown by a canvas widget, and in a plain vector.
struct paint_scene {
  canvas_model model{side, side};
  canvas_widget widget{model};
  QVector<QLine> lines;
  std::vector<std::array<int, 4>> ends;

  explicit paint_scene(std::size_t count) {
    model.workers = std::make_shared<worker_pool>();  // as the world gives its canvas
    const auto generated = short_lines(count, side, side);
    ends = generated;
    lines.reserve(static_cast<qsizetype>(generated.size()));
    pixel_rect extent;
    {
      line_batch batch(model, model.create_lines(generated.size(), item_state::hidden, {}), extent);
      for (const auto& [x1, y1, x2, y2] : generated) {
        batch.show(x1, y1, x2, y2);  // a pool, as a camera's edge walk leaves it
        lines.append(QLine(x1, y1, x2, y2));
      }
    }
    widget.resize(side, side);
    model.take_dirty();
  }

  // The widget's paint code, as a repaint would run it, drawn into `image`.
  void paint_widget(QImage& image) { widget.render(&image, QPoint(), QRegion(), {}); }

  // Textbook Bresenham, both ends inked, no clipping: the lines lie inside the image.
  void plain_loop(QImage& image) const {
    auto* const bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    for (const auto& [x1, y1, x2, y2] : ends) {
      const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
      const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
      int x = x1, y = y1, error = dx + dy;
      for (;;) {
        bits[y * stride + x] = 0xff000000u;
        if (x == x2 && y == y2) break;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x += sx;
        if (twice <= dx) error += dx, y += sy;
      }
    }
  }

  void draw_lines(QImage& image) const {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLines(lines);
  }
};

// The widget must draw exactly the lines drawLines draws, or the ratio means nothing. A million
// lines blacken the whole image, so the check paints a sparser sample, still large enough for
// the widget to ink it in parts on the worker threads.
bool widget_paints_like_draw_lines() {
  paint_scene sample(100000);
  QImage from_widget = blank_image(), expected = blank_image();
  sample.paint_widget(from_widget);
  expected.fill(QColor("yellow"));
  sample.draw_lines(expected);
  return from_widget == expected;
}

// Built on first use; it must go before the application does.
std::unique_ptr<paint_scene> held;
paint_scene& scene() {
  if (!held) held = std::make_unique<paint_scene>(line_count);
  return *held;
}

// Times one way of painting the scene into the same image, again and again.
template <class Paint> void time_painting(benchmark::State& state, Paint paint) {
  paint_scene& s = scene();
  QImage image = blank_image();
  for (auto _ : state) {
    (s.*paint)(image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = line_count;
}

void canvas_widget_paint(benchmark::State& state) {
  scene();
  if (!widget_paints_like_draw_lines())
    return state.SkipWithError("widget and drawLines paint different pixels");
  time_painting(state, &paint_scene::paint_widget);
}

// The widget's paint with the canvas's work shared among `threads` threads, on the wall clock.
void canvas_widget_paint_on_threads(benchmark::State& state, std::size_t threads) {
  paint_scene& s = scene();
  const std::shared_ptr<worker_pool> machine = s.model.workers;
  s.model.workers = std::make_shared<worker_pool>(threads);
  time_painting(state, &paint_scene::paint_widget);
  s.model.workers = machine;
  state.counters["threads"] = static_cast<double>(threads);
}

void plain_loop(benchmark::State& state) { time_painting(state, &paint_scene::plain_loop); }

void one_draw_lines(benchmark::State& state) { time_painting(state, &paint_scene::draw_lines); }

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string name = "paint/" + std::to_string(line_count);
  // The widget inks a large run on every core: its wall-clock time is what a person waits for,
  // the process's CPU time what all the cores spent.
  benchmark::RegisterBenchmark(name.c_str(), canvas_widget_paint)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  benchmark::RegisterBenchmark(("baseline/" + name).c_str(), plain_loop)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("draw_lines/" + name).c_str(), one_draw_lines)
      ->Unit(benchmark::kMillisecond);
  for (const std::size_t threads : {1, 2, 4, 8}) {
    benchmark::RegisterBenchmark(
        ("paint_threads/" + std::to_string(line_count) + "/threads:" + std::to_string(threads))
            .c_str(),
        canvas_widget_paint_on_threads, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
  benchmark::Shutdown();
}

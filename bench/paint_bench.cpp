// Painting a canvas of 1,000,000 short visible lines into a 640 x 640 image through the canvas
// widget's own paint code, against one QPainter::drawLines call over the same lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVector>
#include <memory>

#include "bench/bench_scenes.h"
#include "widgets_05/canvas_widget.h"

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

  explicit paint_scene(std::size_t count) {
    const auto generated = short_lines(count, side, side);
    model.reserve(generated.size());
    lines.reserve(static_cast<qsizetype>(generated.size()));
    for (const auto& [x1, y1, x2, y2] : generated) {
      model.create_line(x1, y1, x2, y2, item_state::normal);
      lines.append(QLine(x1, y1, x2, y2));
    }
    widget.resize(side, side);
    model.take_dirty();
  }

  // The widget's paint code, as a repaint would run it, drawn into `image`.
  void paint_widget(QImage& image) { widget.render(&image, QPoint(), QRegion(), {}); }

  void draw_lines(QImage& image) const {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLines(lines);
  }
};

// The widget must draw exactly the lines drawLines draws, or the ratio means nothing. A million
// lines blacken the whole image, so the check paints a sparse sample.
bool widget_paints_like_draw_lines() {
  paint_scene sample(3000);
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

void canvas_widget_paint(benchmark::State& state) {
  paint_scene& s = scene();
  if (!widget_paints_like_draw_lines()) return state.SkipWithError("widget and drawLines paint different pixels");
  QImage image = blank_image();
  for (auto _ : state) {
    s.paint_widget(image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = line_count;
}

void one_draw_lines(benchmark::State& state) {
  paint_scene& s = scene();
  QImage image = blank_image();
  for (auto _ : state) {
    s.draw_lines(image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = line_count;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string name = "paint/" + std::to_string(line_count);
  benchmark::RegisterBenchmark(name.c_str(), canvas_widget_paint)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("baseline/" + name).c_str(), one_draw_lines)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.reset();
  benchmark::Shutdown();
}

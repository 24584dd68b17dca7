// An SVG drawing written as it is painted: a paint device whose engine writes each element to
// an output device at once, where the toolkit's own SVG generator holds the whole drawing in
// memory until it ends (hundreds of bytes per line). The elements are the generator's: a group
// for each change of pen, brush, font or transform, a polyline per line, a rect per rectangle
// and per point, a text per text item, paths and embedded PNG images.
#pragma once

#include <QIODevice>
#include <QPaintDevice>
#include <QSize>
#include <QString>
#include <memory>

class svg_stream_engine;

class svg_stream : public QPaintDevice {
 public:
  // `out` must be open for writing and outlive the painting; `size` is the drawing's size in
  // pixels, shown at 72 dots per inch.
  svg_stream(QIODevice& out, QSize size, const QString& title);
  ~svg_stream() override;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  std::unique_ptr<svg_stream_engine> engine_;
  QSize size_;
};

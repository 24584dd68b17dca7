// Lines for a stage's picture, in one colour at a time: inked straight into the image under the
// painter when it is one (line_raster.h), else handed to the painter in batches, as for a
// vector picture, so that millions of them are never held at once.
#pragma once

#include <QColor>
#include <QLine>
#include <QPainter>
#include <QVector>
#include <optional>

#include "widgets_05/canvas/line_raster.h"

class stage_ink {
 public:
  // `area` is the whole region being painted, unless it is not one rectangle (`one_rect`).
  stage_ink(QPainter& painter, const QRect& area, bool one_rect)
      : painter_(painter), raster_(one_rect ? raster_target_of(painter, area) : std::nullopt) {}
  ~stage_ink() { flush(); }
  stage_ink(const stage_ink&) = delete;
  stage_ink& operator=(const stage_ink&) = delete;

  void set_colour(const QColor& colour) {
    flush();
    colour_ = colour;
    argb_ = colour.rgb() | 0xff000000u;
  }
  void line(int x1, int y1, int x2, int y2) {
    if (raster_ && ink_line(*raster_, x1, y1, x2, y2, argb_)) return;
    buffer_.append(QLine(x1, y1, x2, y2));
    if (buffer_.size() >= batch) flush();
  }
  void flush() {
    if (buffer_.isEmpty()) return;
    painter_.setPen(colour_);
    painter_.drawLines(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr qsizetype batch = 1 << 16;
  QPainter& painter_;
  std::optional<raster_target> raster_;
  QColor colour_ = Qt::black;
  std::uint32_t argb_ = 0xff000000u;
  QVector<QLine> buffer_;
};

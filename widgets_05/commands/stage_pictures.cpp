/*
 * Paints one stage in a temporary widget and hands that widget to write_picture. A mapped stage is
 * first drawn on a canvas_model, shifted by mapped_stage_offset; the other kinds go through a
 * stage_view of the picture's size.
 */
#include "widgets_05/commands/stage_pictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/commands/stage_view.h"
#include "widgets_05/commands/stage_words.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

// Room for the heading, one line of the canvas's text.
int heading_height() { return QFontMetrics(QApplication::font()).height() + 6; }

}  // namespace

// The viewport's corners are inclusive, hence the + 1. With a heading of 20, a 400 x 300 picture
// and a viewport from (100, 50) to (299, 149), the offset is (0, 60), so the viewport's top lands
// at 110. A viewport too tall for the room starts right under the heading and runs off the bottom.
std::pair<int, int> mapped_stage_offset(const stage_set& set, QSize size) {
  const auto [left, top, right, bottom] = set.stages().viewport();
  const int width = right - left + 1, height = bottom - top + 1, caption = heading_height();
  return {(size.width() - width) / 2 - left,
          caption + std::max(0, (size.height() - caption - height) / 2) - top};
}

std::unique_ptr<canvas_model> mapped_stage_canvas(const stage_set& set, std::size_t index,
                                                  QSize size) {
  auto canvas = std::make_unique<canvas_model>(size.width(), size.height());
  const auto [dx, dy] = mapped_stage_offset(set, size);
  draw_mapped_stage(*canvas, set.stages(), set.mapped(), dx, dy,
                    stage_heading(set.stages(), index).toStdString());
  return canvas;
}

void write_stage_picture(const stage_set& set, const stage_overview& overview, std::size_t index,
                         QSize size, const QString& path) {
  if (set.stages().stages()[index].kind == stage_kind::mapped) {
    // Declared before the widget, so the canvas is destroyed after it.
    const std::unique_ptr<canvas_model> canvas = mapped_stage_canvas(set, index, size);
    canvas_widget widget(*canvas);
    widget.resize(size + QSize(4, 4));  // its border lies beyond the nominal size
    write_picture(widget, size, path);
    return;
  }
  stage_view view;
  view.resize(size);
  view.show_stage(&set, &overview, index);
  write_picture(view, size, path);
}

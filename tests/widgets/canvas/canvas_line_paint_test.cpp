// Every visible line is painted, whatever the direction between its endpoints.
#include <gtest/gtest.h>

#include <QImage>

#include "widgets_05/canvas/canvas_widget.h"

namespace {

// Counts pixels with a grey value under 128. The canvas's yellow background has a grey value of
// about 210, so only the line is counted.
int dark_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128;
  return count;
}

struct line_case {
  const char* name;
  int x1, y1, x2, y2;
};

TEST(CanvasLinePainting, LinesInEveryDirectionArePainted) {
  const line_case cases[] = {
      {"steep, one pixel left", 30, 10, 29, 60},
      {"steep, one pixel right", 29, 10, 30, 60},
      {"flat, one pixel up", 10, 30, 60, 29},
      {"flat, one pixel down", 10, 29, 60, 30},
      {"vertical", 30, 10, 30, 60},
      {"backwards diagonal", 60, 60, 10, 10},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model and widget for each row keep earlier lines out of the count.
    canvas_model model{100, 100};
    canvas_widget widget{model};
    widget.resize(104, 104);
    model.create_line(c.x1, c.y1, c.x2, c.y2, item_state::normal);
    // Each line covers 51 positions along its longer axis, 10 to 60 inclusive, so 50 allows for
    // one missing end pixel.
    EXPECT_GE(dark_pixels(widget.grab().toImage()), 50);
  }
}

}  // namespace

// Lines inked straight into the image must be the pixels QPainter's 1-pixel pen paints.
#include "widgets_05/canvas/line_raster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <random>
#include <vector>

#include "graphic_05/canvas/line_batch.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

QImage white_image(int side, QImage::Format format = QImage::Format_RGB32) {
  QImage image(side, side, format);
  image.fill(Qt::white);
  return image;
}

// The widget's picture of each area, inked into a 32-bit image and painted by QPainter into a
// 24-bit one, is the same.
void expect_inked_as_painted(canvas_widget& widget, int side,
                             std::initializer_list<QRegion> areas) {
  for (const QRegion& area : areas) {
    SCOPED_TRACE(testing::Message() << "area " << area.boundingRect().x());
    QImage inked = white_image(side);
    QImage painted = white_image(side, QImage::Format_RGB888);
    widget.render(&inked, QPoint(), area, {});
    widget.render(&painted, QPoint(), area, {});
    EXPECT_EQ(inked, painted.convertToFormat(inked.format()));
  }
}

// One line by QPainter and one inked, inside `clip`, on images of `side` pixels.
bool inks_like_qpainter(int side, const QRect& clip, int x1, int y1, int x2, int y2) {
  QImage by_painter = white_image(side), inked = white_image(side);
  {
    QPainter painter(&by_painter);
    painter.setClipRect(clip);
    painter.setPen(Qt::black);
    const QLine line(x1, y1, x2, y2);
    painter.drawLines(&line, 1);
  }
  QPainter painter(&inked);
  const std::optional<raster_target> target = raster_target_of(painter, clip);
  if (!target || !ink_line(*target, x1, y1, x2, y2)) return false;
  painter.end();
  return inked == by_painter;
}

TEST(LineRaster, InksExactlyWhatQPainterPaints) {
  constexpr int side = 48;
  const QRect clips[] = {{0, 0, side, side}, {9, 14, 23, 11}};
  for (const QRect& clip : clips) {
    SCOPED_TRACE(testing::Message() << "clip " << clip.x() << "," << clip.y());
    // every line from a 6 x 6 block to a 16 x 16 block around it: all short slopes and ends
    for (int x1 = 15; x1 < 21; ++x1)
      for (int y1 = 15; y1 < 21; ++y1)
        for (int x2 = 10; x2 < 26; ++x2)
          for (int y2 = 10; y2 < 26; ++y2)
            ASSERT_TRUE(inks_like_qpainter(side, clip, x1, y1, x2, y2))
                << x1 << "," << y1 << " to " << x2 << "," << y2;
    // long lines anywhere on the image, ends on its border included
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, side - 1);
    for (int i = 0; i < 3000; ++i) {
      const int x1 = coordinate(random), y1 = coordinate(random);
      const int x2 = coordinate(random), y2 = coordinate(random);
      ASSERT_TRUE(inks_like_qpainter(side, clip, x1, y1, x2, y2))
          << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
  }
}

TEST(LineRaster, WritesOnlyPlain32BitImagesWithoutScaling) {
  struct device_case {
    const char* name;
    QImage::Format format;
    QTransform transform;
    bool clipped;
    bool writable;
  };
  const device_case cases[] = {
      {"rgb32", QImage::Format_RGB32, {}, false, true},
      {"premultiplied argb32", QImage::Format_ARGB32_Premultiplied, {}, false, true},
      {"translated by whole pixels", QImage::Format_RGB32, QTransform::fromTranslate(3, -2), false,
       true},
      {"16-bit", QImage::Format_RGB16, {}, false, false},
      {"8-bit", QImage::Format_Grayscale8, {}, false, false},
      {"scaled", QImage::Format_RGB32, QTransform::fromScale(2, 2), false, false},
      {"translated by half a pixel", QImage::Format_RGB32, QTransform::fromTranslate(0.5, 0), false,
       false},
      {"clipped by the painter", QImage::Format_RGB32, {}, true, false},
  };
  for (const device_case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image = white_image(20, c.format);
    QPainter painter(&image);
    painter.setTransform(c.transform);
    if (c.clipped) painter.setClipRect(2, 2, 5, 5);
    const std::optional<raster_target> target = raster_target_of(painter, QRect(0, 0, 20, 20));
    EXPECT_EQ(target.has_value(), c.writable);
    if (target) {
      const QRect expected(-c.transform.dx(), -c.transform.dy(), 20, 20);
      const pixel_box& got = target->image;
      EXPECT_EQ(QRect(QPoint(got.left, got.top), QPoint(got.right, got.bottom)), expected);
    }
  }
}

// The canvas widget inks its lines into a 32-bit image and hands them to QPainter on a 24-bit
// one: both pictures must be the same, stacking and partial repaints included.
TEST(LineRaster, CanvasPaintsTheSamePictureEitherWay) {
  canvas_model model{120, 100};
  canvas_widget widget{model};
  widget.resize(124, 104);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> at(-5, 125), step(-4, 4);
  for (int i = 0; i < 400; ++i) {
    const int x = at(random), y = at(random);
    model.create_line(x, y, x + step(random), y + step(random), item_state::normal);
  }
  model.create_line(-30, 50, 200, 60, item_state::normal);  // beyond the canvas on both sides
  model.create_line(60, 10, 60, 90, item_state::hidden);
  model.create_rectangle(30, 30, 70, 60, "white");          // above the lines so far
  model.create_line(20, 20, 90, 80, item_state::disabled);  // and a line above the rectangle
  model.create_text(35, 35, text_anchor::top_left, "Front");
  expect_inked_as_painted(widget, 124,
                          {QRegion(), QRegion(25, 28, 40, 17), QRegion(100, 0, 24, 104)});
}

// A run large enough to be inked in parts on the worker threads, with lines off the canvas
// (left to QPainter) and items above it, paints QPainter's picture on any number of threads,
// also over a region of several rectangles (each inked by itself) such as the border.
TEST(LineRaster, LargeRunPaintsTheSamePictureOnEveryThreadCount) {
  for (const std::size_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    canvas_model model{300, 300};
    model.workers = std::make_shared<worker_pool>(threads);
    canvas_widget widget{model};
    widget.resize(304, 304);
    const line_range pool = model.create_lines(200000, item_state::normal, {});
    {
      pixel_rect extent;
      line_batch lines(model, pool, extent);
      std::mt19937 random(5);
      std::uniform_int_distribution<int> at(-20, 320), step(-3, 3), chance(0, 9);
      for (std::size_t k = 0; k < pool.size(); ++k) {
        const int x = at(random), y = at(random);
        if (chance(random) == 0)
          lines.hide();
        else
          lines.show(x, y, x + step(random), y + step(random));
      }
    }
    model.create_rectangle(100, 100, 180, 160, "white");
    model.create_text(110, 110, text_anchor::top_left, "Slanted");
    const QRegion two_pieces = QRegion(95, 90, 60, 50) + QRegion(150, 130, 100, 60);
    const QRegion border = QRegion(0, 0, 304, 304) - QRegion(2, 2, 300, 300);
    expect_inked_as_painted(widget, 304, {QRegion(), QRegion(90, 95, 120, 40), two_pieces, border});
  }
}

// A line that repeats the one before it is inked once; the picture stays QPainter's whether
// the repeats are inked (one core or two) or left to QPainter (off the image), come after a
// hidden line or reversed, beside lines that share an end, and a repeat in a later run still lands
// above an item between.
TEST(LineRaster, RepeatedLinesPaintTheSamePicture) {
  for (const std::size_t size : {std::size_t{3000}, std::size_t{150000}}) {
    SCOPED_TRACE(testing::Message() << size << " lines");
    canvas_model model{200, 200};
    canvas_widget widget{model};
    widget.resize(204, 204);
    const line_range pool = model.create_lines(size, item_state::normal, {});
    {
      pixel_rect extent;
      line_batch lines(model, pool, extent);
      std::mt19937 random(7);
      std::uniform_int_distribution<int> at(-10, 210), step(-2, 2), repeats(1, 5), chance(0, 9);
      for (std::size_t k = 0; k < pool.size();) {
        const int x = at(random), y = at(random), x2 = x + step(random), y2 = y + step(random);
        for (int n = repeats(random); n > 0 && k < pool.size(); --n, ++k) {
          const int roll = chance(random);
          if (roll == 0)
            lines.hide();
          else if (roll == 1)
            lines.show(x2, y2, x, y);
          else if (roll == 2)
            lines.show(x, y, x + 3, y2);  // from the same end, another line
          else
            lines.show(x, y, x2, y2);
        }
      }
    }
    model.create_rectangle(40, 40, 160, 160, "white");  // over the first run's lines
    const line_range above = model.create_lines(2, item_state::normal, {});
    {
      pixel_rect extent;
      line_batch lines(model, above, extent);
      lines.show(50, 60, 150, 70);
      lines.show(50, 60, 150, 70);
    }
    expect_inked_as_painted(widget, 204, {QRegion(), QRegion(30, 50, 140, 30)});
  }
}

}  // namespace

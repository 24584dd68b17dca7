// A paint may skip runs of lines it saw before and found elsewhere; every change to a line,
// through any path, must make the next paint look at its run again.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <functional>
#include <vector>

#include "graphic_05/canvas/line_batch.h"
#include "image_print.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

constexpr int side = 320;

// A fresh model holding the same items, painted without anything learnt before.
QImage fresh_picture(canvas_model& model, const QRect& area) {
  canvas_model copy{side, side};
  model.for_each_item([&](const canvas_model::item_view& v) {
    if (v.kind == item_kind::line)
      copy.create_line(v.x1, v.y1, v.x2, v.y2, v.state);
    else if (v.kind == item_kind::rectangle)
      copy.create_rectangle(v.x1, v.y1, v.x2, v.y2, *v.fill);
    else
      copy.create_text(v.x1, v.y1, v.anchor, *v.text);
  });
  canvas_widget widget{copy};
  widget.resize(side + 4, side + 4);
  QImage image(side + 4, side + 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image, area.topLeft(), QRegion(area), {});
  return image;
}

// Dot k of a pool of 4,500 lies on every other pixel of its band of the canvas, moved by `dx`
// pixels and into band `band`.
std::array<int, 4> dot(int band, std::size_t k, int dx = 0) {
  const int x = 2 * static_cast<int>(k % 100) + dx, y = 105 * band + 2 * static_cast<int>(k / 100);
  return {x, y, x, y};
}

void place_dots(canvas_model& model, line_range pool, pixel_rect& extent, int band) {
  line_batch batch(model, pool, extent);
  for (std::size_t k = 0; k < pool.size(); ++k) {
    const auto [x1, y1, x2, y2] = dot(band, k);
    batch.show(x1, y1, x2, y2);
  }
}

TEST(CanvasPaintSkip, ChangedLinesArePaintedWhereTheyNowAre) {
  // three pools of 4,500 dots in three bands of the canvas: a pool fills more than one
  // stretch of lines the painter keeps a box for, and a dot moved by one pixel shows
  canvas_model model{side, side};
  canvas_widget widget{model};
  widget.resize(side + 4, side + 4);
  std::vector<line_range> pools;
  std::vector<pixel_rect> extents(3);
  for (int pool = 0; pool < 3; ++pool) {
    pools.push_back(model.create_lines(4500, item_state::normal, {}));
    extents[pool] = {0, 0, 0, 0};
    place_dots(model, pools[pool], extents[pool], pool);
  }
  const QRect band_of[] = {{0, 0, 324, 100}, {0, 105, 324, 100}, {0, 210, 324, 110}};
  using change = std::function<void()>;
  struct change_case {
    const char* name;
    change apply;
    int band;  // where to look after the change
  };
  const change_case cases[] = {
      {"a batch moves pool 0 into band 1",
       [&] {
         line_batch batch(model, pools[0], extents[0]);
         for (std::size_t k = 0; k < pools[0].size(); ++k) {
           const auto [x1, y1, x2, y2] = dot(1, k + 50, 1);
           batch.show(x1, y1, x2, y2);
         }
       },
       1},
      {"a batch hides half of pool 2",
       [&] {
         line_batch batch(model, pools[2], extents[2]);
         for (std::size_t k = 0; k < pools[2].size(); ++k) {
           const auto [x1, y1, x2, y2] = dot(2, k);
           if (k % 2 == 0)
             batch.hide();
           else
             batch.show(x1, y1, x2, y2);
         }
       },
       2},
      {"a batch shows those lines in band 1, stopping short",
       [&] {
         line_batch batch(model, pools[2], 0, 3000, extents[2]);
         for (std::size_t k = 0; k < 3000; ++k) {
           const auto [x1, y1, x2, y2] = dot(k % 2 == 0 ? 1 : 2, k, 1);
           batch.show(x1, y1, x2, y2);
         }
       },
       1},
      {"one line of pool 1 moved into band 2",
       [&] { model.move(pools[1][4321], 20, 231, 180, 271); }, 2},
      {"one line of pool 1 hidden", [&] { model.set_state(pools[1][1234], item_state::hidden); },
       1},
      {"a new rectangle and line above pool 1",
       [&] {
         model.create_rectangle(50, 120, 150, 180, "white");
         model.create_line(60, 125, 140, 175, item_state::normal);
       },
       1},
      {"pool 0 deleted, its handles taken by new lines",
       [&] {
         model.delete_lines(pools[0]);
         pools[0] = model.create_lines(4500, item_state::normal, {});
         extents[0] = {0, 0, 0, 0};
         place_dots(model, pools[0], extents[0], 2);
       },
       2},
  };
  for (const change_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QRect& band : band_of) {  // every band painted: every run is known
      QImage image(side + 4, side + 4, QImage::Format_RGB32);
      widget.render(&image, band.topLeft(), QRegion(band), {});
    }
    c.apply();
    const QRect area = band_of[c.band];
    QImage image(side + 4, side + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image, area.topLeft(), QRegion(area), {});
    EXPECT_EQ(image, fresh_picture(model, area));
  }
}

}  // namespace

// A paint may skip runs of lines it saw before and found elsewhere; every change to a line,
// through any path, must make the next paint look at its run again.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "widgets_05/canvas_widget.h"

namespace {

constexpr int side = 320;

// A fresh model holding the same items, painted without anything learnt before.
QImage fresh_picture(canvas_model& model, const QRect& area) {
  canvas_model copy{side, side};
  model.for_each_item([&](const canvas_model::item_view& v) {
    if (v.kind == item_kind::line) copy.create_line(v.x1, v.y1, v.x2, v.y2, v.state);
    else if (v.kind == item_kind::rectangle) copy.create_rectangle(v.x1, v.y1, v.x2, v.y2, *v.fill);
    else copy.create_text(v.x1, v.y1, v.anchor, *v.text);
  });
  canvas_widget widget{copy};
  widget.resize(side + 4, side + 4);
  QImage image(side + 4, side + 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  widget.render(&image, area.topLeft(), QRegion(area), {});
  return image;
}

TEST(CanvasPaintSkip, ChangedLinesArePaintedWhereTheyNowAre) {
  // three pools of 4,500 dots, every other pixel of three bands of the canvas: a pool fills
  // more than one run of slots, and a dot moved by one pixel shows
  canvas_model model{side, side};
  canvas_widget widget{model};
  widget.resize(side + 4, side + 4);
  std::vector<std::vector<item_handle>> pools(3);
  for (int pool = 0; pool < 3; ++pool)
    for (int k = 0; k < 4500; ++k) {
      const int x = 2 * (k % 100), y = 105 * pool + 2 * (k / 100);
      pools[pool].push_back(model.create_line(x, y, x, y, item_state::normal));
    }
  const QRect band_of[] = {{0, 0, 324, 100}, {0, 105, 324, 100}, {0, 210, 324, 110}};
  using change = std::function<void()>;
  struct change_case {
    const char* name;
    change apply;
    int band;  // where to look after the change
  };
  pixel_rect extent{0, 0, 319, 319};
  const change_case cases[] = {
      {"a batch moves pool 0 into band 1", [&] {
         canvas_model::line_batch batch(model, pools[0].data(), pools[0].size(), extent);
         for (std::size_t k = 0; k < pools[0].size(); ++k) {
           const int x = 2 * (k % 100) + 1, y = 106 + 2 * (k / 100);
           batch.show_nth(k, x, y, x, y);
         }
         batch.rewritten();
       }, 1},
      {"a batch hides half of pool 2", [&] {
         canvas_model::line_batch batch(model, pools[2].data(), pools[2].size(), extent);
         for (std::size_t k = 0; k < pools[2].size(); k += 2) batch.hide_nth(k);
       }, 2},
      {"a batch shows those lines in band 1", [&] {
         canvas_model::line_batch batch(model, pools[2].data(), pools[2].size(), extent);
         for (std::size_t k = 0; k < pools[2].size(); k += 2) {
           const int x = 2 * (k % 100) + 1, y = 105 + 2 * (k / 100);
           batch.show_nth(k, x, y, x, y);
         }
       }, 1},
      {"one line of pool 1 moved into band 2", [&] {
         model.move(pools[1][4321], 20, 231, 180, 271);
       }, 2},
      {"a new rectangle and line above pool 1", [&] {
         model.create_rectangle(50, 120, 150, 180, "white");
         model.create_line(60, 125, 140, 175, item_state::normal);
       }, 1},
      {"pool 0 deleted, its room taken by new lines", [&] {
         for (item_handle line : pools[0]) model.delete_item(line);
         model.reserve(0);
         for (int k = 0; k < 5000; ++k)
           model.create_line(k % 180, 251, k % 180, 261, item_state::normal);
       }, 2},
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

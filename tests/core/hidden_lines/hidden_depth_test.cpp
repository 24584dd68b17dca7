// The depth buffer: filled row span by row span, passing by the tiles a face cannot change, it
// holds cell for cell what testing every cell of every face's bounds gives; and its work grows
// with the rows and the cells a face can change, not with faces times covered cells.
#include "graphic_05/hidden_lines/hidden_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace hidden_depth;

// Every cell of the triangle's bounds tested on its own: what the buffer must hold.
void fill_every_cell(std::vector<cell>& cells, const pixel_rect& area, const screen_point& a,
                     const screen_point& b, const screen_point& c) {
  const double left = std::max<double>(area.left, std::ceil(std::min({a.x, b.x, c.x}) - 0.5));
  const double right = std::min<double>(area.right, std::floor(std::max({a.x, b.x, c.x}) - 0.5));
  const double top = std::max<double>(area.top, std::ceil(std::min({a.y, b.y, c.y}) - 0.5));
  const double bottom = std::min<double>(area.bottom, std::floor(std::max({a.y, b.y, c.y}) - 0.5));
  if (!(left <= right && top <= bottom)) return;
  const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::fabs(area2) > 1e-12) || !std::isfinite(area2)) return;
  const double dx = ((b.key - a.key) * (c.y - a.y) - (c.key - a.key) * (b.y - a.y)) / area2;
  const double dy = ((c.key - a.key) * (b.x - a.x) - (b.key - a.key) * (c.x - a.x)) / area2;
  const double sign = area2 > 0 ? 1 : -1;
  const std::size_t width = static_cast<std::size_t>(area.right - area.left + 1);
  for (int j = static_cast<int>(top); j <= static_cast<int>(bottom); ++j)
    for (int i = static_cast<int>(left); i <= static_cast<int>(right); ++i) {
      const double x = i + 0.5, y = j + 0.5;
      if (sign * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) < 0 ||
          sign * ((c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x)) < 0 ||
          sign * ((a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x)) < 0)
        continue;
      const float key = static_cast<float>(a.key + dx * (x - a.x) + dy * (y - a.y));
      cell& here = cells[static_cast<std::size_t>(j - area.top) * width +
                         static_cast<std::size_t>(i - area.left)];
      if (key > here.key) here = {key, static_cast<float>(dx), static_cast<float>(dy)};
    }
}

struct buffer_under_test {
  pixel_rect area;
  depth_store store;
  depth_buffer buffer{store, area};
  const std::vector<cell>& cells = store.cells;
  explicit buffer_under_test(pixel_rect a) : area(a) { buffer.clear(); }
};

bool same_cells(const std::vector<cell>& a, const std::vector<cell>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(cell)) == 0;
}

TEST(DepthBuffer, HoldsWhatTestingEveryCellGives) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> place(-40, 240), key(0, 1), nudge(-0.3, 0.3);
  std::uniform_int_distribution<int> again(0, 3);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const pixel_rect area{3, 5, 3 + 150 + round, 5 + 120 - round};  // tiles cut short at the sides
    buffer_under_test fast(area);
    std::vector<cell> slow(fast.cells.size(), {no_face, 0, 0});
    std::vector<std::array<screen_point, 3>> drawn;
    for (int k = 0; k < 300; ++k) {
      std::array<screen_point, 3> t;
      if (!drawn.empty() && again(random) == 0) {
        t = drawn[random() % drawn.size()];  // a face again, or just behind or before it
        if (again(random) == 0)
          for (screen_point& p : t) p.key += nudge(random) * 1e-3;
      } else {
        for (screen_point& p : t) p = {place(random), place(random), key(random)};
        if (k % 7 == 0) t[2] = {t[1].x + 0.01, t[1].y + 150, t[2].key};  // a long sliver
        if (k % 11 == 0) t[1].key = t[2].key = t[0].key;                 // facing the viewer
      }
      drawn.push_back(t);
      fast.buffer.fill(t[0], t[1], t[2]);
      fill_every_cell(slow, area, t[0], t[1], t[2]);
    }
    EXPECT_TRUE(same_cells(fast.cells, slow));
  }
}

// A face drawn again and again over itself, faces behind it, and the fan of a polygon of many
// corners: the work is each face's rows and its border, not its area each time.
TEST(DepthBuffer, FacesOverFacesCostTheirRowsNotTheirArea) {
  const pixel_rect area{0, 0, 299, 299};
  buffer_under_test stacked(area);
  const screen_point a{10, 20, 0.2}, b{290, 40, 0.9}, c{60, 285, 0.5}, other{150, 5, 0.4};
  constexpr int faces = 20000;
  stacked.buffer.fill(a, b, c);
  stacked.buffer.fill(a, other, b);
  const std::uint64_t once = stacked.buffer.cells_visited();
  EXPECT_GT(once, 30000u);
  for (int k = 1; k < faces; ++k) {  // the very faces again, in turn
    stacked.buffer.fill(a, b, c);
    stacked.buffer.fill(a, other, b);
  }
  EXPECT_EQ(stacked.buffer.cells_visited(), once);
  for (int k = 1; k < faces; ++k) {  // each a little farther than the one before
    const double behind = 0.1 + 1e-6 * k;
    stacked.buffer.fill({a.x, a.y, a.key - behind}, {b.x, b.y, b.key - behind},
                        {c.x, c.y, c.key - behind});
  }
  // each such face: the cells of the tiles along its border, a tile's side for each pixel of
  // the border's length
  const double perimeter = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) +
                           std::hypot(a.x - c.x, a.y - c.y);
  const double per_face = static_cast<double>(stacked.buffer.cells_visited() - once) / (faces - 1);
  EXPECT_LE(per_face, tile::side * perimeter) << "of " << once << " cells";

  buffer_under_test fan(area);
  constexpr int corners = 100000;
  std::vector<screen_point> ring;
  for (int k = 0; k < corners; ++k) {
    const double t = 2 * std::numbers::pi * k / corners;
    ring.push_back({150 + 140 * std::cos(t), 150 + 140 * std::sin(t), 0.5 + 0.3 * std::cos(t)});
  }
  for (int k = 1; k + 1 < corners; ++k) fan.buffer.fill(ring[0], ring[k], ring[k + 1]);
  const double disc = std::numbers::pi * 140 * 140;
  EXPECT_LE(fan.buffer.cells_visited(), static_cast<std::uint64_t>(2 * disc));
}

}  // namespace

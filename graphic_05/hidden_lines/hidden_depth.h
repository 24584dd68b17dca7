// The depth buffer behind hidden lines: one cell per pixel keeps the nearest face's depth key at
// the cell's centre and its change per pixel; a triangle fills the cells whose centres it holds,
// row span by row span, passing by the squares of cells it cannot change, and a point passes
// where it is no farther than the face there, within a tolerance. Also the clipping of a
// triangle to a camera's view volume. Used by the finder (hidden_lines.cpp) and its parts
// (face_bands, edge_sampling).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "graphic_05/hidden_lines/hidden_line_view.h"

namespace hidden_depth {

// An edge passes where it is no farther than the face there, less this share of the scene's
// depth range: rounding and the buffer's floats stay well within it.
constexpr double depth_tolerance = 1.0 / 1024;
// And less this share of a pixel's worth of the face's slope: the face stored at a cell is
// the one nearest at the cell's centre, and the surface around a curved mesh's edge bends
// away from that face's plane within a pixel of it.
constexpr double slope_slack = 0.75;
constexpr float no_face = -std::numeric_limits<float>::infinity();

// The nearest face at a cell: its depth key at the cell's centre and its change per pixel.
struct cell {
  float key, dx, dy;
};

// A point in real pixels with its depth key, normalised to the scene's range.
struct screen_point {
  double x, y, key;
};

// A face's depth key over the screen, as a cell works it out: key + dx (x - x0) + dy (y - y0).
struct face_plane {
  double x, y, key, dx, dy;
  bool operator==(const face_plane&) const = default;
  double at(double px, double py) const { return key + dx * (px - x) + dy * (py - y); }
};

// What a square of cells holds as a whole, so that a face that cannot change any of them
// passes it by: the farthest key among them (no_face while one is empty) and, when one face
// filled every one of them, that face.
struct tile {
  static constexpr int side = 8;
  float least = no_face;
  bool owned = false;
  face_plane plane{};
};

// The triangles filled lately, their corners in order: a triangle filled again changes no
// cell, whatever came between, so it is passed by.
using recent_triangles = std::vector<std::array<double, 9>>;

// What a buffer is made of, kept from one rendering to the next so that a step allocates nothing.
struct depth_store {
  std::vector<cell> cells;
  std::vector<tile> tiles;
  recent_triangles recent;
};

// Rows [top, bottom] of a buffer's area, which a fill may be kept to: bands of whole tiles,
// filled at once on different threads, each with triangles it remembers of its own, give
// every cell and tile what one fill of the whole area gives, as each cell and tile meets the
// same faces in the same order.
struct row_band {
  int top, bottom;
};

class depth_buffer {
 public:
  depth_buffer(depth_store& store, const pixel_rect& area)
      : depth_buffer(store, area, {area.top, area.bottom}, store.recent) {}
  // The same buffer, its fills kept to `rows` (tile-aligned), remembering triangles in `recent`.
  depth_buffer(depth_store& store, const pixel_rect& area, row_band rows, recent_triangles& recent)
      : cells_(store.cells),
        tiles_(store.tiles),
        recent_(recent),
        area_(area),
        rows_(rows),
        width_(area.right - area.left + 1),
        tiles_across_((width_ + tile::side - 1) / tile::side) {}

  // Every cell and tile empty, and no triangle remembered.
  void clear() const;
  // No triangle remembered in `recent`, sized for a band's fills.
  static void forget_triangles(recent_triangles& recent);

  // Cells whose centres lie inside the triangle (edges included) keep its depth where it is
  // nearer than what they hold. The work grows with the rows it spans and the cells it can
  // change, not with its area: a face behind what a tile holds passes the tile by.
  // Inlined into the loop over faces, as most faces of a dense mesh end at their bounds.
  __attribute__((always_inline)) void fill(const screen_point& a, const screen_point& b,
                                           const screen_point& c) const {
    // Most faces of a dense mesh hold no cell centre: their bounds go first, before the slopes.
    const std::array<double, 4> box = bounds(area_, a, b, c);
    const double left = box[0], right = box[1], top = box[2], bottom = box[3];
    if (!(left <= right && top <= bottom)) return;
    // Within the band; the way the face is filled is chosen by its rows in the whole area.
    const double first = std::max<double>(top, rows_.top);
    const double last = std::min<double>(bottom, rows_.bottom);
    if (!(first <= last)) return;
    // A small face's cells are tested one by one, which costs less than finding its spans; as
    // a fill only ever brings keys nearer, what the tiles know of their cells stays true.
    if ((right - left + 1) * (bottom - top + 1) <= small_face_cells)
      return fill_cell_by_cell(a, b, c, static_cast<int>(left), static_cast<int>(right),
                               static_cast<int>(first), static_cast<int>(last));
    if (filled_lately(a, b, c)) return;
    fill_within(a, b, c, static_cast<int>(left), static_cast<int>(right), static_cast<int>(first),
                static_cast<int>(last));
  }

  // The first and last rows a fill of the triangle may change, when there are some.
  static std::optional<std::array<double, 2>> rows_filled(const pixel_rect& area,
                                                          const screen_point& a,
                                                          const screen_point& b,
                                                          const screen_point& c) {
    const std::array<double, 4> box = bounds(area, a, b, c);
    if (!(box[0] <= box[1] && box[2] <= box[3])) return std::nullopt;
    return std::array<double, 2>{box[2], box[3]};
  }

  const cell* at(std::int64_t i, std::int64_t j) const {
    if (i < area_.left || i > area_.right || j < area_.top || j > area_.bottom) return nullptr;
    return &cells_[static_cast<std::size_t>(j - area_.top) * width_ +
                   static_cast<std::size_t>(i - area_.left)];
  }
  // The cells whose key the fills of faces larger than a few cells have worked out so far: the
  // measure of their work (a small face's cells are not counted).
  std::uint64_t cells_visited() const { return visited_; }

 private:
  static constexpr double small_face_cells = 256;
  // The cells whose centres the triangle's box holds, within the area: left, right, top, bottom.
  __attribute__((always_inline)) static std::array<double, 4> bounds(const pixel_rect& area,
                                                                     const screen_point& a,
                                                                     const screen_point& b,
                                                                     const screen_point& c) {
    return {std::max<double>(area.left, std::ceil(std::min({a.x, b.x, c.x}) - 0.5)),
            std::min<double>(area.right, std::floor(std::max({a.x, b.x, c.x}) - 0.5)),
            std::max<double>(area.top, std::ceil(std::min({a.y, b.y, c.y}) - 0.5)),
            std::min<double>(area.bottom, std::floor(std::max({a.y, b.y, c.y}) - 0.5))};
  }
  struct band;
  __attribute__((always_inline)) void fill_cell_by_cell(const screen_point& a,
                                                        const screen_point& b,
                                                        const screen_point& c, int left, int right,
                                                        int top, int bottom) const {
    const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area2) > 1e-12) || !std::isfinite(area2)) return;  // covers no area
    const double dx = ((b.key - a.key) * (c.y - a.y) - (c.key - a.key) * (b.y - a.y)) / area2;
    const double dy = ((c.key - a.key) * (b.x - a.x) - (b.key - a.key) * (c.x - a.x)) / area2;
    const double sign = area2 > 0 ? 1 : -1;
    for (int j = top; j <= bottom; ++j) {
      const double y = j + 0.5;
      cell* row = cells_.data() + static_cast<std::size_t>(j - area_.top) * width_;
      for (int i = left; i <= right; ++i) {
        const double x = i + 0.5;
        const double e0 = sign * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x));
        const double e1 = sign * ((c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x));
        const double e2 = sign * ((a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x));
        if (e0 < 0 || e1 < 0 || e2 < 0) continue;
        const float key = static_cast<float>(a.key + dx * (x - a.x) + dy * (y - a.y));
        cell& here = row[i - area_.left];
        if (key > here.key) here = {key, static_cast<float>(dx), static_cast<float>(dy)};
      }
    }
  }
  bool filled_lately(const screen_point& a, const screen_point& b, const screen_point& c) const;
  void fill_within(const screen_point& a, const screen_point& b, const screen_point& c, int left,
                   int right, int top, int bottom) const;
  void fill_band(const band& rows, const face_plane& face) const;
  cell& cell_at(int i, int j) const {
    return cells_[static_cast<std::size_t>(j - area_.top) * width_ +
                  static_cast<std::size_t>(i - area_.left)];
  }

  std::vector<cell>& cells_;
  std::vector<tile>& tiles_;
  recent_triangles& recent_;
  const pixel_rect& area_;
  const row_band rows_;
  std::size_t width_, tiles_across_;
  mutable std::uint64_t visited_ = 0;
};

// Whether the point at real pixel (ex, ey) with depth key `key`, on pixel (x, y), lies no
// farther than the face nearest at that pixel.
inline bool passes(const depth_buffer& buffer, std::int64_t x, std::int64_t y, double ex, double ey,
                   double key) {
  const cell* c = buffer.at(x, y);
  if (!c || c->key == no_face) return true;
  const double face = c->key + c->dx * (ex - (x + 0.5)) + c->dy * (ey - (y + 0.5));
  return key >= face - depth_tolerance - slope_slack * (std::fabs(c->dx) + std::fabs(c->dy));
}

// The part of a triangle inside the view volume, as a convex polygon of canonical points.
struct polygon {
  std::array<hpoint, 12> p;
  int n = 0;
};

// The part of triangle `in` inside the camera's view volume.
polygon clip_to_volume(const hidden_line_view& v, const polygon& in);

}  // namespace hidden_depth

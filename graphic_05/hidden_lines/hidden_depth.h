// The depth buffer behind hidden lines: one cell per pixel keeps the nearest face's depth key at
// the cell's centre and its change per pixel; a triangle fills the cells whose centres it holds,
// and a point passes where it is no farther than the face there, within a tolerance. Also the
// clipping of a triangle to a camera's view volume. Used by hidden_lines.cpp alone.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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

class depth_buffer {
 public:
  depth_buffer(std::vector<cell>& cells, const pixel_rect& area)
      : cells_(cells), area_(area), width_(area.right - area.left + 1) {}

  // Cells whose centres lie inside the triangle (edges included) keep its depth where it is
  // nearer than what they hold.
  void fill(const screen_point& a, const screen_point& b, const screen_point& c) const {
    // Most faces of a dense mesh hold no cell centre: their bounds go first, before the slopes.
    const double left = std::max<double>(area_.left, std::ceil(std::min({a.x, b.x, c.x}) - 0.5));
    const double right = std::min<double>(area_.right, std::floor(std::max({a.x, b.x, c.x}) - 0.5));
    const double top = std::max<double>(area_.top, std::ceil(std::min({a.y, b.y, c.y}) - 0.5));
    const double bottom =
        std::min<double>(area_.bottom, std::floor(std::max({a.y, b.y, c.y}) - 0.5));
    if (!(left <= right && top <= bottom)) return;
    const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!(std::fabs(area2) > 1e-12) || !std::isfinite(area2)) return;  // covers no area
    const double dx = ((b.key - a.key) * (c.y - a.y) - (c.key - a.key) * (b.y - a.y)) / area2;
    const double dy = ((c.key - a.key) * (b.x - a.x) - (b.key - a.key) * (c.x - a.x)) / area2;
    const double sign = area2 > 0 ? 1 : -1;
    for (int j = static_cast<int>(top); j <= static_cast<int>(bottom); ++j) {
      const double y = j + 0.5;
      cell* row = cells_.data() + static_cast<std::size_t>(j - area_.top) * width_;
      for (int i = static_cast<int>(left); i <= static_cast<int>(right); ++i) {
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

  const cell* at(std::int64_t i, std::int64_t j) const {
    if (i < area_.left || i > area_.right || j < area_.top || j > area_.bottom) return nullptr;
    return &cells_[static_cast<std::size_t>(j - area_.top) * width_ +
                   static_cast<std::size_t>(i - area_.left)];
  }

 private:
  std::vector<cell>& cells_;
  const pixel_rect& area_;
  std::size_t width_;
};

// The nearer face of two buffers, cell by cell over cells [from, to), into the first.
inline void merge(std::vector<cell>& into, const std::vector<cell>& other, std::size_t from,
                  std::size_t to) {
  for (std::size_t k = from; k < to; ++k)
    if (other[k].key > into[k].key) into[k] = other[k];
}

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

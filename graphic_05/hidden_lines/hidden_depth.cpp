#include "graphic_05/hidden_lines/hidden_depth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace hidden_depth {

namespace {

// One bounding plane of the volume: >= 0 on its inner side.
double margin(const hidden_line_view& v, const hpoint& p, int plane) {
  if (v.perspective) {
    switch (plane) {
      case 0:
        return p.z - p.x;
      case 1:
        return p.z + p.x;
      case 2:
        return p.z - p.y;
      case 3:
        return p.z + p.y;
      case 4:
        return 1 - p.z;
      default:
        return p.z - v.zmin;
    }
  }
  switch (plane) {
    case 0:
      return 1 - p.x;
    case 1:
      return p.x;
    case 2:
      return 1 - p.y;
    case 3:
      return p.y;
    case 4:
      return 1 - p.z;
    default:
      return p.z;
  }
}

// One side of a triangle as a cell's centre is tested against it, the product written out as
// the test has always been: sign ((b.x - a.x) (y - a.y) - (b.y - a.y) (x - a.x)) >= 0 inside.
struct side_test {
  double ax, ay, bx, by, sign;
  bool inside(double x, double y) const {
    return !(sign * ((bx - ax) * (y - ay) - (by - ay) * (x - ax)) < 0);
  }
};

int clamped(double v, int low, int high) {
  if (!(v >= low)) return low;  // NaN too
  return v > high ? high : static_cast<int>(v);
}

// Narrows [lo, hi] to the cells of row `j` whose centres lie on the inner side. Along a row the
// tested value moves one way only, rounding included, so they are one run: found from where
// the side crosses the row and checked cell by cell at its end.
void narrow(const side_test& s, int j, int& lo, int& hi) {
  if (lo > hi) return;
  const double y = j + 0.5;
  const double rise = s.by - s.ay;
  const auto inside = [&](int i) { return s.inside(i + 0.5, y); };
  if (rise == 0) {  // the same on the whole row
    if (!inside(lo)) hi = lo - 1;
    return;
  }
  const double cross = s.ax + (s.bx - s.ax) * (y - s.ay) / rise - 0.5;
  if (s.sign * rise < 0) {  // inside from the crossing on
    int i = clamped(std::ceil(cross), lo, hi + 1);
    while (i > lo && inside(i - 1)) --i;
    while (i <= hi && !inside(i)) ++i;
    lo = i;
  } else {  // inside up to the crossing
    int i = clamped(std::floor(cross), lo - 1, hi);
    while (i < hi && inside(i + 1)) ++i;
    while (i >= lo && !inside(i)) --i;
    hi = i;
  }
}

struct box {
  int left, right, top, bottom;
};

// Whether no cell of the tile can take the face: what each holds is as near or nearer. The
// face's key moves one way along each axis, rounding included, so its largest over the tile's
// cells is at a corner.
bool passes_by(const tile& t, const face_plane& face, const box& b) {
  if (t.owned && t.plane == face) return true;  // the very face again: the very same keys
  const double xs[] = {b.left + 0.5, b.right + 0.5}, ys[] = {b.top + 0.5, b.bottom + 0.5};
  double most = -HUGE_VAL, closer = -HUGE_VAL, scale = 1;
  for (const double x : xs)
    for (const double y : ys) {
      most = std::max(most, face.at(x, y));
      if (!t.owned) continue;
      const double held = t.plane.at(x, y);
      closer = std::max(closer, face.at(x, y) - held);
      scale = std::max(scale, std::fabs(held));
    }
  if (static_cast<float>(most) <= t.least) return true;
  // behind the one face the tile holds by more than its keys' rounding
  return t.owned && closer < -1e-6 * scale;
}

}  // namespace

constexpr std::size_t recent_count = 1024;  // a power of two

// Rows of one band of tiles, each with the run of cells the triangle holds there.
struct depth_buffer::band {
  int first, last;
  std::array<int, tile::side> lo, hi;
};

bool depth_buffer::filled_lately(const screen_point& a, const screen_point& b,
                                 const screen_point& c) const {
  const std::array<double, 9> corners{a.x, a.y, a.key, b.x, b.y, b.key, c.x, c.y, c.key};
  std::uint64_t hash = 0;
  for (const double v : corners)
    hash = (hash ^ std::bit_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
  std::array<double, 9>& slot = recent_[(hash >> 40) & (recent_.size() - 1)];
  if (std::memcmp(slot.data(), corners.data(), sizeof corners) == 0) return true;
  slot = corners;
  return false;
}

void depth_buffer::clear() const {
  const std::size_t rows = static_cast<std::size_t>(area_.bottom - area_.top + 1);
  cells_.assign(area_.empty() ? 0 : rows * width_, {no_face, 0, 0});
  const std::size_t tiles_down = (rows + tile::side - 1) / tile::side;
  tiles_.assign(area_.empty() ? 0 : tiles_down * tiles_across_, tile{});
  forget_triangles(recent_);
}

void depth_buffer::forget_triangles(recent_triangles& recent) {
  std::array<double, 9> none;
  none.fill(std::numeric_limits<double>::quiet_NaN());  // no triangle that reaches a fill has one
  recent.assign(recent_count, none);
}

void depth_buffer::fill_within(const screen_point& a, const screen_point& b, const screen_point& c,
                               int left, int right, int top, int bottom) const {
  const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::fabs(area2) > 1e-12) || !std::isfinite(area2)) return;  // covers no area
  const double dx = ((b.key - a.key) * (c.y - a.y) - (c.key - a.key) * (b.y - a.y)) / area2;
  const double dy = ((c.key - a.key) * (b.x - a.x) - (b.key - a.key) * (c.x - a.x)) / area2;
  const double sign = area2 > 0 ? 1 : -1;
  const side_test sides[] = {
      {a.x, a.y, b.x, b.y, sign}, {b.x, b.y, c.x, c.y, sign}, {c.x, c.y, a.x, a.y, sign}};
  const face_plane face{a.x, a.y, a.key, dx, dy};
  for (int first = top; first <= bottom;) {
    band rows{
        first, std::min(bottom, first + tile::side - 1 - (first - area_.top) % tile::side), {}, {}};
    for (int j = rows.first; j <= rows.last; ++j) {
      int lo = left, hi = right;
      for (const side_test& s : sides) narrow(s, j, lo, hi);
      rows.lo[j - rows.first] = lo, rows.hi[j - rows.first] = hi;
    }
    fill_band(rows, face);
    first = rows.last + 1;
  }
}

// The band's cells tile by tile: a tile the face cannot change is passed by, and one it fills
// whole becomes that face's.
void depth_buffer::fill_band(const band& rows, const face_plane& face) const {
  int from = area_.right + 1, to = area_.left - 1;
  for (int r = 0; r <= rows.last - rows.first; ++r)
    if (rows.lo[r] <= rows.hi[r]) from = std::min(from, rows.lo[r]), to = std::max(to, rows.hi[r]);
  if (from > to) return;
  const int down = (rows.first - area_.top) / tile::side;
  const int tile_top = area_.top + down * tile::side;
  const int tile_bottom = std::min(area_.bottom, tile_top + tile::side - 1);
  for (int across = (from - area_.left) / tile::side; across <= (to - area_.left) / tile::side;
       ++across) {
    const box cells{area_.left + across * tile::side,
                    std::min(area_.right, area_.left + (across + 1) * tile::side - 1), tile_top,
                    tile_bottom};
    tile& t =
        tiles_[static_cast<std::size_t>(down) * tiles_across_ + static_cast<std::size_t>(across)];
    if (passes_by(t, face, cells)) continue;
    bool whole = rows.first == tile_top && rows.last == tile_bottom, wrote = false;
    float least = HUGE_VALF;
    for (int r = 0; r <= rows.last - rows.first; ++r) {
      whole = whole && rows.lo[r] <= cells.left && rows.hi[r] >= cells.right;
      const int j = rows.first + r;
      for (int i = std::max(rows.lo[r], cells.left); i <= std::min(rows.hi[r], cells.right); ++i) {
        ++visited_;
        const float key = static_cast<float>(face.at(i + 0.5, j + 0.5));
        cell& here = cell_at(i, j);
        if (key > here.key) {
          here = {key, static_cast<float>(face.dx), static_cast<float>(face.dy)};
          wrote = true;
        } else {
          whole = false;
        }
        least = std::min(least, here.key);
      }
    }
    if (!wrote) continue;
    if (whole) {  // every cell of the tile now holds this face
      t = {least, true, face};
      continue;
    }
    t.owned = false;
    t.least = HUGE_VALF;
    for (int j = cells.top; j <= cells.bottom; ++j)
      for (int i = cells.left; i <= cells.right; ++i)
        t.least = std::min(t.least, cell_at(i, j).key);
  }
}

polygon clip_to_volume(const hidden_line_view& v, const polygon& in) {
  polygon from = in, to;
  for (int plane = 0; plane < 6 && from.n > 0; ++plane) {
    to.n = 0;
    for (int i = 0; i < from.n; ++i) {
      const hpoint& a = from.p[i];
      const hpoint& b = from.p[(i + 1) % from.n];
      const double ma = margin(v, a, plane), mb = margin(v, b, plane);
      if (ma >= 0) to.p[to.n++] = a;
      if ((ma >= 0) != (mb >= 0)) {
        const double t = ma / (ma - mb);
        to.p[to.n++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), 1};
      }
    }
    from = to;
  }
  return from;
}

}  // namespace hidden_depth

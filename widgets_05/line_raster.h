// Black 1-pixel lines inked straight into a 32-bit image, pixel for pixel as QPainter's aliased
// 1-pixel pen draws them (both ends inked), at a fraction of its cost per short line. A painter
// whose device is not such an image, or a line reaching beyond the image, keeps QPainter.
#pragma once

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

class QPainter;

struct raster_target {
  std::uint32_t* bits;      // the image's first pixel
  std::ptrdiff_t stride;    // 32-bit words from one row to the next
  QRect image;              // the image's pixels, in widget coordinates
  QRect clip;               // the pixels a paint may change, in widget coordinates
  int dx, dy;               // widget to image coordinates
};

// The image under `painter`, when its pixels can be written directly: a raster 32-bit image,
// no scaling, an integer translation, plain source-over painting, and `area` (in the painter's
// coordinates) the whole region being painted.
std::optional<raster_target> raster_target_of(QPainter& painter, const QRect& area);

// Whether both ends lie on the image, where inking matches QPainter exactly.
inline bool raster_covers(const raster_target& t, int x1, int y1, int x2, int y2) {
  return t.image.contains(x1, y1) && t.image.contains(x2, y2);
}

namespace raster_detail {

// 16.16 fixed-point slope of a 26.6 fixed-point step, truncated toward zero.
inline int slope(int along, int across) {
  return static_cast<int>(static_cast<std::int64_t>(along) * 65536 / across);
}

// The first sample along the line: the half-pixel cap taken back, then the rounding step.
inline int first_sample(int start, int inc) {
  return start * 65536 - (inc >> 1) + (inc > 0 ? inc : (inc * 32) >> 6);
}

}  // namespace raster_detail

// Inks the line from (x1, y1) to (x2, y2), given in widget coordinates, inside `t.clip`;
// raster_covers must hold. One pixel per row of a steep line, one per column of a flat one.
inline void ink_line(const raster_target& t, int x1, int y1, int x2, int y2) {
  using namespace raster_detail;
  constexpr std::uint32_t black = 0xff000000u;
  const auto ink = [&](int x, int y) {
    if (t.clip.contains(x, y)) t.bits[(y + t.dy) * t.stride + x + t.dx] = black;
  };
  if (x1 == x2 && y1 == y2) return ink(x1, y1);
  if ((x2 > x1 ? x2 - x1 : x1 - x2) < (y2 > y1 ? y2 - y1 : y1 - y2)) {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const int inc = slope((x2 - x1) * 64, (y2 - y1) * 64);
    int x = first_sample(x1, inc);
    const int top = std::max(y1, t.clip.top()), bottom = std::min(y2, t.clip.bottom());
    x += (top - y1) * inc;
    for (int y = top; y <= bottom; ++y, x += inc) ink(x >> 16, y);
  } else {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int inc = slope((y2 - y1) * 64, (x2 - x1) * 64);
    int y = first_sample(y1, inc);
    const int left = std::max(x1, t.clip.left()), right = std::min(x2, t.clip.right());
    y += (left - x1) * inc;
    for (int x = left; x <= right; ++x, y += inc) ink(x, y >> 16);
  }
}

// 1-pixel lines inked straight into a 32-bit image, pixel for pixel as QPainter's aliased
// 1-pixel pen draws them (both ends inked), at a fraction of its cost per short line. A painter
// whose device is not such an image, or a line reaching beyond the image, keeps QPainter.
#pragma once

#include <QRect>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

class QPainter;

// Edges are inclusive, as QRect's are; plain ints keep the per-pixel tests inline.
struct pixel_box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool contains(int x1, int y1, int x2, int y2) const {
    return contains(x1, y1) && contains(x2, y2);
  }
};

struct raster_target {
  std::uint32_t* bits;    // the image's first pixel
  std::ptrdiff_t stride;  // 32-bit words from one row to the next
  pixel_box image;        // the image's pixels, in widget coordinates
  pixel_box clip;         // the pixels a paint may change, in widget coordinates
  int dx, dy;             // widget to image coordinates
};

// The image under `painter`, when its pixels can be written directly: a raster 32-bit image,
// no scaling, an integer translation, plain source-over painting, and `area` (in the painter's
// coordinates) the whole region being painted.
std::optional<raster_target> raster_target_of(QPainter& painter, const QRect& area);

namespace raster_detail {

// The 16.16 fixed-point slope, truncated toward zero, that QPainter takes from the 26.6 steps
// (64 times these). In doubles the quotient is rounded once and |minor| <= |major| < 2^15, so
// it never crosses a whole number: the truncation is the integer division's, without its cost.
inline int slope(int minor_step, int major_step) {
  return static_cast<int>(static_cast<double>(minor_step) * 65536.0 / major_step);
}

// The first sample along the line: the half-pixel cap taken back, then the rounding step.
inline int first_sample(int start, int inc) {
  return start * 65536 - (inc >> 1) + (inc > 0 ? inc : (inc * 32) >> 6);
}

// Steps one pixel a row (steep) or a column (flat) from the end with the lower major
// coordinate; `ink(minor, major)` receives each pixel. `from` and `to` clamp the major range.
template <class Ink>
inline void step_line(int major1, int minor1, int major2, int minor2, int from, int to, Ink ink) {
  if (major1 > major2) std::swap(major1, major2), std::swap(minor1, minor2);
  const int inc = major1 == major2 ? 0 : slope(minor2 - minor1, major2 - major1);  // a dot
  const int first = std::max(major1, from), last = std::min(major2, to);
  int minor = first_sample(minor1, inc) + (first - major1) * inc;
  for (int major = first; major <= last; ++major, minor += inc) ink(minor >> 16, major);
}

}  // namespace raster_detail

// Inks the line from (x1, y1) to (x2, y2), given in widget coordinates, inside `t.clip`, and
// returns true; returns false, inking nothing, when an end lies off the image (QPainter's
// clipping to the image would then move the pixels). One pixel a row of a steep line, one a
// column of a flat one; black, or an opaque `colour` (0xffRRGGBB).
inline bool ink_line(const raster_target& t, int x1, int y1, int x2, int y2,
                     std::uint32_t colour = 0xff000000u) {
  const pixel_box clip = t.clip;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const bool inside = left >= clip.left && right <= clip.right && top >= clip.top &&
                      bottom <= clip.bottom;  // the usual case: no test per pixel
  if (!inside) {
    if (!t.image.contains(x1, y1, x2, y2)) return false;
    if (right < clip.left || left > clip.right || bottom < clip.top || top > clip.bottom)
      return true;
  }
  std::uint32_t* const origin = t.bits + t.dy * t.stride + t.dx;
  const std::ptrdiff_t stride = t.stride;
  // Two threads may ink lines of one run at once, and their lines can share a pixel: an
  // atomic store, a plain move on this hardware, keeps that well defined.
  const auto ink = [&](int x, int y) {
    std::atomic_ref(origin[y * stride + x]).store(colour, std::memory_order_relaxed);
  };
  if (right - left < bottom - top) {
    raster_detail::step_line(y1, x1, y2, x2, clip.top, clip.bottom, [&](int x, int y) {
      if (inside || (x >= clip.left && x <= clip.right)) ink(x, y);
    });
  } else {
    raster_detail::step_line(x1, y1, x2, y2, clip.left, clip.right, [&](int y, int x) {
      if (inside || (y >= clip.top && y <= clip.bottom)) ink(x, y);
    });
  }
  return true;
}

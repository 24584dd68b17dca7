#include "graphic_05/hidden_lines/edge_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hidden_depth {

namespace {

__extension__ typedef __int128 wide;

// The pixels of a line from (x1, y1), n steps along its longer side: step k is at
// (x1 + round(k dx / n), y1 + round(k dy / n)), halves away from zero, found by adding up
// rather than dividing.
class line_steps {
 public:
  line_steps(std::int64_t x1, std::int64_t y1, std::int64_t dx, std::int64_t dy, std::int64_t n,
             std::int64_t k)
      : x_(x1, dx, n, k), y_(y1, dy, n, k) {}
  std::int64_t x() const { return x_.at; }
  std::int64_t y() const { return y_.at; }
  void next() {
    x_.next();
    y_.next();
  }

 private:
  struct axis {
    axis(std::int64_t start, std::int64_t d, std::int64_t n, std::int64_t k)
        : step(d < 0 ? -1 : 1), add(2 * (d < 0 ? -d : d)), whole(2 * (n == 0 ? 1 : n)) {
      rest = whole / 2;
      at = start;
      if (k == 0) return;
      // (2 k |d| + n) / 2n, the quotient and its remainder; k |d| may pass 2^63
      const wide numerator = static_cast<wide>(k) * add + whole / 2;
      at = start + step * static_cast<std::int64_t>(numerator / whole);
      rest = static_cast<std::int64_t>(numerator % whole);
    }
    void next() {
      rest += add;
      if (rest >= whole) rest -= whole, at += step;
    }
    std::int64_t step, add, whole, at = 0, rest = 0;
  };
  axis x_, y_;
};

}  // namespace

void sample_pieces(const depth_buffer& buffer, const pixel_rect& area, const visible_segment& s,
                   piece_list& out) {
  const std::int64_t dx = std::int64_t{s.x2} - s.x1, dy = std::int64_t{s.y2} - s.y1;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  double step = 0;  // 1 / n, worked out at the first inner sample: most edges have none
  // the ends are the segment's own ends exactly
  const auto visible = [&](std::int64_t k, std::int64_t x, std::int64_t y) {
    if (k == 0) return s.seen_a >= 0 ? s.seen_a == 1 : passes(buffer, x, y, s.a.x, s.a.y, s.a.key);
    if (k == n) return s.seen_b >= 0 ? s.seen_b == 1 : passes(buffer, x, y, s.b.x, s.b.y, s.b.key);
    if (step == 0) step = 1.0 / static_cast<double>(n);
    const double t = static_cast<double>(k) * step;
    return passes(buffer, x, y, s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y),
                  s.a.key + t * (s.b.key - s.a.key));
  };
  const auto point = [&](std::int64_t k, std::int64_t& x, std::int64_t& y) {
    const line_steps at(s.x1, s.y1, dx, dy, n, k);
    x = at.x(), y = at.y();
  };
  const auto add = [&](std::int64_t first, std::int64_t last) {
    if (first == 0 && last == n) return out.push_back({s.x1, s.y1, s.x2, s.y2});
    std::int64_t x1, y1, x2, y2;
    point(first, x1, y1);
    point(last, x2, y2);
    out.push_back({static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                   static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)});
  };
  // Only samples near the buffer can be covered; the rest of a long line is visible as it is.
  std::int64_t low = 0, high = n;
  const bool inside = std::min(s.x1, s.x2) >= area.left && std::max(s.x1, s.x2) <= area.right &&
                      std::min(s.y1, s.y2) >= area.top && std::max(s.y1, s.y2) <= area.bottom;
  if (n > 0 && !inside) {
    double t0 = 0, t1 = 1;
    const auto limit = [&](double start, double delta, double lo, double hi) {
      if (delta == 0) {
        if (start < lo || start > hi) t0 = 1, t1 = 0;
        return;
      }
      double a = (lo - start) / delta, b = (hi - start) / delta;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a), t1 = std::min(t1, b);
    };
    limit(s.x1, static_cast<double>(dx), area.left - 2.0, area.right + 2.0);
    limit(s.y1, static_cast<double>(dy), area.top - 2.0, area.bottom + 2.0);
    if (t0 > t1) return out.push_back({s.x1, s.y1, s.x2, s.y2});
    low = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(t0 * n)) - 1);
    high = std::min<std::int64_t>(n, static_cast<std::int64_t>(std::ceil(t1 * n)) + 1);
  }
  std::int64_t start = low > 0 ? 0 : -1;
  line_steps at(s.x1, s.y1, dx, dy, n, low);
  for (std::int64_t k = low; k <= high; ++k, at.next()) {
    const bool seen = visible(k, at.x(), at.y());
    if (seen && start < 0) start = k;
    if (!seen && start >= 0) add(start, k - 1), start = -1;
  }
  if (high < n && start < 0) start = high + 1;
  if (start >= 0) add(start, n);
}

}  // namespace hidden_depth

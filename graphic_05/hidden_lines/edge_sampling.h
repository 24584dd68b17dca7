// Sampling one edge against the depth buffer: its visible clipped segment, in the camera's own
// pixel ends, tested at every pixel of its line; the runs of samples that pass are its pieces.
// Used by hidden_lines.cpp alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphic_05/hidden_lines/hidden_depth.h"

namespace hidden_depth {

// An edge's visible clipped segment: the camera's pixel ends, the real pixels they were
// truncated from, and the depth keys there.
struct visible_segment {
  std::int32_t x1, y1, x2, y2;
  screen_point a, b;
  std::int8_t seen_a = -1, seen_b = -1;  // whether the ends pass, when already known
  // Both ends known to pass, kept on its own: a test of the two bytes above at once would wait
  // on their two stores.
  bool ends_pass = false;
};

// Samples the segment at every pixel of its line and adds the runs that no face covers.
void sample_pieces(const depth_buffer& buffer, const pixel_rect& area, const visible_segment& s,
                   piece_list& out);

// The same, inlined into the loop over edges: most edges of a dense mesh span a pixel or two
// and both their ends pass, so one test of their middle pixel, where they have one, shows them
// whole; the rest are sampled in full.
__attribute__((always_inline)) inline void add_pieces(const depth_buffer& buffer,
                                                      const pixel_rect& area,
                                                      const visible_segment& s, piece_list& out) {
  const std::int64_t dx = std::int64_t{s.x2} - s.x1, dy = std::int64_t{s.y2} - s.y1;
  const std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (s.ends_pass && n <= 2) {
    // the middle sample exactly as the full sampling finds it: the pixel halfway, halves away
    // from zero, and the point a half of the way along
    const auto sign = [](std::int64_t d) { return std::int64_t{d > 0} - std::int64_t{d < 0}; };
    const double t = 1.0 * (1.0 / 2.0);
    if (n < 2 || passes(buffer, s.x1 + sign(dx), s.y1 + sign(dy), s.a.x + t * (s.b.x - s.a.x),
                        s.a.y + t * (s.b.y - s.a.y), s.a.key + t * (s.b.key - s.a.key)))
      return out.push_back({s.x1, s.y1, s.x2, s.y2});
  }
  sample_pieces(buffer, area, s, out);
}

}  // namespace hidden_depth

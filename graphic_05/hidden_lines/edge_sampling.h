// Sampling one edge against the depth buffer: its visible clipped segment, in the camera's own
// pixel ends, tested at every pixel of its line; the runs of samples that pass are its pieces.
// Used by hidden_lines.cpp alone.
#pragma once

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
};

// Samples the segment at every pixel of its line and adds the runs that no face covers.
void add_pieces(const depth_buffer& buffer, const pixel_rect& area, const visible_segment& s,
                piece_list& out);

}  // namespace hidden_depth

// Cohen-Sutherland clipping in three dimensions against the canonical view volumes:
// the unit cube (parallel) and the frustum -z <= x, y <= z, zmin <= z <= 1 (perspective).
#pragma once

#include <optional>

#include "graphic_05/geometry/transforms.h"

enum outcode_bit : int { RIGHT = 32, LEFT = 16, TOP = 8, BOTTOM = 4, FAR = 2, NEAR = 1 };

struct clipped_segment {
  double x1, y1, z1, x2, y2, z2;
};

int assign_parallel_outcode(double x, double y, double z);
int assign_perspective_outcode(double x, double y, double z, double zmin);

// Empty when the segment is rejected; endpoint 1 always comes first.
std::optional<clipped_segment> clip_parallel(const hpoint& p1, const hpoint& p2);
std::optional<clipped_segment> clip_perspective(const hpoint& p1, const hpoint& p2, double zmin);

// The clipping loop alone, for a segment whose outcodes neither accept nor reject it at once.
std::optional<clipped_segment> clip_parallel_across(const hpoint& p1, const hpoint& p2);
std::optional<clipped_segment> clip_perspective_across(const hpoint& p1, const hpoint& p2,
                                                       double zmin);

// Inline, because most segments of a scene are settled by their outcodes alone, and an edge
// walk over a million of them should not pay a call for each.

inline int assign_parallel_outcode(double x, double y, double z) {
  int code = 0;
  if (x > 1)
    code |= RIGHT;
  else if (x < 0)
    code |= LEFT;
  if (y > 1)
    code |= TOP;
  else if (y < 0)
    code |= BOTTOM;
  if (z > 1)
    code |= FAR;
  else if (z < 0)
    code |= NEAR;
  return code;
}

inline int assign_perspective_outcode(double x, double y, double z, double zmin) {
  int code = 0;
  if (x > z)
    code |= RIGHT;
  else if (x < -z)
    code |= LEFT;
  if (y > z)
    code |= TOP;
  else if (y < -z)
    code |= BOTTOM;
  if (z > 1)
    code |= FAR;
  else if (z < zmin)
    code |= NEAR;
  return code;
}

inline std::optional<clipped_segment> clip_parallel(const hpoint& p1, const hpoint& p2) {
  const int code1 = assign_parallel_outcode(p1.x, p1.y, p1.z);
  const int code2 = assign_parallel_outcode(p2.x, p2.y, p2.z);
  if ((code1 & code2) != 0) return std::nullopt;
  if ((code1 | code2) == 0) return clipped_segment{p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
  return clip_parallel_across(p1, p2);
}

inline std::optional<clipped_segment> clip_perspective(const hpoint& p1, const hpoint& p2,
                                                       double zmin) {
  const int code1 = assign_perspective_outcode(p1.x, p1.y, p1.z, zmin);
  const int code2 = assign_perspective_outcode(p2.x, p2.y, p2.z, zmin);
  if ((code1 & code2) != 0) return std::nullopt;
  if ((code1 | code2) == 0) return clipped_segment{p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
  return clip_perspective_across(p1, p2, zmin);
}

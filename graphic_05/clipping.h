// Cohen-Sutherland clipping in three dimensions against the canonical view volumes:
// the unit cube (parallel) and the frustum -z <= x, y <= z, zmin <= z <= 1 (perspective).
#pragma once

#include <optional>

#include "graphic_05/transforms.h"

enum outcode_bit : int { RIGHT = 32, LEFT = 16, TOP = 8, BOTTOM = 4, FAR = 2, NEAR = 1 };

struct clipped_segment {
  double x1, y1, z1, x2, y2, z2;
};

int assign_parallel_outcode(double x, double y, double z);
int assign_perspective_outcode(double x, double y, double z, double zmin);

// Empty when the segment is rejected; endpoint 1 always comes first.
std::optional<clipped_segment> clip_parallel(const hpoint& p1, const hpoint& p2);
std::optional<clipped_segment> clip_perspective(const hpoint& p1, const hpoint& p2, double zmin);

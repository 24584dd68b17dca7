// A camera's composite viewing matrices, from its values (the product of its factors,
// viewing_factors.h), and its window-to-viewport maps, onto its viewport's pixels. Each throws
// `failure` saying why the camera cannot draw.
#pragma once

#include <utility>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/transforms.h"

// World directions to view directions, Az * Ay * Ax: VPN along +z and VUP in the +y half. Its
// transpose takes view directions back to the world.
matrix view_rotation(const camera_values& camera);

// World to the unit cube 0 <= x, y, z <= 1.
matrix composite_parallel(const camera_values& camera);
// World to the frustum -z <= x, y <= z, zmin <= z <= 1; returns (C, zmin). A two-sided volume
// prints "Error: two sided volume" and gives (I, 0.5).
std::pair<matrix, double> composite_perspective(const camera_values& camera);

// A canonical window point (the unit square, or -1..1 after the perspective division) to the
// pixel it truncates to; a coordinate that is not finite, or beyond an int, has none.
std::pair<int, int> window2viewport_parallel(const viewport_pixels& vp, double x, double y);
std::pair<int, int> window2viewport_perspective(const viewport_pixels& vp, double x, double y);

// A camera's view volume in world coordinates, found by inverting its normalising transform:
// the 12 edges between its front and back planes, a cross at its VRP and, for a perspective
// camera, one at its centre of projection. The other cameras draw them through their own
// picture pipelines (camera_pipeline.h).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/transforms.h"

// The front face's four edges, the back face's, the four joining them (corner k of the front
// face to corner k of the back face), then the cross arms: three at the VRP, then three at
// the centre of projection for a perspective camera.
constexpr std::size_t volume_edge_count = 12;
constexpr std::size_t max_volume_segments = volume_edge_count + 6;

// Empty when the camera shows no volume: its normalising transform fails or cannot be
// inverted, or its perspective volume is two-sided or has zmin <= 0. Prints nothing.
std::vector<world_segment> view_volume_segments(const camera_values& camera);

// The canonical volume's eight corners taken back through `composite` (world to that volume):
// the front face's four (z = 0, or z = zmin in perspective), then the back face's (z = 1), each
// face going round from its lowest x and y. Empty when the composite cannot be inverted or a
// corner is not finite. A frustum with zmin 0 has its front face at its apex.
std::optional<std::array<point, 8>> volume_corners(const matrix& composite, bool perspective,
                                                   double zmin);

// The inverse of a matrix whose last row is (0, 0, 0, 1); empty when it has none.
std::optional<matrix> inverse_affine(const matrix& m);

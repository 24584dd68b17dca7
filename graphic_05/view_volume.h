// A camera's view volume in world coordinates, found by inverting its normalising transform:
// the 12 edges between its front and back planes, a cross at its VRP and, for a perspective
// camera, one at its centre of projection. And a camera's own picture pipeline (composite,
// clipping, pixel map), through which the other cameras' volumes are drawn.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "graphic_05/transforms.h"

class cl_camera;

struct world_segment {
  point a, b;
};

// The front face's four edges, the back face's, the four joining them (corner k of the front
// face to corner k of the back face), then the cross arms: three at the VRP, then three at
// the centre of projection for a perspective camera.
constexpr std::size_t volume_edge_count = 12;
constexpr std::size_t max_volume_segments = volume_edge_count + 6;

// Empty when the camera shows no volume: its normalising transform fails or cannot be
// inverted, or its perspective volume is two-sided or has zmin <= 0. Prints nothing.
std::vector<world_segment> view_volume_segments(const cl_camera& camera);

// The inverse of a matrix whose last row is (0, 0, 0, 1); empty when it has none.
std::optional<matrix> inverse_affine(const matrix& m);

// What a camera's edge phase does to a scene edge, without its messages.
class camera_pipeline {
 public:
  // Empty when the camera draws no edge: its composite fails or its zmin is not positive.
  // A two-sided perspective volume draws through the identity with zmin 0.5, as its edges do.
  static std::optional<camera_pipeline> of(const cl_camera& camera);
  // The segment's two ends in the camera's viewport pixels (x1, y1, x2, y2), or empty when it
  // is clipped away or cannot be mapped.
  std::optional<std::array<int, 4>> pixels(const world_segment& s) const;

 private:
  camera_pipeline(const cl_camera& camera, const matrix& c, double zmin, bool perspective)
      : camera_(&camera), c_(c), zmin_(zmin), perspective_(perspective) {}
  const cl_camera* camera_;
  matrix c_;
  double zmin_;
  bool perspective_;
};

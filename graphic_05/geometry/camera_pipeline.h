// A camera's one plain picture pipeline: a world segment is composited into the canonical
// volume, clipped, and its ends mapped by the camera's projection to viewport pixels. The
// camera's fast edge walk must agree with it and hands it the edges it refuses, so that their
// failures read the same; the view volumes are drawn through it; tests take it as the
// reference for the fast paths. It prints nothing.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/clipping.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/transforms.h"

struct world_segment {
  point a, b;
};

// Whether the window's n planes lie on both sides of the PRP, which leaves a perspective
// camera no volume.
bool two_sided_volume(const camera_values& camera);

// A canonical point's pixel in the camera's viewport, divided by z first in perspective;
// throws `failure` saying why it has none.
std::pair<int, int> canonical_pixel(const camera_values& camera, const viewport_pixels& vp,
                                    const hpoint& p);

// A clipped segment's ends in pixels (x1, y1, x2, y2), as canonical_pixel maps them.
std::array<int, 4> clipped_pixels(const camera_values& camera, const viewport_pixels& vp,
                                  const clipped_segment& s);

class camera_pipeline {
 public:
  // Empty when the camera draws no edge: its composite fails or its zmin is not positive.
  // A two-sided perspective volume draws through the identity with zmin 0.5, as its edges do.
  static std::optional<camera_pipeline> of(const camera_values& camera, const viewport_pixels& vp);

  // What clipping keeps of segment `a`-`b` of the world, in the canonical volume; empty when
  // it is clipped away.
  std::optional<clipped_segment> clipped(const hpoint& a, const hpoint& b) const;
  // Segment `a`-`b` of the world in pixels, or empty when it is clipped away; throws
  // `failure`, as clipped_pixels does, when an end cannot be mapped.
  std::optional<std::array<int, 4>> mapped(const hpoint& a, const hpoint& b) const;
  // The same, but empty also when an end cannot be mapped.
  std::optional<std::array<int, 4>> pixels(const world_segment& s) const;

  const matrix& composite() const { return c_; }  // world to the canonical volume
  double zmin() const { return zmin_; }           // the frustum's front plane; 0 in parallel

 private:
  camera_pipeline(const camera_values& camera, const viewport_pixels& vp, const matrix& c,
                  double zmin)
      : camera_(&camera), vp_(vp), c_(c), zmin_(zmin) {}
  const camera_values* camera_;
  viewport_pixels vp_;
  matrix c_;
  double zmin_;
};

/*
 * Takes a world segment to viewport pixels: through the camera's composite matrix, clipping in the
 * canonical volume, then the viewport map. The matrix and zmin are fixed once in
 * camera_pipeline::of and reused for each segment. The pipeline points to its camera, which must
 * outlive it and keep its projection type.
 */
#include "graphic_05/geometry/camera_pipeline.h"

#include "graphic_05/geometry/viewing.h"
#include "graphic_05/support/failure.h"

namespace {

hpoint with_w(const point& p) { return {p.x, p.y, p.z, 1}; }

}  // namespace

bool two_sided_volume(const camera_values& camera) {
  // Negative only when prp.z lies strictly between the planes: for n from -1 to 1, prp.z = 0 gives
  // -1, while prp.z = 1 gives 0 and counts as one-sided.
  return (camera.nmax() - camera.prp.z) * (camera.nmin() - camera.prp.z) < 0;
}

std::pair<int, int> canonical_pixel(const camera_values& camera, const viewport_pixels& vp,
                                    const hpoint& p) {
  if (camera.projection_type.perspective())
    return window2viewport_perspective(vp, p.x / p.z, p.y / p.z);
  return window2viewport_parallel(vp, p.x, p.y);
}

std::array<int, 4> clipped_pixels(const camera_values& camera, const viewport_pixels& vp,
                                  const clipped_segment& s) {
  const std::pair<int, int> a = canonical_pixel(camera, vp, {s.x1, s.y1, s.z1, 1});
  const std::pair<int, int> b = canonical_pixel(camera, vp, {s.x2, s.y2, s.z2, 1});
  return {a.first, a.second, b.first, b.second};
}

// The camera's composite as its edge phase gets it, without the two-sided message.
std::optional<camera_pipeline> camera_pipeline::of(const camera_values& camera,
                                                   const viewport_pixels& vp) {
  try {
    if (!camera.projection_type.perspective())
      return camera_pipeline(camera, vp, composite_parallel(camera), 0);
    if (two_sided_volume(camera)) return camera_pipeline(camera, vp, identity_matrix(), 0.5);
    const auto [c, zmin] = composite_perspective(camera);
    // Written as a negation so that a NaN zmin is turned away too.
    if (!(zmin > 0)) return std::nullopt;
    return camera_pipeline(camera, vp, c, zmin);
  } catch (const failure&) {
    return std::nullopt;
  }
}

std::optional<clipped_segment> camera_pipeline::clipped(const hpoint& a, const hpoint& b) const {
  return camera_->projection_type.perspective() ? clip_perspective(c_ * a, c_ * b, zmin_)
                                                : clip_parallel(c_ * a, c_ * b);
}

std::optional<std::array<int, 4>> camera_pipeline::mapped(const hpoint& a, const hpoint& b) const {
  const std::optional<clipped_segment> s = clipped(a, b);
  if (!s) return std::nullopt;
  return clipped_pixels(*camera_, vp_, *s);
}

std::optional<std::array<int, 4>> camera_pipeline::pixels(const world_segment& s) const {
  try {
    return mapped(with_w(s.a), with_w(s.b));
  } catch (const failure&) {
    // Clipped away and unmappable look the same here; a caller that needs the reason uses mapped.
    return std::nullopt;
  }
}

/*
 * Finds where a camera's view volume lies in the world by taking the known corners of the
 * canonical volume back through the inverse of the camera's composite matrix. view_volume_segments
 * turns away cameras without a volume, gets the composite and zmin from a camera_pipeline, and
 * joins the corners from volume_corners into edges before adding the crosses. An inverse or a
 * corner that cannot be computed makes the list of segments empty.
 */
#include "graphic_05/geometry/view_volume.h"

#include <cmath>

namespace {

// Dropping w needs no division: inverse_affine keeps the last row (0, 0, 0, 1), so w stays 1.
point world_point(const matrix& inverse, double x, double y, double z) {
  const hpoint p = inverse * hpoint{x, y, z, 1};
  return {p.x, p.y, p.z};
}

bool finite(const point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double distance(const point& a, const point& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Three arms along the world axes, crossing at `centre`.
void add_cross(std::vector<world_segment>& out, const point& centre, double half) {
  const point& c = centre;
  out.push_back({{c.x - half, c.y, c.z}, {c.x + half, c.y, c.z}});
  out.push_back({{c.x, c.y - half, c.z}, {c.x, c.y + half, c.z}});
  out.push_back({{c.x, c.y, c.z - half}, {c.x, c.y, c.z + half}});
}

}  // namespace

// Divides the transposed cofactors of the 3x3 block by its determinant. For x' = 2x + 6 the block
// gives 0.5 and the translation -(0.5 * 6) = -3.
std::optional<matrix> inverse_affine(const matrix& m) {
  const auto& a = m.m;
  // cofactors of the upper-left 3x3 block
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // A tiny determinant passes and may still overflow the quotients; volume_corners catches that by
  // testing its corners.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  matrix inv = identity_matrix();
  auto& r = inv.m;
  r[0][0] = c00 / det;
  r[1][0] = c01 / det;
  r[2][0] = c02 / det;
  r[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  r[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  r[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  r[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  r[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  r[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  // the translation column undoes the original's: -inverse(block) * t
  for (int i = 0; i < 3; ++i)
    r[i][3] = -(r[i][0] * a[0][3] + r[i][1] * a[1][3] + r[i][2] * a[2][3]);
  return inv;
}

std::optional<std::array<point, 8>> volume_corners(const matrix& composite, bool perspective,
                                                   double zmin) {
  const std::optional<matrix> inverse = inverse_affine(composite);
  if (!inverse) return std::nullopt;
  // the canonical volume's faces: the unit cube's z = 0 and z = 1, or the frustum's z = zmin
  // and z = 1 with -z <= x, y <= z
  const double front_z = perspective ? zmin : 0, low = perspective ? -1 : 0;
  const double square[4][2] = {{low, low}, {1, low}, {1, 1}, {low, 1}};
  std::array<point, 8> corners;
  for (int k = 0; k < 4; ++k) {
    // The frustum reaches as far sideways as its z, so with zmin 0.25 the front corners have x and
    // y of ±0.25.
    const double scale = perspective ? front_z : 1;
    corners[k] = world_point(*inverse, square[k][0] * scale, square[k][1] * scale, front_z);
    corners[k + 4] = world_point(*inverse, square[k][0], square[k][1], 1);
    if (!finite(corners[k]) || !finite(corners[k + 4])) return std::nullopt;
  }
  return corners;
}

std::vector<world_segment> view_volume_segments(const camera_values& camera) {
  const bool perspective = camera.projection_type.perspective();
  // Such a camera's factors are only a fallback identity, whose corners would not be this camera's
  // volume.
  if (perspective && two_sided_volume(camera)) return {};
  const std::optional<camera_pipeline> pipeline =
      camera_pipeline::of(camera, {});  // pixels are not asked for
  if (!pipeline) return {};
  const std::optional<std::array<point, 8>> corners =
      volume_corners(pipeline->composite(), perspective, pipeline->zmin());
  if (!corners) return {};
  const point* front = corners->data();
  const point* back = front + 4;
  std::vector<world_segment> out;
  out.reserve(max_volume_segments);
  for (int k = 0; k < 4; ++k) out.push_back({front[k], front[(k + 1) % 4]});
  for (int k = 0; k < 4; ++k) out.push_back({back[k], back[(k + 1) % 4]});
  for (int k = 0; k < 4; ++k) out.push_back({front[k], back[k]});
  // a cross a twentieth of the back face's diagonal long on each side
  const double half = distance(back[0], back[2]) / 20;
  add_cross(out, camera.vrp, half);
  if (perspective) {
    // The inverse exists, since volume_corners has already inverted the same matrix. The origin is
    // the centre of projection in the canonical volume.
    const std::optional<matrix> inverse = inverse_affine(pipeline->composite());
    add_cross(out, world_point(*inverse, 0, 0, 0), half);
  }
  return out;
}

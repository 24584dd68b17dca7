#include "graphic_05/geometry/viewing.h"

#include <cmath>

#include "graphic_05/geometry/viewing_factors.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

point xyz(const hpoint& p) { return {p.x, p.y, p.z}; }

// Truncation toward zero of a real pixel coordinate, which must fit an int.
int to_pixel(double value) {
  if (!std::isfinite(value)) throw failure("cannot map a non-finite coordinate to a pixel");
  const double whole = std::trunc(value);
  if (whole < -2147483648.0 || whole > 2147483647.0)
    throw failure("pixel coordinate " + format_real(whole) + " is out of range");
  return static_cast<int>(whole);
}

void require_finite(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y))
    throw failure("cannot map a non-finite coordinate to a pixel");
}

}  // namespace

matrix view_rotation(const camera_values& camera) {
  const matrix ax = align_x_matrix(camera.vpn);
  const matrix ay = align_y_matrix(xyz(ax * hpoint{camera.vpn.x, camera.vpn.y, camera.vpn.z, 0}));
  const matrix az =
      align_z_matrix(xyz(ay * (ax * hpoint{camera.vup.x, camera.vup.y, camera.vup.z, 0})));
  return az * (ay * ax);
}

// S * T2 * Sh * Az * Ay * Ax * T1: world to the unit cube
matrix composite_parallel(const camera_values& camera) {
  return composite_of(parallel_factors(camera).factors);
}

// S * Sh * T2 * Az * Ay * Ax * T1: world to the frustum with the PRP at the origin
std::pair<matrix, double> composite_perspective(const camera_values& camera) {
  const viewing_factors f = perspective_factors(camera);
  if (f.two_sided) say({"Error: two sided volume"});
  return {composite_of(f.factors), f.zmin};
}

std::pair<int, int> window2viewport_parallel(const viewport_pixels& vp, double x, double y) {
  require_finite(x, y);
  return {to_pixel(vp.parallel_x(x)), to_pixel(vp.parallel_y(y))};
}

std::pair<int, int> window2viewport_perspective(const viewport_pixels& vp, double x, double y) {
  require_finite(x, y);
  return {to_pixel(vp.perspective_x(x)), to_pixel(vp.perspective_y(y))};
}

#include "graphic_05/geometry/viewing.h"

#include <cmath>

#include "graphic_05/geometry/viewing_factors.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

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

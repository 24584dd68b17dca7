#include "graphic_05/geometry/viewing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

point xyz(const hpoint& p) { return {p.x, p.y, p.z}; }
hpoint with_w(const point& p) { return {p.x, p.y, p.z, 1}; }

// Az * Ay * Ax * T(-vrp): world to view coordinates, VPN along +z and VUP in the +y half.
matrix world_to_view(const point& vrp, const point& vpn, const point& vup) {
  const matrix t1 = translation_matrix(-vrp.x, -vrp.y, -vrp.z);
  const matrix ax = align_x_matrix(vpn);
  const matrix ay = align_y_matrix(xyz(ax * with_w(vpn)));
  const matrix az = align_z_matrix(xyz(ay * (ax * with_w(vup))));
  return az * (ay * (ax * t1));
}

// Shear so the line from the PRP through the window centre becomes parallel to z.
matrix centre_shear(const point& prp, double cu, double cv) {
  if (prp.z == 0.0) return identity_matrix();
  return shear_matrix(-(prp.x - cu) / prp.z, -(prp.y - cv) / prp.z);
}

void require_extent(double low, double high, const char* axis) {
  if (high == low)
    throw failure(std::string("division by zero: camera window has equal ") + axis + " bounds");
}

// Truncation toward zero of a real pixel coordinate, which must fit an int.
int to_pixel(double value) {
  if (!std::isfinite(value)) throw failure("cannot map a non-finite coordinate to a pixel");
  const double whole = std::trunc(value);
  if (whole < -2147483648.0 || whole > 2147483647.0)
    throw failure("pixel coordinate " + format_real(whole) + " is out of range");
  return static_cast<int>(whole);
}

// A perspective scale factor: its denominator can underflow to 0, or the quotient overflow,
// even when no window bounds are equal.
double perspective_scale(double numerator, double denominator, const char* axis) {
  const double factor = numerator / denominator;
  if (denominator == 0 || !std::isfinite(factor))
    throw failure(std::string("division by zero: the perspective scale on ") + axis +
                  " is not finite");
  return factor;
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

matrix composite_parallel(const camera_values& camera) {
  require_extent(camera.umin(), camera.umax(), "u");
  require_extent(camera.vmin(), camera.vmax(), "v");
  require_extent(camera.nmin(), camera.nmax(), "n");
  const matrix sh = centre_shear(camera.prp, (camera.umin() + camera.umax()) / 2,
                                 (camera.vmin() + camera.vmax()) / 2);
  const matrix t2 = translation_matrix(-std::min(camera.umin(), camera.umax()),
                                       -std::min(camera.vmin(), camera.vmax()),
                                       -std::min(camera.nmin(), camera.nmax()));
  const matrix s = scaling_matrix(1 / std::abs(camera.umax() - camera.umin()),
                                  1 / std::abs(camera.vmax() - camera.vmin()),
                                  1 / std::abs(camera.nmax() - camera.nmin()));
  // S * T2 * Sh * Az * Ay * Ax * T1: world to the unit cube
  return s * (t2 * (sh * world_to_view(camera.vrp, camera.vpn, camera.vup)));
}

std::pair<matrix, double> composite_perspective(const camera_values& camera) {
  const double dmax = camera.nmax() - camera.prp.z, dmin = camera.nmin() - camera.prp.z;
  if (dmax * dmin < 0) {
    say({"Error: two sided volume"});
    return {identity_matrix(), 0.5};
  }
  require_extent(camera.umin(), camera.umax(), "u");
  require_extent(camera.vmin(), camera.vmax(), "v");
  // The back plane is the window plane farther from the PRP; a tie goes to nmin.
  const bool back_is_max = std::abs(dmax) > std::abs(dmin);
  const double back = back_is_max ? dmax : dmin, front = back_is_max ? dmin : dmax;
  if (back == 0.0)
    throw failure("division by zero: both camera window n planes pass through the PRP");
  const double two_pn = 2 * std::abs(camera.prp.z);
  const double width = std::abs(camera.umax() - camera.umin()),
               height = std::abs(camera.vmax() - camera.vmin());
  const matrix s = scaling_matrix(perspective_scale(two_pn, width * back, "u"),
                                  perspective_scale(two_pn, height * back, "v"),
                                  perspective_scale(1, back, "n"));
  const matrix sh = centre_shear(camera.prp, (camera.umin() + camera.umax()) / 2,
                                 (camera.vmin() + camera.vmax()) / 2);
  const matrix t2 = translation_matrix(-camera.prp.x, -camera.prp.y, -camera.prp.z);
  // S * Sh * T2 * Az * Ay * Ax * T1: world to the frustum with the PRP at the origin
  return {s * (sh * (t2 * world_to_view(camera.vrp, camera.vpn, camera.vup))), front / back};
}

std::pair<int, int> window2viewport_parallel(const viewport_pixels& vp, double x, double y) {
  require_finite(x, y);
  return {to_pixel(vp.parallel_x(x)), to_pixel(vp.parallel_y(y))};
}

std::pair<int, int> window2viewport_perspective(const viewport_pixels& vp, double x, double y) {
  require_finite(x, y);
  return {to_pixel(vp.perspective_x(x)), to_pixel(vp.perspective_y(y))};
}

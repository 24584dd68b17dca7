/*
 * Builds a camera's viewing transform as a list of named matrices, each with a description and the
 * values it came from, so that the steps can be shown as well as multiplied. Both projections
 * start with the four factors of world_to_view and add a shear, a translation and a scaling, but
 * parallel cameras shear before T2 and perspective ones after it. List order is the order of
 * action, and composite_of relies on it. Windows that would divide by zero throw `failure`, while
 * a two-sided perspective volume returns a flagged fallback.
 */
#include "graphic_05/geometry/viewing_factors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphic_05/support/failure.h"

namespace {

point xyz(const hpoint& p) { return {p.x, p.y, p.z}; }
// The alignment matrices have no translation, so w = 1 does not disturb the directions passed
// through here.
hpoint with_w(const point& p) { return {p.x, p.y, p.z, 1}; }
std::vector<double> values_of(const point& p) { return {p.x, p.y, p.z}; }

// T1, Ax, Ay, Az: world to view coordinates, VPN along +z and VUP in the +y half.
std::vector<viewing_factor> world_to_view(const camera_values& camera) {
  const point& vrp = camera.vrp;
  // Each angle is measured on the vector as the earlier rotations left it, so the order is fixed.
  // A VPN of (3, 0, 4) needs no Ax, and Ay with cosine 0.8 and sine 0.6 takes it to (0, 0, 5).
  const matrix ax = align_x_matrix(camera.vpn);
  const point vpn_ax = xyz(ax * with_w(camera.vpn));
  const matrix ay = align_y_matrix(vpn_ax);
  const point vup_axay = xyz(ay * (ax * with_w(camera.vup)));
  return {{"T1",
           "T(-VRP): the VRP to the origin",
           {{"VRP", values_of(vrp)}},
           translation_matrix(-vrp.x, -vrp.y, -vrp.z)},
          {"Ax", "Rx turning the VPN into the xz plane", {{"VPN", values_of(camera.vpn)}}, ax},
          {"Ay", "Ry turning Ax·VPN onto the z axis", {{"Ax·VPN", values_of(vpn_ax)}}, ay},
          {"Az",
           "Rz turning the up vector into the yz plane",
           {{"Ay·Ax·VUP", values_of(vup_axay)}},
           align_z_matrix(vup_axay)}};
}

// Shear so the line from the PRP through the window centre becomes parallel to z.
viewing_factor centre_shear(const camera_values& camera) {
  const point& prp = camera.prp;
  const double cu = (camera.umin() + camera.umax()) / 2, cv = (camera.vmin() + camera.vmax()) / 2;
  if (prp.z == 0.0)
    return {"Sh", "I: no shear, as the PRP's n is 0", {{"PRP", values_of(prp)}}, identity_matrix()};
  // The shear adds shu * n to u: a PRP with u 3 and n 6 and a window centre at u 1 give shu =
  // -1/3, moving the PRP to u 1. Only the line's direction matters, so the same shear serves
  // before or after a translation.
  const double shu = -(prp.x - cu) / prp.z, shv = -(prp.y - cv) / prp.z;
  return {
      "Sh",
      "Sh(shu, shv) with shu = -(pu - cu) / pn, shv = -(pv - cv) / pn: the line from the "
      "PRP through the window centre parallel to z",
      {{"PRP", values_of(prp)}, {"window centre (cu, cv)", {cu, cv}}, {"(shu, shv)", {shu, shv}}},
      shear_matrix(shu, shv)};
}

void require_extent(double low, double high, const char* axis) {
  if (high == low)
    throw failure(std::string("division by zero: camera window has equal ") + axis + " bounds");
}

// A perspective scale factor: its denominator can underflow to 0, or the quotient overflow,
// even when no window bounds are equal.
double perspective_scale(double numerator, double denominator, const char* axis) {
  // A width and depth of 1e-200 each multiply to 0, though neither is 0 itself.
  const double factor = numerator / denominator;
  if (denominator == 0 || !std::isfinite(factor))
    throw failure(std::string("division by zero: the perspective scale on ") + axis +
                  " is not finite");
  return factor;
}

// Prints nothing; callers learn of the case from the last field, as composite_perspective does.
viewing_factors two_sided_fallback(const camera_values& camera) {
  return {{{"I",
            "I: the window's n planes lie on both sides of the PRP (a two-sided volume), so the "
            "camera draws through I with zmin 0.5",
            {{"PRP", values_of(camera.prp)}, {"nmin, nmax", {camera.nmin(), camera.nmax()}}},
            identity_matrix()}},
          0.5,
          true};
}

}  // namespace

viewing_factors parallel_factors(const camera_values& camera) {
  require_extent(camera.umin(), camera.umax(), "u");
  require_extent(camera.vmin(), camera.vmax(), "v");
  require_extent(camera.nmin(), camera.nmax(), "n");
  viewing_factors out{world_to_view(camera)};
  // Shearing comes before T2 because it moves points in proportion to n: the plane n = 0 must
  // still be in place for the window to stay put.
  out.factors.push_back(centre_shear(camera));
  // Taking minima here and absolute extents below lets bounds come in either order: u from 3 to -1
  // has low -1 and extent 4, so 3 maps to 1 and -1 to 0.
  const double low_u = std::min(camera.umin(), camera.umax()),
               low_v = std::min(camera.vmin(), camera.vmax()),
               low_n = std::min(camera.nmin(), camera.nmax());
  out.factors.push_back({"T2",
                         "T(-min u, -min v, -min n): the window's lower corner to the origin",
                         {{"lower corner", {low_u, low_v, low_n}}},
                         translation_matrix(-low_u, -low_v, -low_n)});
  const double du = std::abs(camera.umax() - camera.umin()),
               dv = std::abs(camera.vmax() - camera.vmin()),
               dn = std::abs(camera.nmax() - camera.nmin());
  out.factors.push_back({"S",
                         "S(1 / |du|, 1 / |dv|, 1 / |dn|): the window onto the unit cube",
                         {{"extent (du, dv, dn)", {du, dv, dn}}},
                         scaling_matrix(1 / du, 1 / dv, 1 / dn)});
  return out;
}

viewing_factors perspective_factors(const camera_values& camera) {
  const double dmax = camera.nmax() - camera.prp.z, dmin = camera.nmin() - camera.prp.z;
  // Opposite signs put the PRP strictly between the planes. This is tested before the extents, so
  // a two-sided camera gets the fallback even if its window is empty.
  if (dmax * dmin < 0) return two_sided_fallback(camera);
  require_extent(camera.umin(), camera.umax(), "u");
  require_extent(camera.vmin(), camera.vmax(), "v");
  // The back plane is the window plane farther from the PRP; a tie goes to nmin.
  const bool back_is_max = std::abs(dmax) > std::abs(dmin);
  // With the PRP at n 6 and planes at 2 and -2, dmax is -4 and dmin -8, so back is -8, front -4
  // and zmin 0.5. Since back has the larger magnitude, it is 0 only when both are.
  const double back = back_is_max ? dmax : dmin, front = back_is_max ? dmin : dmax;
  if (back == 0.0)
    throw failure("division by zero: both camera window n planes pass through the PRP");
  const double two_pn = 2 * std::abs(camera.prp.z);
  const double width = std::abs(camera.umax() - camera.umin()),
               height = std::abs(camera.vmax() - camera.vmin());
  const matrix s = scaling_matrix(perspective_scale(two_pn, width * back, "u"),
                                  perspective_scale(two_pn, height * back, "v"),
                                  perspective_scale(1, back, "n"));
  const point& prp = camera.prp;
  viewing_factors out{world_to_view(camera)};
  // The PRP has to reach the origin before the shear, which leaves the origin fixed but would move
  // the PRP off the spot this translation expects.
  out.factors.push_back({"T2",
                         "T(-PRP): the centre of projection to the origin",
                         {{"PRP", values_of(prp)}},
                         translation_matrix(-prp.x, -prp.y, -prp.z)});
  out.factors.push_back(centre_shear(camera));
  out.factors.push_back({"S",
                         "S(2|pn| / (|du| back), 2|pn| / (|dv| back), 1 / back): the back plane "
                         "to z = 1, the sides to x = ±z and y = ±z",
                         {{"pn", {prp.z}},
                          {"back, front", {back, front}},
                          {"extent (du, dv)", {width, height}},
                          {"zmin = front / back", {front / back}}},
                         s});
  // Both distances have the same sign or front is 0, so finite bounds give a zmin from 0 to 1,
  // with 0 when the front plane passes through the PRP.
  out.zmin = front / back;
  return out;
}

viewing_factors camera_factors(const camera_values& camera) {
  return camera.projection_type.perspective() ? perspective_factors(camera)
                                              : parallel_factors(camera);
}

// Each later factor multiplies on the left, so T1, Ax, Ay becomes Ay * (Ax * T1). Grouping the
// products differently could change the last bits of the result.
matrix composite_of(const std::vector<viewing_factor>& factors) {
  if (factors.empty()) return identity_matrix();
  matrix c = factors.front().m;
  for (std::size_t k = 1; k < factors.size(); ++k) c = factors[k].m * c;
  return c;
}

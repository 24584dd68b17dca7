#include "graphic_05/world/view_presets.h"

#include <cmath>
#include <string>

#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/viewing.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/framing.h"

namespace {

point operator+(const point& a, const point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
point operator-(const point& a, const point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
point operator*(double k, const point& p) { return {k * p.x, k * p.y, k * p.z}; }

point turned(const matrix& r, const point& d) {
  const hpoint p = r * hpoint{d.x, d.y, d.z, 0};
  return {p.x, p.y, p.z};
}

// A camera a quarter of whose picture goes 37 degrees across: tan(half of it) = 1/3.
constexpr double distance_per_window = 1.5;
// The centre of projection stands this much farther than the nearest point of the scene.
constexpr double depth_margin = 1.25;

// Subtracted from 0, so that a zero stays +0 and a camera file would write it plainly.
point negated(const point& p) { return {0.0 - p.x, 0.0 - p.y, 0.0 - p.z}; }

camera_values with_direction(camera_values c, view_preset preset) {
  switch (preset) {
    case view_preset::front:
      c.vpn = {0, 0, 1}, c.vup = {0, 1, 0};
      break;
    case view_preset::right:
      c.vpn = {1, 0, 0}, c.vup = {0, 1, 0};
      break;
    case view_preset::top:
      c.vpn = {0, 1, 0}, c.vup = {0, 0, -1};
      break;
    case view_preset::iso:
      c.vpn = {1, 1, 1}, c.vup = {0, 1, 0};
      break;
    case view_preset::opposite:
      c.vpn = negated(c.vpn);
      break;
  }
  return c;
}

// The line of projection through the window's centre, as a step whose n part is 1.
point central_step(const camera_values& c) {
  if (c.prp.z == 0) return {0, 0, 1};
  const double cu = (c.umin() + c.umax()) / 2, cv = (c.vmin() + c.vmax()) / 2;
  return {(c.prp.x - cu) / c.prp.z, (c.prp.y - cv) / c.prp.z, 1};
}

// The n of the nearest vertex as seen from the side `side` of the view plane (0 without any).
double nearest_depth(const camera_values& c, const object_list& objects, double side) {
  const matrix r = view_rotation(c);
  double nearest = 0;
  bool any = false;
  for (const auto& object : objects)
    for (const hpoint& v : object->vertices().columns) {
      const double n = side * turned(r, point{v.x, v.y, v.z} - c.vrp).z;
      if (!std::isfinite(n)) continue;
      nearest = any ? std::max(nearest, n) : n;
      any = true;
    }
  return nearest;
}

// The view plane slid along the central line of projection to the centre: the parallel picture
// stays the same, the n bounds keep their places in the world.
camera_values as_perspective(const camera_values& c, const point& centre,
                             const object_list& objects) {
  const double nc = turned(view_rotation(c), centre - c.vrp).z;
  camera_values v = c;
  v.vrp = c.vrp + turned(transpose(view_rotation(c)), nc * central_step(c));
  v.w[4] = c.nmin() - nc;
  v.w[5] = c.nmax() - nc;
  const double side = c.prp.z < 0 ? -1 : 1;
  const double larger = std::max(std::abs(c.umax() - c.umin()), std::abs(c.vmax() - c.vmin()));
  const double nearest = nearest_depth(v, objects, side);
  const double distance = std::max(distance_per_window * larger, depth_margin * nearest);
  // the bound nearer the centre of projection must lie in front of it
  const int front = side * v.w[5] > side * v.w[4] ? 5 : 4;
  if (side * v.w[front] >= distance) v.w[front] = side * (std::max(nearest, 0.0) + distance) / 2;
  const double cu = (c.umin() + c.umax()) / 2, cv = (c.vmin() + c.vmax()) / 2;
  const double stretch = c.prp.z != 0 ? side * distance / c.prp.z : 0;
  v.prp = {cu + stretch * (c.prp.x - cu), cv + stretch * (c.prp.y - cv), side * distance};
  v.projection_type = "perspective";
  return v;
}

// The view plane moved to the centre with the centre of projection kept: the window becomes
// what the old one covers there, so the perspective picture stays the same.
camera_values as_parallel(const camera_values& c, const point& centre) {
  camera_values v = c;
  v.projection_type = "parallel";
  const double pn = c.prp.z;
  if (pn == 0 || two_sided_volume(c)) return v;
  const double nc = turned(view_rotation(c), centre - c.vrp).z;
  const double shrink = (pn - nc) / pn;
  if (!(shrink > 0)) return v;  // the centre is not in front of the centre of projection
  v.vrp = c.vrp + turned(transpose(view_rotation(c)), {0, 0, nc});
  v.prp = {c.prp.x, c.prp.y, pn - nc};
  for (int k = 0; k < 4; ++k) {
    const double p = k < 2 ? c.prp.x : c.prp.y;
    v.w[k] = p + shrink * (c.w[k] - p);
  }
  v.w[4] = c.nmin() - nc;
  v.w[5] = c.nmax() - nc;
  return v;
}

// A perspective camera whose PRP lies on the +n side shows its picture turned by a half turn.
bool turns_by_half(const camera_values& c) {
  return c.projection_type.perspective() && c.prp.z > 0;
}

// The same camera with its view frame turned by a half turn about the VPN: VUP, and the u and v
// of PRP and window, negated, so that every point keeps its place in the world.
camera_values half_turned(camera_values c) {
  c.vup = negated(c.vup);
  c.prp = {0.0 - c.prp.x, 0.0 - c.prp.y, c.prp.z};
  c.w = {0.0 - c.w[1], 0.0 - c.w[0], 0.0 - c.w[3], 0.0 - c.w[2], c.w[4], c.w[5]};
  return c;
}

bool finite(const camera_values& v) {
  for (const point& p : {v.vrp, v.vpn, v.vup, v.prp})
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  for (const double x : v.w)
    if (!std::isfinite(x)) return false;
  return true;
}

}  // namespace

void show_preset_view(cl_camera& camera, const object_list& objects, view_preset preset) {
  const camera_values before = camera.values();
  camera.set_values(with_direction(before, preset));
  if (!scene_extent(objects)) return;
  try {
    frame_camera(camera, objects);
  } catch (...) {
    camera.set_values(before);
    throw;
  }
}

void switch_projection(cl_camera& camera, const object_list& objects) {
  const camera_values& c = camera.values();
  const point centre = scene_centre(objects, c.vrp);
  camera_values v =
      c.projection_type.perspective() ? as_parallel(c, centre) : as_perspective(c, centre, objects);
  if (turns_by_half(v) != turns_by_half(c)) v = half_turned(v);  // the picture keeps its way up
  if (!finite(v) || two_sided_volume(v) || !camera_pipeline::of(v, camera.pixel_viewport()))
    throw failure("camera '" + c.camera_name + "' cannot switch to " + v.projection_type.word() +
                  " projection: it would show nothing");
  camera.set_values(v);
}

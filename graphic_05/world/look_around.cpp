/*
 * Turns pointer and wheel movement into new camera values. The orbit and pan functions compute a
 * whole new set from a starting set and throw before anything is stored, so a refused move leaves
 * the camera as it was. A drag keeps the values found at the press and works each event out from
 * them, not from the previous event, so rounding does not build up. The wheel does likewise with
 * the record kept in the camera. A press must come before drag has any effect.
 */
#include "graphic_05/world/look_around.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "graphic_05/geometry/view_plane.h"
#include "graphic_05/geometry/viewing.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"

namespace {

constexpr double pi = std::numbers::pi;

point operator+(const point& a, const point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
point operator-(const point& a, const point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
point operator*(double k, const point& p) { return {k * p.x, k * p.y, k * p.z}; }
double dot(const point& a, const point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const point& p) { return std::sqrt(dot(p, p)); }

bool finite(const point& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Rodrigues: p turned by `angle` about the unit axis k, right-handed.
point rotated(const point& p, const point& k, double angle) {
  // k must have length 1, or the result is also scaled. Turning (1, 0, 0) about (0, 0, 1) by pi /
  // 2 gives c = 0 and s = 1, leaving the cross product (0, 1, 0).
  const double c = std::cos(angle), s = std::sin(angle);
  return c * p + s * cross(k, p) + ((1 - c) * dot(k, p)) * k;
}

// A view-coordinate direction in the world.
point to_world(const camera_values& c, const point& d) {
  // The transpose of a rotation is its inverse, so this leads from view back to world coordinates.
  // The last component is 0 because d is a direction, not a place.
  const hpoint p = transpose(view_rotation(c)) * hpoint{d.x, d.y, d.z, 0};
  return {p.x, p.y, p.z};
}

// The tilt nearest t at which VPN is parallel to the axis: delta + k pi for a whole k.
double nearest_pole(double t, double delta) { return delta + std::round((t - delta) / pi) * pi; }

// The tilt kept 1 degree short of VPN becoming parallel to the axis. Tilting by t takes the
// unit VPN n0 to n0 cos t - v0 sin t, whose part along the axis is r cos(t - delta).
double limited_tilt(const point& n0, const point& v0, const point& axis, double tilt) {
  // The part along the axis is a cos t + b sin t, which is r cos(t - delta). With VPN +z, VUP and
  // axis +y, a is 0 and b is -1, so r is 1 and delta is -90 degrees.
  const double a = dot(n0, axis), b = -dot(v0, axis);
  const double r = std::hypot(a, b), limit = std::cos(pi / 180);
  // With r this small, no tilt brings VPN within 1 degree of the axis, and acos below would have
  // no valid argument for a smaller r.
  if (r <= limit || tilt == 0) return tilt;
  const double delta = std::atan2(b, a), psi = std::acos(limit / r);
  const double pole = nearest_pole(0, delta);
  if (std::abs(pole) < psi) {  // already nearer than that: only away from the pole
    // Tilt and pole on the same side means moving closer, which is refused. Exactly at the pole,
    // both ways lead out.
    if ((tilt > 0) != (0 > pole) && pole != 0) return 0;
    // Moving away, the tilt may go on until it meets the zone around the opposite pole, half a
    // turn further.
    return tilt > 0 ? std::min(tilt, pole + pi - psi) : std::max(tilt, pole - pi + psi);
  }
  // the first zone the tilt meets going its way
  const double ahead = tilt > 0 ? delta - psi + std::ceil((psi - delta) / pi) * pi
                                : delta + psi + std::floor((-psi - delta) / pi) * pi;
  // In the example above, psi is 1 degree and `ahead` is 89 for a positive tilt, so a tilt of 120
  // degrees is cut to 89 and one of 30 passes unchanged.
  return tilt > 0 ? std::min(tilt, ahead) : std::max(tilt, ahead);
}

}  // namespace

point scene_centre(const object_list& objects, const point& otherwise) {
  const std::optional<extent_box> box = scene_extent(objects);
  if (!box) return otherwise;
  // Each bound is halved before the sum, so two very large coordinates cannot overflow.
  return {box->low.x / 2 + box->high.x / 2, box->low.y / 2 + box->high.y / 2,
          box->low.z / 2 + box->high.z / 2};
}

point turntable_axis(const point& vup) {
  // The sign is kept: a VUP of (0.2, -3, 1) gives (0, -1, 0).
  const double x = std::abs(vup.x), y = std::abs(vup.y), z = std::abs(vup.z);
  if (x == 0 && y == 0 && z == 0) return {0, 1, 0};
  if (x >= y && x >= z) return {vup.x > 0 ? 1.0 : -1.0, 0, 0};
  if (y >= z) return {0, vup.y > 0 ? 1.0 : -1.0, 0};
  return {0, 0, vup.z > 0 ? 1.0 : -1.0};
}

camera_values orbited(const camera_values& start, const point& centre, const point& axis,
                      double yaw, double tilt) {
  const point across = cross(start.vup, start.vpn);  // the view's u direction
  const double across_length = length(across), normal_length = length(start.vpn);
  point horizontal{};
  // A VUP that is zero or parallel to VPN gives no horizontal axis, so such a camera can only yaw.
  if (across_length > 0 && normal_length > 0) {
    horizontal = (1 / across_length) * across;
    const point n0 = (1 / normal_length) * start.vpn;
    tilt = limited_tilt(n0, cross(n0, horizontal), axis, tilt);
  } else {
    tilt = 0;
  }
  const auto turn = [&](const point& p) {
    // Tilt comes first, while `horizontal` is still the camera's own axis; after the yaw that axis
    // would have turned away.
    return rotated(tilt == 0 ? p : rotated(p, horizontal, tilt), axis, yaw);
  };
  camera_values v = start;
  // Turning the offset from the centre keeps the camera's distance to it.
  v.vrp = centre + turn(start.vrp - centre);
  v.vpn = turn(start.vpn);
  v.vup = turn(start.vup);
  if (!finite(v.vrp) || !finite(v.vpn) || !finite(v.vup))
    throw failure("camera '" + start.camera_name +
                  "' cannot turn about the scene's centre: its VRP would pass the range of reals");
  return v;
}

camera_values panned(const camera_values& start, const viewport_pixels& vp, double x0, double y0,
                     double x1, double y1) {
  const std::optional<view_plane_map> map = view_plane_map::of(start, vp);
  if (!map) return start;
  const auto [u0, v0] = map->plane_point(x0, y0);
  const auto [u1, v1] = map->plane_point(x1, y1);
  camera_values v = start;
  // The shift is old point minus new. Dragging from u = 2 to u = 5 moves the VRP by -3 along u, so
  // the point once at 2 now lies at 5, under the pointer.
  v.vrp = start.vrp + to_world(start, {u0 - u1, v0 - v1, 0});
  if (!finite(v.vrp))
    throw failure("camera '" + start.camera_name +
                  "' cannot pan so far: its VRP would pass the range of reals");
  return v;
}

void zoom_camera(cl_camera& camera, long long units, int x, int y) {
  // Works on a copy, stored only at the end, so a throw leaves the camera's own record intact.
  wheel_turn turn = camera.wheel;
  const std::array<int, 6> place{
      x, y, camera.viewportLeft, camera.viewportTop, camera.viewportRight, camera.viewportBottom};
  // A new series starts when the window or VRP is no longer what the last turn left, or when the
  // pointer or viewport has moved.
  if (turn.units == 0 || camera.w != turn.left || !(camera.vrp == turn.left_vrp) ||
      place != turn.place)
    turn = {camera.w, camera.w, camera.vrp, camera.vrp, place, 0};
  turn.units += units;
  camera_values v = camera;
  // The window is scaled from the start of the series by the total of its units. One notch of 120
  // turns -10..10 into about -9.09..9.09; turning it back makes the total 0 and these two lines
  // restore the start exactly.
  v.w = turn.start;
  v.vrp = turn.start_vrp;
  if (turn.units != 0) {
    const double factor = std::pow(1.1, -static_cast<double>(turn.units) / 120);
    for (int axis = 0; axis < 2; ++axis) {
      const double low = turn.start[2 * axis], high = turn.start[2 * axis + 1];
      const double centre = (low + high) / 2;
      v.w[2 * axis] = centre + (low - centre) * factor;
      v.w[2 * axis + 1] = centre + (high - centre) * factor;
      // Refuses a window that has overflowed or whose two bounds have rounded to the same value.
      if (!std::isfinite(v.w[2 * axis]) || !std::isfinite(v.w[2 * axis + 1]) ||
          v.w[2 * axis] == v.w[2 * axis + 1])
        throw failure("the wheel cannot zoom camera '" + camera.camera_name + "' any further");
    }
    // The plane point under the pointer, as the first turn found it, keeps its place when the
    // VRP moves by its distance from the window's centre times (1 - factor).
    camera_values first = camera;
    first.w = turn.start;
    first.vrp = turn.start_vrp;
    if (const auto map = view_plane_map::of(first, camera.pixel_viewport())) {
      // Adding 0.5 takes the middle of the pixel. With window 0..20, the pointer at u = 16 and a
      // factor of 0.5, the VRP moves by 3: the point is then at 13 in 5..15, still 0.8 of the way
      // across.
      const auto [u, w] = map->plane_point(x + 0.5, y + 0.5);
      const double cu = (turn.start[0] + turn.start[1]) / 2,
                   cv = (turn.start[2] + turn.start[3]) / 2;
      v.vrp =
          turn.start_vrp + to_world(first, {(u - cu) * (1 - factor), (w - cv) * (1 - factor), 0});
      if (!finite(v.vrp))
        throw failure("the wheel cannot zoom camera '" + camera.camera_name + "' any further");
    }
  }
  camera.set_values(v);
  // Kept so that the next turn can tell whether anything else changed the camera in between.
  turn.left = v.w;
  turn.left_vrp = v.vrp;
  camera.wheel = turn;
}

void redraw_camera(cl_world& world, cl_camera& camera) {
  if (world.view_volumes)
    world.take_pictures();
  else
    camera.take_picture();
}

void look_around_drag::press(cl_world& world, int x, int y, bool pan) {
  camera_ = camera_at_pixel(world.cameras, x, y);
  if (!camera_) return;
  world_ = &world;
  start_ = camera_->values();
  viewport_ = camera_->pixel_viewport();
  // Measured once per press, so moving the pointer needs no pass over the vertices. Without a
  // finite vertex the centre is the VRP itself, and the camera turns on the spot.
  centre_ = scene_centre(world.objects, start_.vrp);
  // Fixed for the whole drag, so a VUP tilted on the way cannot switch the axis.
  axis_ = turntable_axis(start_.vup);
  x_ = x;
  y_ = y;
  pan_ = pan;
}

void look_around_drag::drag(int x, int y) {
  if (!camera_) return;
  const auto& cameras = world_->cameras;
  // Only the pointer's value is compared, so a camera already destroyed is never read.
  if (std::none_of(cameras.begin(), cameras.end(),
                   [this](const auto& c) { return c.get() == camera_; }))
    return release();  // removed meanwhile
  camera_values next;
  if (pan_) {
    next = panned(start_, viewport_, x_, y_, x, y);
  } else {
    // the camera goes the way the pointer goes, on screen: right along the picture's right
    const std::optional<view_plane_map> map = view_plane_map::of(start_, viewport_);
    const double width = std::abs(viewport_.right - viewport_.left);
    const double height = std::abs(viewport_.bottom - viewport_.top);
    // A viewport without width gives no yaw instead of dividing by zero. With width 400 and x_sign
    // 1, a move of 100 pixels to the right is pi / 4.
    const double yaw = width > 0 ? (map ? map->x_sign() : 1) * pi * (x - x_) / width : 0;
    // Canvas y grows downwards, so y_ - y is positive for an upward drag.
    const double tilt = height > 0 ? (map ? map->y_sign() : -1) * pi * (y_ - y) / height : 0;
    next = orbited(start_, centre_, axis_, yaw, tilt);
  }
  camera_->set_values(next);
  redraw_camera(*world_, *camera_);
}

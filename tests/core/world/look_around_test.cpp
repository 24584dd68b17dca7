// Looking around with one camera: the orbit's turntable about the scene's centre, the pan and the
// wheel's zoom to the pointer, each checked through the camera's own pipeline on the four kinds
// of camera (parallel, oblique, perspective, oblique perspective).
#include "graphic_05/world/look_around.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/view_plane.h"
#include "graphic_05/geometry/viewing.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/framing.h"
#include "test_support.h"
#include "world/framed_world.h"

namespace {

constexpr double pi = std::numbers::pi;

struct real_pixel {
  double x, y;
};

// Where the camera shows a world point, before truncation to a pixel.
real_pixel pixel_of(const cl_camera& c, const point& p) {
  const camera_pipeline pipeline = c.pipeline().value();
  const hpoint q = pipeline.composite() * hpoint{p.x, p.y, p.z, 1};
  const viewport_pixels vp = c.pixel_viewport();
  if (c.projection_type.perspective())
    return {vp.perspective_x(q.x / q.z), vp.perspective_y(q.y / q.z)};
  return {vp.parallel_x(q.x), vp.parallel_y(q.y)};
}

void expect_at(const real_pixel& got, double x, double y, double tolerance = 1e-6) {
  EXPECT_NEAR(got.x, x, tolerance);
  EXPECT_NEAR(got.y, y, tolerance);
}

// The world point of the camera's view plane that shows at real pixel (x, y).
point plane_point(const camera_values& c, const viewport_pixels& vp, double x, double y) {
  const auto [u, v] = view_plane_map::of(c, vp).value().plane_point(x, y);
  const hpoint d = transpose(view_rotation(c)) * hpoint{u, v, 0, 0};
  return {c.vrp.x + d.x, c.vrp.y + d.y, c.vrp.z + d.z};
}

double angle_between(const point& a, const point& b) {
  const double dot = a.x * b.x + a.y * b.y + a.z * b.z;
  return std::acos(
      std::clamp(dot / (std::hypot(a.x, a.y, a.z) * std::hypot(b.x, b.y, b.z)), -1.0, 1.0));
}

std::array<int, 2> centre_of(const cl_camera& c) {
  return {(c.viewportLeft + c.viewportRight) / 2, (c.viewportTop + c.viewportBottom) / 2};
}

struct looking_world : framed_world {
  explicit looking_world(const std::string& cameras = four_cameras) : framed_world(cameras) {
    load(box_scene({3, -2, 1}, {2, 1.5, 1}));
    world.frame_scene();
  }
  // A drag of the middle button from (x0, y0) through the given points, then its release.
  void drag(int x0, int y0, const std::vector<std::array<int, 2>>& through, bool pan = false) {
    look_around_drag d;
    d.press(world, x0, y0, pan);
    for (const auto& [x, y] : through) d.drag(x, y);
    d.release();
  }
};

TEST(Turntable, TheAxisIsTheLargestComponentOfVupWithItsSign) {
  struct axis_case {
    point vup, axis;
  };
  for (const axis_case& c : {axis_case{{0, 1, 0}, {0, 1, 0}}, axis_case{{0, 0, -1}, {0, 0, -1}},
                             axis_case{{0.2, -3, 1}, {0, -1, 0}}, axis_case{{2, 2, 2}, {1, 0, 0}},
                             axis_case{{0, -1, 1}, {0, -1, 0}}, axis_case{{0, 0, 0}, {0, 1, 0}}}) {
    SCOPED_TRACE(test_support::show(c.vup));
    EXPECT_EQ(turntable_axis(c.vup), c.axis);
  }
}

// Through every event of a drag the scene's centre stays on its pixel, while the PRP, the
// window and the viewport stay bit for bit, and so does every other camera.
TEST(Orbit, TheSceneCentreKeepsItsPixelThroughADrag) {
  looking_world w;
  const point centre{3, -2, 1};
  for (std::size_t k = 0; k < w.world.cameras.size(); ++k) {
    cl_camera& c = *w.world.cameras[k];
    SCOPED_TRACE(c.camera_name);
    const std::vector<camera_values> before = values_of(w.world.cameras);
    const real_pixel start = pixel_of(c, centre);
    const auto [x, y] = centre_of(c);
    look_around_drag d;
    d.press(w.world, x, y, false);
    ASSERT_EQ(d.camera(), &c);
    for (const auto& [dx, dy] : {std::array{30, 0}, {30, -40}, {-70, 25}, {5, -120}}) {
      d.drag(x + dx, y + dy);
      expect_at(pixel_of(c, centre), start.x, start.y);
    }
    EXPECT_NE(c.vpn, before[k].vpn);
    EXPECT_EQ(c.prp, before[k].prp);
    EXPECT_EQ(c.w, before[k].w);
    EXPECT_EQ(c.s, before[k].s);
    EXPECT_EQ(c.projection_type, before[k].projection_type);
    for (std::size_t j = 0; j < w.world.cameras.size(); ++j)
      if (j != k) EXPECT_TRUE(w.world.cameras[j]->values() == before[j]) << j;
  }
}

// A drag across the viewport's width is a half turn; 36 drags of 10 degrees each are a whole
// one and give the camera back.
TEST(Orbit, ThirtySixTurnsOfTenDegreesGiveTheCameraBack) {
  // the canvas 720 wide, so that the 360-pixel viewport turns 10 degrees every 20 pixels
  looking_world w(
      "c\ni tilted\nt perspective\nn 1 0.6 1.4\nu 0.1 1 0\np 0.3 0 6\n"
      "w -1.4 1.4 -1 1.8 -2 2\ns 0 0 0.5 0.5\n");
  w.canvas.set_size(724, 724);
  w.world.take_pictures();
  cl_camera& c = *w.world.cameras[0];
  ASSERT_EQ(c.viewportRight - c.viewportLeft, 360);
  const camera_values start = c.values();
  const point axis = turntable_axis(start.vup);
  w.drag(0, 100, {{360, 100}});
  // a half turn about the axis: the VPN's part along it stays, the rest turns round
  const double along = start.vpn.x * axis.x + start.vpn.y * axis.y + start.vpn.z * axis.z;
  expect_near(c.vpn,
              {2 * along * axis.x - start.vpn.x, 2 * along * axis.y - start.vpn.y,
               2 * along * axis.z - start.vpn.z},
              1e-12);
  w.drag(0, 100, {{360, 100}});
  for (int k = 0; k < 36; ++k) w.drag(100, 100, {{110, 100}, {120, 100}});
  for (const auto& [got, want] :
       {std::pair{c.vrp, start.vrp}, {c.vpn, start.vpn}, {c.vup, start.vup}})
    expect_near(got, want, 1e-9);
}

// Dragging up or down moves the camera over the scene until its VPN lies 1 degree from an end
// of the turntable's axis, never nearer; a camera whose VUP leans sideways tilts about an axis
// that keeps its VPN farther than that all the way round.
TEST(Orbit, TheTiltStopsOneDegreeShortOfThePole) {
  struct tilt_case {
    const char* cameras;
    double nearest;    // how near the VPN comes to the axis
    double tolerance;  // the steps of the drag sample a free tilt only so finely
  };
  const double leaning = std::asin(0.4 / std::hypot(1.0, 0.4, 0.12));
  const std::vector<tilt_case> cases{
      {"c\ni level\nt parallel\np 0 0 5\nw -1.5 1.5 -1 1 -3 3\ns 0 0 0.5 0.5\n", pi / 180, 1e-9},
      {"c\ni down\nt perspective\nn 1 0.8 1.2\nu 0 -1 0\np 0 0 6\nw -1 1 -1 1 -2 2\ns 0 0 1 1\n",
       pi / 180, 1e-9},
      {"c\ni leaning\nt parallel\nn 0 0.3 1\nu 0.4 1 0\nw -1 1 -1 1 -3 3\ns 0 0 1 1\n", leaning,
       0.02},
  };
  for (const tilt_case& t : cases) {
    SCOPED_TRACE(t.cameras);
    // each way from the start: near a pole the VUP, and so the next press's axis, lies otherwise
    for (const int sign : {-1, 1}) {
      SCOPED_TRACE(sign < 0 ? "up" : "down");
      looking_world w(t.cameras);
      cl_camera& c = *w.world.cameras[0];
      const point axis = turntable_axis(c.vup), other{-axis.x, -axis.y, -axis.z};
      const auto [x, y] = centre_of(c);
      double nearest = pi;
      look_around_drag d;
      d.press(w.world, x, y, false);
      for (int step = 1; step <= 40; ++step) {  // more than a whole turn
        d.drag(x + step, y + sign * step * 40);
        const double now = std::min(angle_between(c.vpn, axis), angle_between(c.vpn, other));
        EXPECT_GE(now, t.nearest - 1e-9) << step;
        nearest = std::min(nearest, now);
      }
      d.release();
      EXPECT_NEAR(nearest, t.nearest, t.tolerance);
    }
  }
}

// A camera that starts nearer the axis than that tilts only away from it.
TEST(Orbit, ACameraNearerThePoleTiltsOnlyAwayFromIt) {
  camera_values start;
  start.vpn = {0, 1, 0.005};  // a quarter of a degree from +y
  start.vup = {0.5, 0.6, 0.5};
  const point axis = turntable_axis(start.vup);
  ASSERT_EQ(axis, (point{0, 1, 0}));
  const double from = angle_between(start.vpn, axis);
  double farthest = from;
  for (const double tilt : {-0.5, -0.1, -0.01, 0.01, 0.1, 0.5}) {
    SCOPED_TRACE(tilt);
    const camera_values v = orbited(start, {0, 0, 0}, axis, 0.3, tilt);
    EXPECT_GE(angle_between(v.vpn, axis), from - 1e-12);
    farthest = std::max(farthest, angle_between(v.vpn, axis));
  }
  EXPECT_GT(farthest, 0.4);
}

// The orbit turns VPN and VUP, so a later left drag moves the VRP along the new view's axes.
TEST(Orbit, ALeftDragAfterwardsFollowsTheNewView) {
  looking_world w;
  cl_camera& c = *w.world.cameras[0];
  const auto [x, y] = centre_of(c);
  w.drag(x, y, {{x + 40, y - 30}});
  const point u = cross(c.vpn, c.vup), vrp = c.vrp, vup = c.vup;
  w.canvas.press(mouse_button::left, x, y);
  w.canvas.drag(x + 10, y + 5);
  w.canvas.release(mouse_button::left, x + 10, y + 5);
  expect_near(c.vrp, {vrp.x + 0.1 * u.x + 0.05 * vup.x, vrp.y + 0.1 * u.y + 0.05 * vup.y,
                      vrp.z + 0.1 * u.z + 0.05 * vup.z});
}

// With no vertices the orbit turns about the VRP, which stays where it was.
TEST(Orbit, WithoutAVertexTheCameraTurnsAboutItsVrp) {
  framed_world w;
  cl_camera& c = *w.world.cameras[1];
  const camera_values start = c.values();
  const auto [x, y] = centre_of(c);
  look_around_drag d;
  d.press(w.world, x, y, false);
  d.drag(x + 50, y + 20);
  EXPECT_EQ(c.vrp, start.vrp);
  EXPECT_NE(c.vpn, start.vpn);
}

// The plane point under the pointer at the press stays under it, however far the window
// reaches: a zoomed-out camera pans as far on the screen as one zoomed in.
TEST(Pan, ThePointUnderThePointerStaysUnderIt) {
  looking_world w;
  for (const auto& camera : w.world.cameras) {
    cl_camera& c = *camera;
    SCOPED_TRACE(c.camera_name);
    for (const long long zoom : {0LL, -600LL}) {
      SCOPED_TRACE(zoom);
      const auto [x, y] = centre_of(c);
      if (zoom != 0) zoom_camera(c, zoom, x, y);
      const point held = plane_point(c, c.pixel_viewport(), x - 20.5, y + 10.5);
      const point vpn = c.vpn;
      look_around_drag d;
      d.press(w.world, x - 21, y + 10, true);
      for (const auto& [dx, dy] : {std::array{25, 0}, {40, -30}, {-15, 60}}) {
        d.drag(x - 21 + dx, y + 10 + dy);
        expect_at(pixel_of(c, held), x - 20.5 + dx, y + 10.5 + dy);
      }
      EXPECT_EQ(c.vpn, vpn);
    }
  }
}

// The wheel keeps the plane point under the pointer where it is, at the viewport's corners as
// at its middle.
TEST(WheelZoom, ThePointUnderThePointerStaysPut) {
  looking_world w;
  for (const auto& camera : w.world.cameras) {
    cl_camera& c = *camera;
    SCOPED_TRACE(c.camera_name);
    const int l = c.viewportLeft, t = c.viewportTop, r = c.viewportRight, b = c.viewportBottom;
    for (const auto& [x, y] : {std::array{l + 1, t + 1}, {r - 1, b - 1}, {(l + r) / 2, t + 3}}) {
      const point held = plane_point(c, c.pixel_viewport(), x + 0.5, y + 0.5);
      for (const long long units : {120LL, 240LL, -600LL, 45LL}) {
        zoom_camera(c, units, x, y);
        expect_at(pixel_of(c, held), x + 0.5, y + 0.5);
      }
    }
  }
}

// Turning the wheel back with the pointer where it was gives the camera back bit for bit, and
// so the picture, however the turn was split.
TEST(WheelZoom, TurningBackGivesTheCameraBackBitForBit) {
  struct turn_case {
    const char* name;
    std::vector<long long> units;
  };
  const std::vector<turn_case> cases{
      {"a notch up then down", {120, -120}},
      {"a notch down then up", {-120, 120}},
      {"three notches up, three down", {120, 120, 120, -120, -120, -120}},
      {"eighths of a notch up, a notch down", {15, 15, 15, 15, 15, 15, 15, 15, -120}},
      {"odd fractions", {7, 113, -50, -70}},
  };
  for (const turn_case& t : cases) {
    SCOPED_TRACE(t.name);
    looking_world w;
    for (const auto& camera : w.world.cameras) {
      cl_camera& c = *camera;
      SCOPED_TRACE(c.camera_name);
      const auto before = picture(w.canvas);
      const camera_values start = c.values();
      for (const long long u : t.units) {
        zoom_camera(c, u, c.viewportLeft + 7, c.viewportBottom - 3);
        c.take_picture();
      }
      EXPECT_TRUE(c.values() == start);
      EXPECT_EQ(picture(w.canvas), before);
    }
  }
}

// A notch away from the user enlarges the picture by about 10%: the window scales about its
// centre, the PRP and the n bounds stay, and so the direction of projection.
TEST(WheelZoom, ANotchUpScalesTheWindowAboutItsCentre) {
  looking_world w;
  for (const auto& camera : w.world.cameras) {
    cl_camera& c = *camera;
    SCOPED_TRACE(c.camera_name);
    const camera_values before = c.values();
    zoom_camera(c, 120, c.viewportLeft + 10, c.viewportTop + 20);
    EXPECT_EQ(c.prp, before.prp);
    EXPECT_EQ(c.nmin(), before.w[4]);
    EXPECT_EQ(c.nmax(), before.w[5]);
    EXPECT_NEAR((c.umax() - c.umin()) * 1.1, before.w[1] - before.w[0], 1e-12);
    EXPECT_NEAR((c.vmax() - c.vmin()) * 1.1, before.w[3] - before.w[2], 1e-12);
    EXPECT_NEAR(c.umin() + c.umax(), before.w[0] + before.w[1], 1e-12);
    EXPECT_NEAR(c.vmin() + c.vmax(), before.w[2] + before.w[3], 1e-12);
  }
}

// Another change of the window or the VRP, or a pointer moved, starts the wheel afresh from
// the camera it finds: turning back then gives that camera back.
TEST(WheelZoom, StartsAfreshAfterAnotherChangeOrAnotherPlace) {
  looking_world w;
  cl_camera& c = *w.world.cameras[0];
  const auto [x, y] = centre_of(c);
  zoom_camera(c, 120, x, y);
  w.world.frame_scene();
  const camera_values framed = c.values();
  zoom_camera(c, -120, x, y);
  zoom_camera(c, 120, x, y);
  EXPECT_TRUE(c.values() == framed);

  zoom_camera(c, 120, x, y);
  const camera_values moved_on = c.values();
  zoom_camera(c, 240, x + 30, y);
  zoom_camera(c, -240, x + 30, y);
  EXPECT_TRUE(c.values() == moved_on);
}

TEST(WheelZoom, AWindowThatWouldLoseItsExtentIsRefused) {
  framed_world w;
  cl_camera& c = *w.world.cameras[0];
  const camera_values before = c.values();
  for (const long long units : {120LL * 100000, -120LL * 100000}) {
    EXPECT_THROW(zoom_camera(c, units, 20, 20), failure);
    EXPECT_TRUE(c.values() == before);
  }
}

// A middle press over no viewport starts nothing; one over a viewport moves that camera alone,
// redrawing it alone unless the view volumes show, when every camera shows its volume.
TEST(LookAroundDrag, MovesTheCameraUnderThePointerAndRedrawsAsNeeded) {
  looking_world w("c\ni A\ns 0 0 0.4 0.4\nc\ni B\nt perspective\np 0 0 4\ns 0.5 0 1 0.4\n");
  const std::vector<camera_values> before = values_of(w.world.cameras);
  look_around_drag d;
  d.press(w.world, 300, 600, false);
  EXPECT_EQ(d.camera(), nullptr);
  d.drag(350, 500);
  EXPECT_EQ(values_of(w.world.cameras), before);

  for (const bool volumes : {false, true}) {
    show_view_volumes(w.world, volumes);
    const std::uint64_t flushes = w.canvas.flush_count();
    d.press(w.world, 100, 100, false);
    d.drag(120, 100);
    d.release();
    EXPECT_EQ(w.canvas.flush_count(), flushes + (volumes ? 2 : 1));
  }
  EXPECT_TRUE(w.world.cameras[1]->values() == before[1]);
  EXPECT_NE(w.world.cameras[0]->vpn, before[0].vpn);
}

}  // namespace

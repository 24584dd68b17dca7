/*
 * Pins down the viewing matrices and the pixel maps of cl_camera with values worked out by hand.
 * Each case starts from the reference setup and overrides just what it is about; test_camera turns
 * it into a camera with a fixed viewport. World points then go through composite_parallel or
 * composite_perspective to canonical coordinates, and from there through the window-to-viewport
 * maps to pixels. Further tests cover the edges: a two-sided volume, a PRP on a window plane,
 * extents that vanish or overflow, and results that do not fit a pixel.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "failure_message.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "tests/core/test_support.h"

namespace {

// The reference camera: at the origin looking along +z with +y up, PRP (0, 0, 1), the window
// -1 to 1 on every axis, and the viewport (63, 63)-(254, 254).
struct setup {
  // The default values let a case name only the fields it changes, for example {.vrp = {1, 2, 3}}.
  point vrp{0, 0, 0}, vpn{0, 0, 1}, vup{0, 1, 0}, prp{0, 0, 1};
  std::array<double, 6> window{-1, 1, -1, 1, -1, 1};
  // Left, top, right, bottom, with y growing downwards. The extent is 254 - 63 = 191 pixels, so
  // half of it is 95.5 and not a whole number.
  std::array<int, 4> viewport{63, 63, 254, 254};
};

// A camera built from a setup, with its viewport fields set as a rendering would set them.
struct test_camera : cl_camera {
  explicit test_camera(const setup& s)
      : cl_camera("test", "perspective", s.vrp, s.vpn, s.vup, s.prp, s.window, {0.1, 0.1, 0.4, 0.4},
                  nullptr) {
    // The pixel fields are set directly, so the expected pixels do not depend on a canvas, which
    // is null here, or on the fractional viewport passed above.
    viewportLeft = s.viewport[0];
    viewportTop = s.viewport[1];
    viewportRight = s.viewport[2];
    viewportBottom = s.viewport[3];
  }
};

// Supplies the last row 0 0 0 1, which the expected composites share, the perspective ones too:
// the divide by z happens later, in the pixel map.
matrix rows(std::array<double, 4> r0, std::array<double, 4> r1, std::array<double, 4> r2) {
  return {{r0, r1, r2, {0, 0, 0, 1}}};
}

hpoint h(double x, double y, double z) { return {x, y, z, 1}; }

using pixel = std::pair<int, int>;

// The perspective picture of a canonical point: divide by z, then map.
pixel perspective_pixel(const cl_camera& camera, const hpoint& p) {
  return canonical_pixel(camera, camera.pixel_viewport(), p);
}

TEST(ViewingParallel, ReferenceCameraMapsTheWindowOntoTheUnitCube) {
  const test_camera camera({});
  const matrix c = camera.composite_parallel();
  EXPECT_EQ(c, rows({0.5, 0, 0, 0.5}, {0, 0.5, 0, 0.5}, {0, 0, 0.5, 0.5}));
  const struct {
    hpoint world, canonical;
    pixel at;
  } cases[] = {{h(0, 0, 0), h(0.5, 0.5, 0.5), {158, 158}},
               {h(1, 1, 1), h(1, 1, 1), {254, 63}},
               {h(-1, -1, -1), h(0, 0, 0), {63, 254}},
               {h(2, 0, 0), h(1.5, 0.5, 0.5), {349, 158}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.world));
    const hpoint p = c * k.world;
    EXPECT_EQ(p, k.canonical);
    // The centre falls at 63 + 0.5 * 191 = 158.5, truncated to 158. The point with x = 1.5 gives
    // 63 + 286.5 = 349.5, so 349: the map does not clip to the viewport.
    EXPECT_EQ(camera.window2viewport_parallel(p.x, p.y), k.at);
  }
}

TEST(ViewingParallel, CameraVariants) {
  const struct {
    std::string name;
    setup camera;
    hpoint world, canonical;
  } cases[] = {
      {"moved VRP", {.vrp = {1, 2, 3}}, h(1, 2, 3), h(0.5, 0.5, 0.5)},
      {"shear, near point", {.prp = {0.5, 0, 1}}, h(0, 0, 1), h(0.25, 0.5, 1)},
      {"shear, far point", {.prp = {0.5, 0, 1}}, h(0, 0, -1), h(0.75, 0.5, 0)},
      {"no shear with pn 0, near", {.prp = {0.5, 0, 0}}, h(0, 0, 1), h(0.5, 0.5, 1)},
      {"no shear with pn 0, far", {.prp = {0.5, 0, 0}}, h(0, 0, -1), h(0.5, 0.5, 0)},
      {"VPN along x, on the VPN", {.vpn = {1, 0, 0}}, h(1, 0, 0), h(0.5, 0.5, 1)},
      {"VPN along x, view x is world -z", {.vpn = {1, 0, 0}}, h(0, 0, 1), h(0, 0.5, 0.5)},
      {"VPN along -z", {.vpn = {0, 0, -1}}, h(1, 0, 0), h(0, 0.5, 0.5)},
      {"window n from 0 to 4", {.window = {-1, 1, -1, 1, 0, 4}}, h(0, 0, 1), h(0.5, 0.5, 0.25)},
  };
  // With the PRP at (0.5, 0, 1) the shear takes 0.5 * n off u: the near point n = 1 gets u = -0.5
  // and so (-0.5 + 1) / 2 = 0.25, the far point u = 0.5 and so 0.75. With the VPN along x, u is
  // VUP x VPN = -z, which sends world z = 1 to the left side, 0.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    expect_near(test_camera(k.camera).composite_parallel() * k.world, k.canonical);
  }
}

// The columns show the turned axes: for VPN (1, 0, 0), u comes from -z and n from x; for VPN (0,
// 0, -1), u comes from -x and n from -z, while v stays y.
TEST(ViewingParallel, TurnedVpnMatrices) {
  expect_near(test_camera({.vpn = {1, 0, 0}}).composite_parallel(),
              rows({0, 0, -0.5, 0.5}, {0, 0.5, 0, 0.5}, {0.5, 0, 0, 0.5}));
  expect_near(test_camera({.vpn = {0, 0, -1}}).composite_parallel(),
              rows({-0.5, 0, 0, 0.5}, {0, 0.5, 0, 0.5}, {0, 0, -0.5, 0.5}));
}

TEST(ViewingParallel, SwappedWindowBoundsGiveTheSameComposite) {
  for (const point prp : {point{0, 0, 1}, point{0.3, -0.7, 2}}) {
    SCOPED_TRACE(testing::PrintToString(prp));
    const matrix straight =
        test_camera({.prp = prp, .window = {-1, 1, -2, 1, -1, 3}}).composite_parallel();
    // The comparison is exact, so the order of the bounds may not even change the rounding. The
    // window centre is at v = -0.5, so both PRPs also bring in a shear.
    EXPECT_EQ(test_camera({.prp = prp, .window = {1, -1, 1, -2, 3, -1}}).composite_parallel(),
              straight);
  }
}

TEST(ViewingPerspective, BackPlaneScaleAndZmin) {
  const struct {
    std::string name;
    setup camera;
    matrix c;
    double zmin;
  } cases[] = {
      {"PRP in front, back plane nmin",
       {.prp = {0, 0, 3}},
       rows({-0.75, 0, 0, 0}, {0, -0.75, 0, 0}, {0, 0, -0.25, 0.75}),
       0.5},
      {"PRP behind, back plane nmax",
       {.prp = {0, 0, -3}},
       rows({0.75, 0, 0, 0}, {0, 0.75, 0, 0}, {0, 0, 0.25, 0.75}),
       0.5},
      {"equal distances go to nmin",
       {.prp = {0, 0, 5}, .window = {-1, 1, -1, 1, 2, 2}},
       rows({-5.0 / 3, 0, 0, 0}, {0, -5.0 / 3, 0, 0}, {0, 0, -1.0 / 3, 5.0 / 3}),
       1},
      {"pn 0 projects onto the centre",
       {.prp = {0.3, 0.2, 0}, .window = {-1, 1, -1, 1, 1, 3}},
       rows({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1.0 / 3, 0}),
       1.0 / 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The back plane is the n plane farther from the PRP. For PRP n = 3 the distances are -1 - 3 =
    // -4 and 1 - 3 = -2, so z becomes (n - 3) / -4 and zmin is -2 / -4 = 0.5. The u and v scales
    // are the size of pn over the half window and the back distance, 3 / 1 / -4 = -0.75, and take
    // their sign from the back distance.
    const auto [c, zmin] = test_camera(k.camera).composite_perspective();
    expect_near(c, k.c);
    EXPECT_NEAR(zmin, k.zmin, 1e-15);
  }
}

TEST(ViewingPerspective, ReferencePointsAndPixels) {
  const test_camera front({.prp = {0, 0, 3}});
  const matrix c = front.composite_perspective().first;
  expect_near(c * h(0, 0, 0), h(0, 0, 0.75));
  EXPECT_EQ(perspective_pixel(front, c * h(0, 0, 0)), pixel(158, 158));
  // The front plane lands on zmin = 0.5 and the back plane on 1.
  EXPECT_NEAR((c * h(0, 0, 1)).z, 0.5, 1e-15);
  EXPECT_NEAR((c * h(0, 0, -1)).z, 1, 1e-15);
  // A volume on the negative n side of the PRP is seen turned by a half turn.
  expect_near(c * h(0.5, 0.5, 0), h(-0.375, -0.375, 0.75));
  // x / z is -0.375 / 0.75 = -0.5, so the pixel is 63 + 0.5 * 95.5 = 110.75 and 254 - 0.5 * 95.5 =
  // 206.25, both truncated.
  EXPECT_EQ(perspective_pixel(front, c * h(0.5, 0.5, 0)), pixel(110, 206));
  // The parallel picture of the same point is not turned, so its two pixel coordinates come out
  // exchanged.
  const hpoint parallel = front.composite_parallel() * h(0.5, 0.5, 0);
  EXPECT_EQ(front.window2viewport_parallel(parallel.x, parallel.y), pixel(206, 110));

  // Here the back distance is 1 + 3 = 4, which is positive, so the point keeps its side.
  const test_camera behind({.prp = {0, 0, -3}});
  const hpoint p = behind.composite_perspective().first * h(0.5, 0.5, 0);
  EXPECT_NEAR(p.x / p.z, 0.5, 1e-15);
  EXPECT_NEAR(p.y / p.z, 0.5, 1e-15);
  EXPECT_EQ(perspective_pixel(behind, p), pixel(206, 110));
}

TEST(ViewingPerspective, PyramidSidesGoToTheFrustumSides) {
  // A moved camera with a PRP off the centre of a window that is not centred.
  const setup s{.vrp = {1, -2, 0.5},
                .vpn = {1, 1, 2},
                .vup = {0, 0, 1},
                .prp = {0.4, -0.3, 4},
                .window = {-1, 2, -0.5, 1.5, -2, 1}};
  const auto [c, zmin] = test_camera(s).composite_perspective();
  EXPECT_NEAR(zmin, 0.5, 1e-15);  // front distance -3, back distance -6
  // View coordinates back to world: the view frame's rotation transposed, then VRP added.
  setup frame = s;
  // A PRP with pn 0 leaves out the shear, and a window from 0 to 1 on every axis leaves out the
  // shift and the scale. What remains of the composite is the move by -VRP and the rotation.
  frame.prp = {0, 0, 0};
  frame.window = {0, 1, 0, 1, 0, 1};
  const matrix to_view = test_camera(frame).composite_parallel();
  const auto world = [&](double u, double v, double n) {
    // The rotation's transpose is its inverse. With w = 0 the upper three components hold the
    // rotated vector alone; the fourth picks up a mix of the translation, so h() builds the point
    // afresh with w = 1.
    hpoint p = transpose(to_view) * hpoint{u, v, n, 0};
    return h(p.x + s.vrp.x, p.y + s.vrp.y, p.z + s.vrp.z);
  };
  // The pyramid runs from the PRP through the window's edges on the view plane n = 0. The back
  // distance is negative, so the picture is turned: umax goes to x = -z and vmin to y = z.
  const struct {
    std::string name;
    double u, v, n, x_over_z, y_over_z, z;
  } cases[] = {{"window corner umax vmin", 2, -0.5, 0, -1, 1, 4.0 / 6},
               {"window corner umin vmax", -1, 1.5, 0, 1, -1, 4.0 / 6},
               {"edge through umax vmin on the back plane", 2.8, -0.6, -2, -1, 1, 1},
               {"centre line on the front plane", 0.475, 0.3, 1, 0, 0, 0.5}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The back-plane point continues the line from the PRP (0.4, -0.3, 4) through (2, -0.5, 0): at
    // n = -2 it has gone 6 / 4 of the way, so u = 0.4 + 1.6 * 1.5 = 2.8 and v = -0.3 - 0.2 * 1.5 =
    // -0.6. Its z is (-2 - 4) / -6 = 1.
    const hpoint p = c * world(k.u, k.v, k.n);
    EXPECT_NEAR(p.z, k.z, 1e-12);
    EXPECT_NEAR(p.x / p.z, k.x_over_z, 1e-12);
    EXPECT_NEAR(p.y / p.z, k.y_over_z, 1e-12);
  }
}

// The second setup also has equal u bounds. It must still end in the fallback, so the two-sided
// check has to come before the division by the window's extent.
TEST(ViewingPerspective, TwoSidedVolumePrintsAndFallsBack) {
  for (const setup& s :
       {setup{.prp = {0, 0, 0.5}}, setup{.prp = {0, 0, 0.5}, .window = {1, 1, -1, 1, -1, 1}}}) {
    testing::internal::CaptureStdout();
    const auto [c, zmin] = test_camera(s).composite_perspective();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: two sided volume\n");
    EXPECT_EQ(c, identity_matrix());
    EXPECT_EQ(zmin, 0.5);
  }
}

TEST(ViewingPerspective, PrpOnAWindowPlanePasses) {
  testing::internal::CaptureStdout();
  const double zmin = test_camera({}).composite_perspective().second;  // PRP on n = nmax
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // This comparison accepts -0.0 as well, hence the separate look at the sign bit.
  EXPECT_EQ(zmin, 0.0);
  EXPECT_TRUE(std::signbit(zmin)) << "0 divided by the back distance -2 is a negative zero";
  EXPECT_EQ(test_camera({.prp = {0, 0, -1}}).composite_perspective().second, 0.0);
}

// Covers divisors that are zero and quotients that leave the range of double. A result such as 1 /
// 2e-310 is infinite and is reported as a division by zero too. In the cases with n bounds 0 and 0
// the parallel composite already fails on its zero n extent, so they tell the perspective one
// apart: 2e-250 * 1e-100 underflows to 0, whereas the same u extent with a back distance of -1
// stays usable.
TEST(ViewingFailure, ZeroExtentsFailWithDivisionByZero) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    std::string name;
    setup camera;
    bool parallel_fails, perspective_fails;
  } cases[] = {
      {"equal u bounds", {.window = {1, 1, -1, 1, -1, 1}}, true, true},
      {"equal v bounds", {.window = {-1, 1, 0.5, 0.5, -1, 1}}, true, true},
      {"equal n bounds", {.prp = {0, 0, 3}, .window = {-1, 1, -1, 1, 2, 2}}, true, false},
      {"both n planes through the PRP",
       {.prp = {0, 0, 2}, .window = {-1, 1, -1, 1, 2, 2}},
       true,
       true},
      {"a tiny u extent with a long back distance",
       {.prp = {0, 0, 1e-100}, .window = {-1e-250, 1e-250, -1, 1, -1, 0}},
       false,
       false},
      {"u extent times a tiny back distance underflows",
       {.prp = {0, 0, 1e-100}, .window = {-1e-250, 1e-250, -1, 1, 0, 0}},
       true,
       true},
      {"v extent times a tiny back distance underflows",
       {.prp = {0, 0, 1e-100}, .window = {-1, 1, -1e-250, 1e-250, 0, 0}},
       true,
       true},
      {"u scale overflows",
       {.prp = {0, 0, 1}, .window = {-1e-310, 1e-310, -1, 1, 0, 0}},
       true,
       true},
      {"n scale overflows", {.prp = {0, 0, 1e-310}, .window = {-1, 1, -1, 1, 0, 0}}, true, true},
      {"infinite PRP distance", {.prp = {0, 0, inf}, .window = {-1, 1, -1, 1, -1, 0}}, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const test_camera camera(k.camera);
    // A case that must not fail shows the message it failed with; one that must, what it said.
    const auto expect_failure = [](auto composite, bool fails) {
      const std::string message = test_support::failure_message([&] { composite(); });
      if (fails)
        EXPECT_NE(message.find("division by zero"), std::string::npos) << message;
      else
        EXPECT_EQ(message, test_support::no_failure);
    };
    expect_failure([&] { camera.composite_parallel(); }, k.parallel_fails);
    // The perspective composite divides by the back distance and not by the n extent, so equal n
    // bounds pass here unless both planes go through the PRP.
    expect_failure([&] { camera.composite_perspective(); }, k.perspective_fails);
  }
}

TEST(ViewingMap, ParallelAndPerspectivePixels) {
  const setup reference;
  const setup tiny{.viewport = {0, 0, 5, 5}};
  const setup negative{.viewport = {-10, -10, 11, 11}};
  const struct {
    std::string name;
    setup camera;
    bool perspective;
    double x, y;
    pixel at;
  } cases[] = {
      {"parallel lower left", reference, false, 0, 0, {63, 254}},
      {"parallel upper right", reference, false, 1, 1, {254, 63}},
      {"parallel centre", reference, false, 0.5, 0.5, {158, 158}},
      {"parallel quarter", reference, false, 0.25, 0.75, {110, 110}},
      {"perspective centre, half width 95.5", reference, true, 0, 0, {158, 158}},
      {"perspective upper right", reference, true, 1, 1, {254, 63}},
      {"perspective lower left", reference, true, -1, -1, {63, 254}},
      {"perspective half", reference, true, 0.5, 0.5, {206, 110}},
      {"perspective odd width", tiny, true, 0, 0, {2, 2}},
      {"parallel truncates towards zero", negative, false, 0.1, 0.9, {-7, -7}},
      {"perspective truncates towards zero", negative, true, -0.9, 0.9, {-8, -8}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const test_camera camera(k.camera);
    // The parallel map takes 0 to 1 across the viewport, the perspective map -1 to 1. For the
    // negative viewport, 21 pixels wide, x = 0.1 gives -10 + 2.1 = -7.9 and so -7, where rounding
    // down would give -8; the perspective x = -0.9 gives -10 + 0.1 * 10.5 = -8.95 and so -8.
    EXPECT_EQ(k.perspective ? camera.window2viewport_perspective(k.x, k.y)
                            : camera.window2viewport_parallel(k.x, k.y),
              k.at);
  }
}

// Converting a double outside the range of int is undefined in C++, so the maps have to throw a
// failure before the conversion.
TEST(ViewingMap, RefusesWhatCannotBeAPixel) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const test_camera camera({.viewport = {0, 0, 1, 1}});
  // With this viewport the parallel map's pixel x is x itself truncated, and the perspective
  // map's is (1 + x) / 2 truncated.
  EXPECT_EQ(camera.window2viewport_parallel(2147483647.9, 0).first, 2147483647);
  // The limit applies to the truncated value: -2147483648.9 still becomes the smallest int, and
  // only -2147483649 is refused.
  EXPECT_EQ(camera.window2viewport_parallel(-2147483648.9, 0).first, -2147483648);
  EXPECT_EQ(camera.window2viewport_perspective(4294967294, 0).first, 2147483647);
  EXPECT_THROW(camera.window2viewport_parallel(2147483648.0, 0), failure);
  EXPECT_THROW(camera.window2viewport_parallel(-2147483649.0, 0), failure);
  // (1 + 4294967295) / 2 is 2147483648, one more than the largest int; the accepted value above
  // gives 2147483647.5.
  EXPECT_THROW(camera.window2viewport_perspective(4294967295, 0), failure);
  // y is flipped, so a large negative y leaves the range at the upper end: 1 - (1 - 4294967296) /
  // 2 = 2147483648.5.
  EXPECT_THROW(camera.window2viewport_perspective(0, -4294967296), failure);
  const struct {
    std::string name;
    double x, y;
  } bad[] = {{"nan x", nan, 0},
             {"nan y", 0, nan},
             {"infinite x", inf, 0},
             {"minus infinite y", 0, -inf},
             {"huge", 1e300, 1e300}};
  for (const auto& k : bad) {
    SCOPED_TRACE(k.name);
    // A NaN compares false with both limits, so a range check must ask whether the value is
    // inside, not whether it is outside. The bad value sits in x or in y by turns, so both
    // coordinates need the check.
    EXPECT_THROW(camera.window2viewport_parallel(k.x, k.y), failure);
    EXPECT_THROW(camera.window2viewport_perspective(k.x, k.y), failure);
  }
}

}  // namespace

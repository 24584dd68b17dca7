#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphic_05/geometry/view_volume.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/world/view_volume_layer.h"
#include "test_support.h"
#include "world_fixture.h"

namespace {

struct camera_case {
  const char* name;
  const char* record;  // the lines after "c" and "i"
};

// A parallel, an oblique parallel and perspective cameras with either orientation and a shear.
const camera_case volume_cameras[] = {
    {"parallel", "w -2 2 -1 1 -3 3\n"},
    {"oblique parallel", "r 1 2 3\nn 1 0.5 1\nu 0 1 0\np 1.5 -0.5 2\nw -1 2 -2 1 0 3\n"},
    {"perspective, volume behind the PRP", "t perspective\np 0 0 4\nw -2 2 -2 2 -2 2\n"},
    {"perspective, volume in front of the PRP", "t perspective\np 0 0 -3\n"},
    {"oblique perspective",
     "t perspective\nr -1 0 2\nn 0 1 1\nu 1 0 0\np 0.7 -0.4 5\n"
     "w -1 3 -2 2 -1 2\n"},
    {"reversed window bounds", "t perspective\np 0.2 0.1 6\nw 1 -1 2 -2 1 -1\n"},
};

std::string one_camera(const char* record) {
  return std::string("c\ni A\ns 0.1 0.2 0.7 0.9\n") + record;
}

// The canonical point's pixel in the camera's own viewport.
std::pair<int, int> own_pixel(const cl_camera& camera, const point& world, double* zmin_out) {
  const camera_pipeline pipeline = camera.pipeline().value();
  *zmin_out = pipeline.zmin();
  return canonical_pixel(camera, camera.pixel_viewport(),
                         pipeline.composite() * hpoint{world.x, world.y, world.z, 1});
}

TEST(ViewVolume, FrontAndBackCornersMapToTheOwnViewportCorners) {
  for (const camera_case& c : volume_cameras) {
    SCOPED_TRACE(c.name);
    world_on_canvas w(one_camera(c.record));
    const cl_camera& camera = *w.world.cameras[0];
    const std::vector<world_segment> volume = view_volume_segments(camera);
    const bool perspective = camera.projection_type.perspective();
    ASSERT_EQ(volume.size(), perspective ? 18u : 15u);
    // corner k of a face: left-bottom, right-bottom, right-top, left-top of the viewport
    const int corner_x[] = {camera.viewportLeft, camera.viewportRight, camera.viewportRight,
                            camera.viewportLeft};
    const int corner_y[] = {camera.viewportBottom, camera.viewportBottom, camera.viewportTop,
                            camera.viewportTop};
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      for (const point& corner : {volume[k].a, volume[4 + k].a}) {
        double zmin = 0;
        const auto [x, y] = own_pixel(camera, corner, &zmin);
        EXPECT_LE(std::abs(x - corner_x[k]), 1) << x;
        EXPECT_LE(std::abs(y - corner_y[k]), 1) << y;
      }
      // the joining edge runs from corner k of the front face to corner k of the back face
      expect_near(volume[8 + k].a, volume[k].a);
      expect_near(volume[8 + k].b, volume[4 + k].a);
      expect_near(volume[k].b, volume[(k + 1) % 4].a);
    }
  }
}

// Corners worked out by hand from the window, the PRP and the planes nmin and nmax.
TEST(ViewVolume, WorldCornersShowTheShearAndThePyramid) {
  const auto sorted_corners = [](const std::vector<world_segment>& v) {
    std::vector<std::array<double, 3>> corners;
    for (std::size_t k = 0; k < 8; ++k) corners.push_back({v[k].a.x, v[k].a.y, v[k].a.z});
    for (auto& p : corners)
      for (double& x : p) x = std::round(x * 1e9) / 1e9 + 0.0;
    std::sort(corners.begin(), corners.end());
    return corners;
  };
  struct hand_case {
    const char* name;
    const char* record;
    std::vector<std::array<double, 3>> corners;
  } cases[] = {
      // direction of projection from the PRP (1, 0, 1) to the window centre: (-1, 0, -1)
      {"oblique parallel",
       "p 1 0 1\n",
       {{-2, -1, -1},
        {-2, 1, -1},
        {0, -1, -1},
        {0, 1, -1},
        {0, -1, 1},
        {0, 1, 1},
        {2, -1, 1},
        {2, 1, 1}}},
      // sides through the PRP (0, 0, 4) and the window's edges on the view plane
      {"perspective",
       "t perspective\np 0 0 4\n",
       {{-1.25, -1.25, -1},
        {-1.25, 1.25, -1},
        {-0.75, -0.75, 1},
        {-0.75, 0.75, 1},
        {0.75, -0.75, 1},
        {0.75, 0.75, 1},
        {1.25, -1.25, -1},
        {1.25, 1.25, -1}}},
      // VRP (0, 0, 5) and VPN along -z: view n runs along world -z
      {"moved and turned",
       "r 0 0 5\nn 0 0 -1\np 0.5 1 1\nw 0 1 0 2 1 2\n",
       {{-1, 0, 3},
        {-1, 0, 4},
        {-1, 2, 3},
        {-1, 2, 4},
        {0, 0, 3},
        {0, 0, 4},
        {0, 2, 3},
        {0, 2, 4}}},
  };
  for (const hand_case& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w(one_camera(c.record));
    std::vector<std::array<double, 3>> expected = c.corners;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted_corners(view_volume_segments(*w.world.cameras[0])), expected);
  }
}

TEST(ViewVolume, CrossesMarkTheVrpAndTheCentreOfProjection) {
  world_on_canvas w(one_camera("t perspective\nr 1 2 3\np 0.5 0 4\n"));
  const std::vector<world_segment> v = view_volume_segments(*w.world.cameras[0]);
  ASSERT_EQ(v.size(), 18u);
  const point centres[] = {{1, 2, 3}, {1.5, 2, 7}};  // the VRP, then the PRP in world terms
  for (std::size_t cross = 0; cross < 2; ++cross)
    for (std::size_t arm = 0; arm < 3; ++arm) {
      const world_segment& s = v[12 + 3 * cross + arm];
      expect_near(point{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2, (s.a.z + s.b.z) / 2},
                  centres[cross], 1e-9);
      const double length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y, s.b.z - s.a.z);
      EXPECT_GT(length, 0);
      EXPECT_LT(length, 1);  // short beside a volume several units across
    }
}

TEST(ViewVolume, NoVolumeAndNoMessage) {
  const camera_case cases[] = {
      {"two-sided", "t perspective\np 0 0 0.5\n"},
      {"zmin zero", "t perspective\n"},  // PRP on the front plane
      {"PRP on the plane nmin", "t perspective\np 0 0 -1\n"},
      {"PRP in the view plane: cannot be inverted",
       "t perspective\np 0.3 0.2 0\nw -1 1 -1 1 1 3\n"},
      {"equal u bounds", "w 1 1 -1 1 -1 1\n"},
      {"equal n bounds, parallel", "w -1 1 -1 1 2 2\n"},
      {"planes through the PRP", "t perspective\np 0 0 2\nw -1 1 -1 1 2 2\n"},
  };
  for (const camera_case& c : cases) {
    SCOPED_TRACE(c.name);
    const camera_values v = parse_cameras(one_camera(c.record), "cameras.txt")[0];
    canvas_model canvas;
    cl_camera camera(v.camera_name, v.projection_type, v.vrp, v.vpn, v.vup, v.prp, v.w, v.s,
                     &canvas);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(view_volume_segments(camera).empty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST(ViewVolume, AffineInverse) {
  world_on_canvas w(one_camera(volume_cameras[1].record));
  const matrix c = w.world.cameras[0]->composite_parallel();
  const std::optional<matrix> inverse = inverse_affine(c);
  ASSERT_TRUE(inverse);
  expect_near(*inverse * c, identity_matrix(), 1e-12);
  expect_near(c * *inverse, identity_matrix(), 1e-12);
  EXPECT_FALSE(inverse_affine(scaling_matrix(1, 0, 1)));
  EXPECT_FALSE(inverse_affine(scaling_matrix(1, std::nan(""), 1)));
}

}  // namespace

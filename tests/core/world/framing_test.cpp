// Frame Scene and Reset Cameras: every vertex inside every camera's volume and viewport, the
// scene filling the viewport, the camera's direction, projection, viewport and volume shape
// kept, and the pictures given back pixel for pixel; the camera under a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "failure_message.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/framing.h"
#include "test_support.h"
#include "world/framed_world.h"

namespace {

struct pixel_box {
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  void add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
};

// Each vertex goes into the camera's canonical volume and then to a pixel of its viewport;
// returns the pixel box of the vertices.
pixel_box expect_every_vertex_inside(const cl_camera& c, const vertex_matrix& vertices) {
  pixel_box box;
  const bool perspective = c.projection_type.perspective();
  const camera_pipeline pipeline = c.pipeline().value();
  const double zmin = pipeline.zmin();
  for (const hpoint& v : vertices.columns) {
    const hpoint p = pipeline.composite() * v;
    if (perspective) {
      EXPECT_TRUE(p.z >= zmin && p.z <= 1 && std::abs(p.x) <= p.z && std::abs(p.y) <= p.z)
          << "outside the frustum: " << test_support::show(p);
    } else {
      EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 0 && p.z <= 1)
          << "outside the unit cube: " << test_support::show(p);
    }
    const std::pair<int, int> pixel = canonical_pixel(c, c.pixel_viewport(), p);
    EXPECT_TRUE(pixel.first >= c.viewportLeft && pixel.first <= c.viewportRight &&
                pixel.second >= c.viewportTop && pixel.second <= c.viewportBottom)
        << "pixel " << pixel.first << ", " << pixel.second;
    box.add(pixel.first, pixel.second);
  }
  return box;
}

bool every_line_shown(const cl_camera& c) {
  for (const item_handle line : c.line_handles)
    if (c.canvas->view(line).state != item_state::normal) return false;
  return !c.line_handles.empty();
}

// The shape of the volume: the window's proportions, the direction of projection (the
// shear) and, in perspective, the field of view.
std::array<double, 4> shape_of(const cl_camera& c) {
  const double width = c.umax() - c.umin(), height = c.vmax() - c.vmin();
  const double cu = (c.umin() + c.umax()) / 2, cv = (c.vmin() + c.vmax()) / 2;
  return {width / height, (cu - c.prp.x) / c.prp.z, (cv - c.prp.y) / c.prp.z,
          c.projection_type.perspective() ? width / std::abs(c.prp.z) : 0.0};
}

TEST(FrameScene, EveryVertexInsideEveryViewportAndTheSceneFillsIt) {
  struct scene_case {
    const char* name;
    std::string text;
    bool fills;  // a scene with an extent fills half the viewport's smaller side
  };
  const std::vector<scene_case> scenes{
      {"a cube 100 wide far away", box_scene({500, -300, 20}, {100, 100, 100}), true},
      {"a long thin rod", box_scene({-40, 7, 1200}, {300, 2, 2}), true},
      {"a flat plate facing the first camera", box_scene({3, 4, -50}, {6, 2, 0}), true},
      {"a tiny cube near the origin", box_scene({0.001, 0, 0}, {1e-4, 1e-4, 1e-4}), true},
      {"one point", "v 7 8 9\nf 1\n", false},
  };
  for (const scene_case& s : scenes) {
    SCOPED_TRACE(s.name);
    framed_world w;
    w.load(s.text);
    std::vector<camera_values> before;
    for (const auto& c : w.world.cameras) before.push_back(c->values());
    w.world.frame_scene();
    for (std::size_t k = 0; k < w.world.cameras.size(); ++k) {
      const cl_camera& c = *w.world.cameras[k];
      SCOPED_TRACE(c.camera_name);
      EXPECT_EQ(c.vpn, before[k].vpn);
      EXPECT_EQ(c.vup, before[k].vup);
      EXPECT_EQ(c.s, before[k].s);
      EXPECT_EQ(c.projection_type, before[k].projection_type);
      const cl_camera old(before[k].camera_name, before[k].projection_type, before[k].vrp,
                          before[k].vpn, before[k].vup, before[k].prp, before[k].w, before[k].s,
                          nullptr);
      const auto shape = shape_of(c), old_shape = shape_of(old);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(shape[i], old_shape[i], 1e-9) << "shape " << i;
      const pixel_box box = expect_every_vertex_inside(c, w.world.objects[0]->vertices());
      EXPECT_TRUE(every_line_shown(c));
      const int width = c.viewportRight - c.viewportLeft;
      const int height = c.viewportBottom - c.viewportTop;
      if (s.fills) {
        EXPECT_GE(2 * std::max(box.right - box.left, box.bottom - box.top),
                  std::min(width, height));
      }
    }
  }
}

TEST(FrameScene, FramingAgainChangesNothingThatShows) {
  framed_world w;
  w.load(box_scene({500, -300, 20}, {100, 60, 30}));
  w.world.frame_scene();
  const auto once = picture(w.canvas);
  w.world.frame_scene();
  EXPECT_EQ(picture(w.canvas), once);
}

TEST(FrameScene, NothingToFrameFailsAndLeavesTheCameras) {
  struct empty_case {
    const char* name;
    const char* text;
  };
  for (const empty_case& e : {empty_case{"no scene", nullptr}, empty_case{"no vertices", "n 2\n"},
                              empty_case{"only vertices beyond the reals", "v inf 0 0\nf 1\n"}}) {
    SCOPED_TRACE(e.name);
    framed_world w;
    if (e.text) w.load(e.text);
    const auto before = picture(w.canvas);
    const camera_values values = w.world.cameras[0]->values();
    EXPECT_PRED2(test_support::contains,
                 test_support::failure_message([&] { w.world.frame_scene(); }), "nothing to frame");
    EXPECT_EQ(picture(w.canvas), before);
    EXPECT_EQ(w.world.cameras[0]->values().vrp, values.vrp);
  }
}

// A camera whose volume has no shape to keep is named and left; the others are framed.
TEST(FrameScene, ACameraWithoutAShapeIsNamedAndLeftAsItWas) {
  testing::internal::CaptureStdout();  // the two-sided camera says so at every picture
  framed_world w(
      "c\ni two sided\nt perspective\np 0 0 0.5\ns 0 0 0.5 0.5\n"
      "c\ni fine\nt parallel\ns 0.5 0 1 0.5\n");
  w.world.load_file(w.scene("cube.txt", box_scene({500, -300, 20}, {100, 100, 100})));
  const camera_values two_sided = w.world.cameras[0]->values();
  const std::string what = test_support::failure_message([&] { w.world.frame_scene(); });
  EXPECT_PRED2(test_support::contains, what, "camera 'two sided' cannot be framed");
  EXPECT_FALSE(test_support::contains(what, "'fine'")) << what;
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(w.world.cameras[0]->values().vrp, two_sided.vrp);
  EXPECT_EQ(w.world.cameras[0]->values().w, two_sided.w);
  expect_every_vertex_inside(*w.world.cameras[1], w.world.objects[0]->vertices());
}

// One rule far from the origin, where rounding decides: a camera takes its framing only when
// the scene, drawn by the framed camera, lands inside its viewport; every other camera stays
// as it was and is named in the report.
TEST(FrameScene, FarFromTheOriginACameraTakesAFramingOnlyIfTheSceneLandsInIt) {
  for (const double x : {1e14, 1e15, 1e16, 1e100, 1e200}) {
    SCOPED_TRACE(x);
    framed_world w;
    std::ostringstream text;
    text.precision(17);
    text << "v " << x << " 0 0\nv " << x << " 1 0\nv " << x << " 0 1\nf 1 2 3\n";
    w.load(text.str());
    std::vector<camera_values> before;
    for (const auto& c : w.world.cameras) before.push_back(c->values());
    const std::string report = test_support::failure_message([&] { w.world.frame_scene(); });
    int framed = 0;
    for (std::size_t k = 0; k < w.world.cameras.size(); ++k) {
      const cl_camera& c = *w.world.cameras[k];
      SCOPED_TRACE(c.camera_name);
      if (test_support::contains(report, "camera '" + c.camera_name + "' cannot be framed")) {
        EXPECT_EQ(c.values(), before[k]);
        continue;
      }
      ++framed;
      expect_every_vertex_inside(c, w.world.objects[0]->vertices());
      EXPECT_TRUE(every_line_shown(c));
    }
    if (x <= 1e14) EXPECT_EQ(framed, 4) << report;
    if (framed == 4) EXPECT_EQ(report, "no failure");
  }
}

// A scene too large for doubles never leaves a non-finite value in a camera.
TEST(FrameScene, NonFiniteResultsNeverReachACamera) {
  for (const double far : {1e300, 1.5e308}) {
    SCOPED_TRACE(far);
    framed_world w;
    std::ostringstream text;
    text << "v " << -far << " 0 0\nv " << far << " 1 1\nv 0 " << far << " 0\nf 1 2 3\n";
    w.load(text.str());
    try {
      w.world.frame_scene();
    } catch (const failure&) {}
    for (const auto& c : w.world.cameras) {
      const camera_values v = c->values();
      for (const double x : {v.vrp.x, v.vrp.y, v.vrp.z, v.prp.x, v.prp.y, v.prp.z})
        EXPECT_TRUE(std::isfinite(x)) << c->camera_name;
      for (const double x : v.w) EXPECT_TRUE(std::isfinite(x)) << c->camera_name;
    }
  }
}

TEST(ResetCameras, GivesBackTheStartUpPicturePixelForPixel) {
  framed_world w;
  w.load(box_scene({0.2, -0.1, 0.3}, {1, 1.5, 0.5}));
  const auto start_up = picture(w.canvas);
  w.world.frame_scene();
  w.world.cameras[2]->w[0] *= 2;
  w.world.cameras[1]->vrp = {5, 6, 7};
  w.world.cameras[0]->prp.z = 2;
  w.world.take_pictures();
  ASSERT_NE(picture(w.canvas), start_up);
  w.world.reset_cameras();
  EXPECT_EQ(picture(w.canvas), start_up);
}

TEST(CameraAtPixel, FindsTheTopmostViewportUnderThePointer) {
  framed_world w(
      "c\ni A\ns 0 0 0.5 0.5\n"
      "c\ni B\ns 0.25 0.25 0.75 0.75\n");
  struct at_case {
    int x, y;
    const char* camera;
  };
  // the viewports at 640 x 640: A (0, 0)-(318, 318), B (159, 159)-(477, 477)
  for (const at_case& a :
       {at_case{10, 10, "A"}, at_case{318, 10, "A"}, at_case{200, 200, "B"}, at_case{477, 477, "B"},
        at_case{478, 478, nullptr}, at_case{600, 20, nullptr}}) {
    SCOPED_TRACE(std::to_string(a.x) + ", " + std::to_string(a.y));
    const cl_camera* c = camera_at_pixel(w.world.cameras, a.x, a.y);
    if (!a.camera) {
      EXPECT_EQ(c, nullptr);
    } else {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->camera_name, a.camera);
    }
  }
}

TEST(SceneExtent, BoxOfTheFiniteVertices) {
  framed_world w;
  EXPECT_FALSE(scene_extent(w.world.objects));
  w.load("v 1 2 3\nv -1 5 0.5\nv nan 0 0\nv 0 0 inf\nf 1 2\n");
  const std::optional<extent_box> box = scene_extent(w.world.objects);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->low, (point{-1, 2, 0.5}));
  EXPECT_EQ(box->high, (point{1, 5, 3}));
}

TEST(SceneExtent, AnyLineInViewTellsAPictureWithLinesFromOneWithout) {
  framed_world w;
  EXPECT_FALSE(any_line_in_view(w.world.cameras));
  w.load(box_scene({500, -300, 20}, {100, 100, 100}));
  EXPECT_FALSE(any_line_in_view(w.world.cameras));
  w.world.frame_scene();
  EXPECT_TRUE(any_line_in_view(w.world.cameras));
  // hiding hidden lines, the cameras show pieces in place of their pools' lines
  show_hidden_lines(w.world, true);
  EXPECT_TRUE(any_line_in_view(w.world.cameras));
  w.load(box_scene({-500, 300, 20}, {100, 100, 100}));
  EXPECT_FALSE(any_line_in_view(w.world.cameras));
}

}  // namespace

namespace {

// The question the load report asks of every camera's pool, in a run and in single lines.
TEST(CanvasLines, AnyLineInStateReadsARunAndSingleLinesAlike) {
  canvas_model canvas;
  const line_range run = canvas.create_lines(5, item_state::hidden, {});
  EXPECT_FALSE(canvas.any_line_in_state(run, item_state::normal));
  EXPECT_TRUE(canvas.any_line_in_state(run, item_state::hidden));
  canvas.set_state(run[3], item_state::normal);
  EXPECT_TRUE(canvas.any_line_in_state(run, item_state::normal));
  EXPECT_FALSE(canvas.any_line_in_state({run.first, 3}, item_state::normal));  // a part of it
  EXPECT_TRUE(canvas.any_line_in_state({run[3], 2}, item_state::normal));
  canvas.delete_item(run[3]);
  EXPECT_FALSE(canvas.any_line_in_state(run, item_state::normal));

  const item_handle a = canvas.create_line(0, 0, 5, 5, item_state::hidden);
  const item_handle b = canvas.create_line(0, 0, 5, 5, item_state::normal);
  ASSERT_EQ(b, a + 1);
  EXPECT_TRUE(canvas.any_line_in_state({a, 2}, item_state::normal));
  EXPECT_FALSE(canvas.any_line_in_state({a, 1}, item_state::normal));
  EXPECT_FALSE(canvas.any_line_in_state({}, item_state::normal));
}

}  // namespace

namespace {

// Framing's passes over the vertices, shared among any number of threads, give every camera
// the values one thread gives, bit for bit: a scene of many parts whose extremes repeat, with
// signed zeros among them (the first of equal values counts) and vertices that are not finite.
TEST(FrameScene, EveryThreadCountFramesEveryCameraAlike) {
  std::ostringstream text;
  text.precision(17);
  for (int k = 0; k < 300000; ++k) {
    const double x = k % 7 == 0 ? (k % 2 ? 0.0 : -0.0) : std::sin(k) * 3;
    const double y = k % 1000 == 0 ? 2.5 : std::cos(k * 0.7) * 2;
    text << "v " << x << ' ' << y << ' ' << (k % 5 == 0 ? -0.0 : std::sin(k * 0.3)) << '\n';
  }
  text << "v inf 0 0\nv 0 nan 0\nf 1 2 3\n";
  std::vector<std::string> framed;  // as Save Cameras writes them: -0.0 apart from 0.0
  for (const std::size_t threads : {1, 2, 3, 8}) {
    world_on_canvas w(four_cameras, threads);
    w.world.load_file(w.scene("many.txt", text.str()));
    w.world.frame_scene();
    framed.push_back(format_cameras(values_of(w.world.cameras)));
    // a scene flat in x: its box's x ends are its first zero, -0.0, however the parts join
    std::string flat;
    for (int k = 0; k < 200000; ++k)
      flat += (k == 0 ? "v -0.0 " : "v 0.0 ") + std::to_string(k) + " 1\n";
    w.world.load_file(w.scene("flat.txt", flat));
    const auto box = scene_extent(w.world.objects, w.world.workers.get());
    ASSERT_TRUE(box);
    EXPECT_TRUE(std::signbit(box->low.x) && std::signbit(box->high.x)) << threads;
    EXPECT_EQ(box->high.y, 199999.0);
  }
  for (std::size_t k = 1; k < framed.size(); ++k) EXPECT_EQ(framed[k], framed[0]) << k;
}

}  // namespace

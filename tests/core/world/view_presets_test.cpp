// The view presets and the projection switch: a preset is what a hand-written camera file with
// the preset's VPN and VUP gives after Frame Scene; the switch keeps the scene's centre where it
// shows and as large, the picture the same way up.
#include "graphic_05/world/view_presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/console.h"
#include "test_support.h"
#include "world/framed_world.h"

namespace {

// A camera-file record of the camera with its VPN and VUP as a person would write them.
std::string camera_text(const camera_values& c, const std::string& vpn, const std::string& vup) {
  const auto real = [](double v) { return format_real(v); };
  return "c\ni " + c.camera_name + "\nt " + c.projection_type.word() + "\nr " + real(c.vrp.x) +
         ' ' + real(c.vrp.y) + ' ' + real(c.vrp.z) + "\nn " + vpn + "\nu " + vup + "\np " +
         real(c.prp.x) + ' ' + real(c.prp.y) + ' ' + real(c.prp.z) + "\nw " + real(c.w[0]) + ' ' +
         real(c.w[1]) + ' ' + real(c.w[2]) + ' ' + real(c.w[3]) + ' ' + real(c.w[4]) + ' ' +
         real(c.w[5]) + "\ns " + real(c.s[0]) + ' ' + real(c.s[1]) + ' ' + real(c.s[2]) + ' ' +
         real(c.s[3]) + '\n';
}

const std::string scene = box_scene({3, -2, 1}, {2, 1.5, 1});

struct preset_case {
  view_preset preset;
  const char* vpn;
  const char* vup;  // empty: the camera's own
};

// The four kinds of camera, each given each preset, against a camera file written by hand with
// those vectors and framed by Frame Scene: the same values bit for bit.
TEST(ViewPresets, EachIsTheHandWrittenCameraFramed) {
  const std::vector<preset_case> cases{{view_preset::front, "0 0 1", "0 1 0"},
                                       {view_preset::right, "1 0 0", "0 1 0"},
                                       {view_preset::top, "0 1 0", "0 0 -1"},
                                       {view_preset::iso, "1 1 1", "0 1 0"}};
  for (const preset_case& p : cases) {
    SCOPED_TRACE(p.vpn);
    framed_world w;
    w.load(scene);
    for (const auto& camera : w.world.cameras) {
      SCOPED_TRACE(camera->camera_name);
      const std::string text = camera_text(camera->values(), p.vpn, p.vup);
      show_preset_view(*camera, w.world.objects, p.preset);
      framed_world by_hand(text);
      by_hand.load(scene);
      by_hand.world.frame_scene();
      EXPECT_TRUE(camera->values() == by_hand.world.cameras[0]->values())
          << format_cameras({camera->values()}) << " against\n"
          << format_cameras({by_hand.world.cameras[0]->values()});
    }
  }
}

// 9 looks from the other side: the VPN negated without a -0, the VUP kept; twice is the VPN back.
TEST(ViewPresets, TheOppositeSideNegatesTheVpnAndKeepsTheVup) {
  framed_world w;
  w.load(scene);
  for (const auto& camera : w.world.cameras) {
    SCOPED_TRACE(camera->camera_name);
    const camera_values before = camera->values();
    show_preset_view(*camera, w.world.objects, view_preset::opposite);
    EXPECT_EQ(camera->vpn, (point{0.0 - before.vpn.x, 0.0 - before.vpn.y, 0.0 - before.vpn.z}));
    EXPECT_FALSE(std::signbit(w.world.cameras[0]->vpn.x));
    EXPECT_TRUE(camera->vup == before.vup);
    show_preset_view(*camera, w.world.objects, view_preset::opposite);
    EXPECT_TRUE(camera->vpn == before.vpn);
  }
}

// Without a vertex a preset turns the camera and leaves everything else.
TEST(ViewPresets, WithoutAVertexOnlyTheDirectionChanges) {
  framed_world w;
  cl_camera& c = *w.world.cameras[2];
  camera_values expected = c.values();
  expected.vpn = {0, 1, 0};
  expected.vup = {0, 0, -1};
  show_preset_view(c, w.world.objects, view_preset::top);
  EXPECT_TRUE(c.values() == expected);
}

TEST(ViewPresets, ACameraThatCannotBeFramedStaysAsItWas) {
  testing::internal::CaptureStdout();  // the two-sided camera says so at every picture
  framed_world w("c\ni two sided\nt perspective\np 0 0 0.5\ns 0 0 0.5 0.5\n");
  testing::internal::GetCapturedStdout();
  w.load(scene);
  cl_camera& c = *w.world.cameras[0];
  const camera_values before = c.values();
  EXPECT_PRED2(test_support::contains, test_support::failure_message([&] {
                 show_preset_view(c, w.world.objects, view_preset::front);
               }),
               "camera 'two sided' cannot be framed");
  EXPECT_TRUE(c.values() == before);
}

struct real_pixel {
  double x, y;
};

real_pixel pixel_of(const camera_values& c, const viewport_pixels& vp, const point& p) {
  const hpoint q = camera_pipeline::of(c, vp).value().composite() * hpoint{p.x, p.y, p.z, 1};
  if (c.projection_type.perspective())
    return {vp.perspective_x(q.x / q.z), vp.perspective_y(q.y / q.z)};
  return {vp.parallel_x(q.x), vp.parallel_y(q.y)};
}

// 5 switches each kind of camera to the other projection and back. The scene's centre shows
// where it showed, and points beside it too, so it keeps its size and the picture its way up.
TEST(ProjectionSwitch, TheCentreKeepsItsPlaceAndItsSize) {
  framed_world w;
  w.load(scene);
  w.world.frame_scene();
  const point centre{3, -2, 1};
  for (const auto& camera : w.world.cameras) {
    cl_camera& c = *camera;
    SCOPED_TRACE(c.camera_name);
    const viewport_pixels vp = c.pixel_viewport();
    const camera_values before = c.values();
    // points beside the centre in the plane through it across the VPN, where the new view
    // plane lies, so that either projection shows them alike
    const point u = cross(before.vup, before.vpn), v = cross(before.vpn, u);
    const double lu = std::hypot(u.x, u.y, u.z), lv = std::hypot(v.x, v.y, v.z);
    std::vector<point> beside{centre};
    for (const double k : {-0.05, 0.05}) {
      beside.push_back({centre.x + k * u.x / lu, centre.y + k * u.y / lu, centre.z + k * u.z / lu});
      beside.push_back({centre.x + k * v.x / lv, centre.y + k * v.y / lv, centre.z + k * v.z / lv});
    }
    std::vector<real_pixel> shown;
    for (const point& p : beside) shown.push_back(pixel_of(before, vp, p));
    for (const char* projection : {"other", "first"}) {
      SCOPED_TRACE(projection);
      switch_projection(c, w.world.objects);
      const camera_values& now = c.values();
      const bool switched = std::string(projection) == "other";
      EXPECT_EQ(now.projection_type.perspective(),
                switched != before.projection_type.perspective());
      EXPECT_TRUE(now.vpn == before.vpn);
      for (std::size_t k = 0; k < beside.size(); ++k) {
        const real_pixel got = pixel_of(now, vp, beside[k]);
        EXPECT_NEAR(got.x, shown[k].x, 1e-6) << k;
        EXPECT_NEAR(got.y, shown[k].y, 1e-6) << k;
      }
    }
    EXPECT_EQ(c.projection_type, before.projection_type);
  }
}

// The switch writes the type word that a camera file then holds.
TEST(ProjectionSwitch, TheTypeWordIsWhatSaveCamerasWrites) {
  framed_world w;
  w.load(scene);
  cl_camera& c = *w.world.cameras[0];
  switch_projection(c, w.world.objects);
  EXPECT_EQ(c.projection_type.word(), "perspective");
  EXPECT_PRED2(test_support::contains, format_cameras({c.values()}), "t perspective\n");
  switch_projection(c, w.world.objects);
  EXPECT_EQ(c.projection_type.word(), "parallel");
}

}  // namespace

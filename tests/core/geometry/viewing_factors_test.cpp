/*
 * Checks that the list of named factors for a camera agrees with the composite matrix the pictures
 * are drawn with. Cameras are built as plain camera_values, split with camera_factors,
 * parallel_factors or perspective_factors, and multiplied back with composite_of. The product is
 * then compared with composite_parallel or composite_perspective byte for byte, not within a
 * tolerance. Captured standard output separates the factor functions, which stay silent, from
 * composite_perspective, which reports a two-sided volume.
 */
#include "graphic_05/geometry/viewing_factors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphic_05/geometry/viewing.h"
#include "tests/core/test_support.h"

namespace {

// Compares bytes, so 0.0 and -0.0 count as different although == calls them equal; a change in the
// order of multiplication that alters only the last bit also shows.
bool same_bits(const matrix& a, const matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The window w holds umin, umax, vmin, vmax, nmin, nmax in that order; bounds may be given
// reversed, as the second oblique camera does.
camera_values camera(projection_word type, point vrp, point vpn, point vup, point prp,
                     std::array<double, 6> w) {
  camera_values c;
  c.projection_type = std::move(type);
  c.vrp = vrp, c.vpn = vpn, c.vup = vup, c.prp = prp, c.w = w;
  return c;
}

// Keeps the order of the factors, so a comparison of names also checks their sequence.
std::vector<std::string> names_of(const viewing_factors& f) {
  std::vector<std::string> names;
  for (const viewing_factor& factor : f.factors) names.push_back(factor.name);
  return names;
}

// Cameras whose every factor is far from I: an oblique PRP, a VPN off every axis, a tilted VUP.
const struct {
  std::string name;
  camera_values camera;
} oblique_cameras[] = {
    {"parallel, oblique PRP", camera("parallel", {1, 2, 3}, {0.3, -0.4, 1}, {0.1, 1, 0.2},
                                     {0.7, -0.3, 2.5}, {-1.5, 2, -1, 0.5, -2, 1})},
    {"parallel, PRP in the view plane (no shear)",
     camera("parallel", {-1, 0, 4}, {1, 1, 1}, {0, 0, 1}, {0.2, 0.1, 0}, {1, -1, 1, -1, 1, -1})},
    {"perspective, volume behind the PRP",
     camera("perspective", {0.5, -2, 1}, {-0.2, 0.5, 1}, {0.3, 1, 0}, {0.4, -0.6, 6},
            {-2, 1.5, -1, 2, -3, 2})},
    {"perspective, volume in front of the PRP",
     camera("perspective", {0, 0, 0}, {0, 1, 0.1}, {0, 0, 1}, {-1, 0.5, -4}, {-1, 1, -2, 2, 1, 3})},
};

TEST(ViewingFactors, TheirProductIsTheCompositeBitForBit) {
  for (const auto& k : oblique_cameras) {
    SCOPED_TRACE(k.name);
    const viewing_factors f = camera_factors(k.camera);
    if (k.camera.projection_type.perspective()) {
      testing::internal::CaptureStdout();
      const auto [c, zmin] = composite_perspective(k.camera);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_TRUE(same_bits(composite_of(f.factors), c)) << test_support::show(c);
      EXPECT_EQ(std::memcmp(&f.zmin, &zmin, sizeof zmin), 0);
      // Matrix products do not commute: here T2 stands before Sh, while the parallel list has Sh
      // before T2.
      EXPECT_EQ(names_of(f), (std::vector<std::string>{"T1", "Ax", "Ay", "Az", "T2", "Sh", "S"}));
    } else {
      EXPECT_TRUE(same_bits(composite_of(f.factors), composite_parallel(k.camera)));
      EXPECT_EQ(names_of(f), (std::vector<std::string>{"T1", "Ax", "Ay", "Az", "Sh", "T2", "S"}));
    }
    EXPECT_FALSE(f.two_sided);
  }
}

TEST(ViewingFactors, EachFactorIsTheFormItNames) {
  const camera_values& c = oblique_cameras[0].camera;
  const viewing_factors f = parallel_factors(c);
  expect_near(f.factors[0].m, translation_matrix(-1, -2, -3), 0);
  // Sh makes the direction of projection, from the PRP to the window centre, parallel to z
  const hpoint prp{c.prp.x, c.prp.y, c.prp.z, 1}, centre{0.25, -0.25, 0, 1};
  // The centre is the middle of the window on n = 0: u is (-1.5 + 2) / 2 = 0.25 and v is (-1 +
  // 0.5) / 2 = -0.25. Equal x and y after Sh mean that the line through both points runs along z.
  const hpoint a = f.factors[4].m * prp, b = f.factors[4].m * centre;
  EXPECT_NEAR(a.x, b.x, 1e-15);
  EXPECT_NEAR(a.y, b.y, 1e-15);
  // T2 takes the lower window corner (-1.5, -1, -2) to the origin, and S then divides by the
  // extents 2 + 1.5, 0.5 + 1 and 1 + 2.
  expect_near(f.factors[5].m, translation_matrix(1.5, 1, 2), 0);
  expect_near(f.factors[6].m, scaling_matrix(1 / 3.5, 1 / 1.5, 1 / 3.0), 0);
  // The factor records the VRP as given, while its matrix holds the negated values.
  EXPECT_EQ(f.factors[0].from.front().name, "VRP");
  EXPECT_EQ(f.factors[0].from.front().values, (std::vector<double>{1, 2, 3}));
  // no shear when pn is 0, and the factor says so
  const viewing_factor sh = parallel_factors(oblique_cameras[1].camera).factors[4];
  // A shear along the direction of projection would need a division by pn, which is 0 for this
  // camera.
  EXPECT_EQ(sh.m, identity_matrix());
  EXPECT_NE(sh.form.find("no shear"), std::string::npos) << sh.form;
}

// The PRP has n = 0.5, strictly between nmin = -1 and nmax = 1, so the volume lies on both sides
// of it.
TEST(ViewingFactors, ATwoSidedVolumeIsTheFallbackItDrawsWith) {
  const camera_values c =
      camera("perspective", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0.3, 0, 0.5}, {-1, 1, -1, 1, -1, 1});
  testing::internal::CaptureStdout();
  const viewing_factors f = perspective_factors(c);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the fallback alone prints nothing";
  EXPECT_TRUE(f.two_sided);
  EXPECT_EQ(names_of(f), std::vector<std::string>{"I"});
  EXPECT_EQ(f.zmin, 0.5);
  // The first capture has to be ended before this one starts, as googletest allows one capture of
  // stdout at a time.
  testing::internal::CaptureStdout();
  const auto [composite, zmin] = composite_perspective(c);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: two sided volume\n");
  EXPECT_TRUE(same_bits(composite_of(f.factors), composite));
  EXPECT_EQ(zmin, f.zmin);
}

}  // namespace

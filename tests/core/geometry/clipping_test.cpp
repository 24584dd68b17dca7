#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "graphic_05/geometry/clipping.h"
#include "tests/core/test_support.h"

namespace {

hpoint h(double x, double y, double z) { return {x, y, z, 1}; }

struct clip_case {
  std::string name;
  hpoint p1, p2;
  std::optional<clipped_segment> expected;
};

void expect_clip(const std::optional<clipped_segment>& actual, const clip_case& c,
                 double tolerance) {
  ASSERT_EQ(actual.has_value(), c.expected.has_value())
      << (actual ? test_support::show(*actual) : "rejected");
  if (actual) expect_near(*actual, *c.expected, tolerance);
}

// How far p lies outside the volume; 0 inside or on it.
double outside_cube(double x, double y, double z) {
  return std::max({-x, x - 1, -y, y - 1, -z, z - 1, 0.0});
}
double outside_frustum(double x, double y, double z, double zmin) {
  return std::max({x - z, -z - x, y - z, -z - y, z - 1, zmin - z, 0.0});
}

// How far (x, y, z) lies from the line through a and b, measured per axis at the parameter t of
// its longest axis; with `within_segment`, t outside [0, 1] counts as distance too.
double off_line(const hpoint& a, const hpoint& b, double x, double y, double z,
                bool within_segment) {
  const double d[] = {b.x - a.x, b.y - a.y, b.z - a.z}, q[] = {x - a.x, y - a.y, z - a.z};
  const int k = static_cast<int>(
      std::max_element(d, d + 3, [](double l, double r) { return std::abs(l) < std::abs(r); }) - d);
  if (d[k] == 0) return std::max({std::abs(q[0]), std::abs(q[1]), std::abs(q[2])});
  const double t = q[k] / d[k];
  double off = within_segment ? std::max({-t, t - 1, 0.0}) : 0.0;
  for (int i = 0; i < 3; ++i) off = std::max(off, std::abs(q[i] - t * d[i]));
  return off;
}

TEST(ClipOutcode, ParallelBitsAndPairs) {
  const struct {
    double x, y, z;
    int code;
  } cases[] = {{1, 1, 1, 0},
               {0, 0, 0, 0},
               {1.5, -0.5, 2, RIGHT | BOTTOM | FAR},
               {-1, 2, -3, LEFT | TOP | NEAR},
               {0.5, 0.5, 1.0000001, FAR},
               {0.5, 1.5, 0.5, TOP},
               {std::nan(""), -1, 0.5, BOTTOM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(point{c.x, c.y, c.z}));
    EXPECT_EQ(assign_parallel_outcode(c.x, c.y, c.z), c.code);
  }
  EXPECT_EQ(RIGHT | BOTTOM | FAR, 38);
  EXPECT_EQ(LEFT | TOP | NEAR, 25);
}

TEST(ClipOutcode, PerspectiveBitsAndPairs) {
  const struct {
    double x, y, z;
    int code;
  } cases[] = {
      {0, 0, -1, RIGHT | TOP | NEAR},  // behind the centre: RIGHT wins over LEFT, TOP over BOTTOM
      {0.75, 0, 0.75, 0},
      {1, 0, 0.75, RIGHT},
      {0, 0, 0.5, 0},
      {0, 0, 0.49, NEAR},
      {0, 2, 1.5, TOP | FAR},
      {-0.8, -0.8, 0.75, LEFT | BOTTOM},
      {-2, -2, -1, LEFT | BOTTOM | NEAR},
      {std::nan(""), 0, 0.75, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(point{c.x, c.y, c.z}));
    EXPECT_EQ(assign_perspective_outcode(c.x, c.y, c.z, 0.5), c.code);
  }
  EXPECT_EQ(RIGHT | TOP | NEAR, 41);
}

TEST(ClipParallel, MovesEndpointOneFirstAndKeepsTheOrder) {
  const clipped_segment centre_right{0.5, 0.5, 0.5, 1, 0.5, 0.5};
  const clip_case cases[] = {
      {"endpoint 2 beyond RIGHT", h(0.5, 0.5, 0.5), h(1.5, 0.5, 0.5), centre_right},
      {"endpoint 1 beyond RIGHT", h(1.5, 0.5, 0.5), h(0.5, 0.5, 0.5),
       clipped_segment{1, 0.5, 0.5, 0.5, 0.5, 0.5}},
      {"both beyond RIGHT", h(1.5, 0.2, 0.2), h(2, 0.8, 0.8), std::nullopt},
      {"LEFT then RIGHT", h(-0.5, 0.5, 0.5), h(1.5, 0.5, 0.5),
       clipped_segment{0, 0.5, 0.5, 1, 0.5, 0.5}},
      {"LEFT then TOP rejects", h(-0.5, 0.8, 0.5), h(0.5, 2, 0.5), std::nullopt},
      {"NEAR then FAR", h(0.5, 0.5, -1), h(0.5, 0.5, 3), clipped_segment{0.5, 0.5, 0, 0.5, 0.5, 1}},
      {"on the boundary", h(1, 1, 1), h(0, 0, 0), clipped_segment{1, 1, 1, 0, 0, 0}},
      {"interpolates the other two", h(-1, 0, 0.25), h(1, 1, 0.75),
       clipped_segment{0, 0.5, 0.5, 1, 1, 0.75}},
      {"corner to corner through the cube", h(-1, -1, -1), h(2, 2, 2),
       clipped_segment{0, 0, 0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_clip(clip_parallel(c.p1, c.p2), c, 0);
  }
}

TEST(ClipPerspective, WorkedSequences) {
  const clip_case cases[] = {
      {"RIGHT copies z from the new x", h(0, 0, 0.75), h(2, 0, 0.75),
       clipped_segment{0, 0, 0.75, 0.75, 0, 0.75}},
      {"NEAR", h(0, 0, 0.25), h(0, 0, 0.75), clipped_segment{0, 0, 0.5, 0, 0, 0.75}},
      {"TOP", h(0, 0, 0.5), h(0, 1, 0.5), clipped_segment{0, 0, 0.5, 0, 0.5, 0.5}},
      {"BOTTOM", h(0, 0, 0.75), h(0, -2, 0.75), clipped_segment{0, 0, 0.75, 0, -0.75, 0.75}},
      {"FAR", h(0, 0, 2), h(0, 0, 0.75), clipped_segment{0, 0, 1, 0, 0, 0.75}},
      {"LEFT then RIGHT", h(-1.5, 0, 0.75), h(1.5, 0, 0.75),
       clipped_segment{-0.75, 0, 0.75, 0.75, 0, 0.75}},
      {"both beyond RIGHT", h(2, 0, 1), h(3, 0, 1), std::nullopt},
      {"behind the centre: RIGHT, then NEAR", h(0.5, 0, -1), h(0, 0, 0.75),
       clipped_segment{1.0 / 14, 0, 0.5, 0, 0, 0.75}},
      {"through the centre of projection", h(0, 0, -1), h(0, 0, 0.75),
       clipped_segment{0, 0, 0.5, 0, 0, 0.75}},
      // Six clips, each endpoint at most once per plane: TOP and FAR for endpoint 1, then
      // RIGHT, LEFT, BOTTOM and NEAR for endpoint 2, which starts behind the centre.
      {"six clips", h(0, 2.25, 1.75), h(-0.5, -2.75, -0.75),
       clipped_segment{-0.15, 0.75, 1, -0.25, -0.25, 0.5}},
      {"six clips, the other way", h(-1, -3, 2.75), h(0.25, 1.25, -0.75),
       clipped_segment{-0.375, -0.875, 1, -11.0 / 56, -15.0 / 56, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_clip(clip_perspective(c.p1, c.p2, 0.5), c, 1e-12);
  }
}

TEST(ClipPerspective, SixClipSequencesRunToTheEndOfTheLoop) {
  // Bit for bit as the loop's arithmetic rounds them; the exact crossings differ in the last
  // digits, so a loop cut short and settled another way shows here.
  const clip_case cases[] = {
      {"in front: RIGHT, BOTTOM, NEAR, then LEFT, TOP, FAR", h(1, -1.5, 0), h(-2.25, 3, 2),
       clipped_segment{0.18749999999999997, -0.3750000000000001, 0.5, -0.6249999999999999,
                       0.7499999999999997, 1}},
      {"endpoint 2 behind: BOTTOM, FAR, then RIGHT, LEFT, TOP, NEAR", h(1, -2.75, 2.5),
       h(-0.5, 2, -1),
       clipped_segment{0.3571428571428571, -0.7142857142857142, 1, 0.14285714285714282,
                       -0.03571428571428559, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_clip(clip_perspective(c.p1, c.p2, 0.5), c, 0);
  }
}

TEST(ClipPerspective, SidePlanesPutTheNewPointExactlyOnThePlane) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> inside(-0.3, 0.3), outside(1.5, 4);
  for (int i = 0; i < 2000; ++i) {
    const double z = 0.75 + inside(rng) / 2;
    const hpoint in = h(inside(rng) * z, inside(rng) * z, z);
    const int side = i % 4;
    const double far = outside(rng) * z;
    const hpoint out = h(side == 0   ? far
                         : side == 1 ? -far
                                     : inside(rng) * z,
                         side == 2   ? far
                         : side == 3 ? -far
                                     : inside(rng) * z,
                         z + inside(rng) / 4);
    const auto r = clip_perspective(in, out, 0.5);
    ASSERT_TRUE(r.has_value());
    const double on_plane[] = {r->x2, -r->x2, r->y2, -r->y2};
    EXPECT_EQ(r->z2, on_plane[side]) << "side " << side;
  }
}

// Segments on which the plane-by-plane loop cycles for ever: it must stop and return the piece
// of the segment that lies in the frustum, if any.
TEST(ClipPerspective, CyclingSegmentsEndWithTheirPieceInTheVolume) {
  const clip_case cases[] = {
      // endpoint 1 alternates between LEFT and FAR; the segment misses the frustum
      {"misses, endpoint 2 behind", h(-1.5, -0.25, 0.75), h(0, 1.75, -2), std::nullopt},
      // endpoint 2 alternates between RIGHT and TOP near (0.125, 0.125, 0.125), far from the
      // piece that the segment really has between the far and near planes
      {"visible, endpoint 2 behind", h(-0.375, -0.875, 1.625), h(0.25, 0.375, -0.25),
       clipped_segment{-1.0 / 6, -11.0 / 24, 1, 0, -0.125, 0.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_clip(clip_perspective(c.p1, c.p2, 0.5), c, 1e-12);
  }
}

TEST(ClipPerspective, RoundingAtAFrustumEdgeDoesNotCycle) {
  // Both endpoints in front of the centre; the segment runs through the corner of the front
  // plane, where rounding moves endpoint 2 between the NEAR and TOP planes without end.
  const double zmin = 0.080122827127477619;
  const auto r =
      clip_perspective(h(0.81846121990000764, 1.4740890943061959, 1.8727060098113224),
                       h(-0.097690896898642743, 0.052869620572724187, 0.045076326437660942), zmin);
  ASSERT_TRUE(r.has_value());
  expect_near(*r, {0.38099214971305689, 0.79544681394085603, 1, -zmin, zmin, zmin}, 1e-9);
}

TEST(ClipInvariant, ReturnedEndpointsLieInTheVolumeOnTheSegment) {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> any(-3, 3), front(0, 3), zmins(0.01, 1);
  for (int i = 0; i < 200000; ++i) {
    const bool both_in_front = i % 2 == 0;
    const auto z = [&] { return both_in_front ? front(rng) : any(rng); };
    const hpoint p1 = h(any(rng), any(rng), z()), p2 = h(any(rng), any(rng), z());
    const double zmin = zmins(rng);
    const auto check = [&](const std::optional<clipped_segment>& r, bool perspective) {
      if (!r) return;
      SCOPED_TRACE((perspective ? "frustum " : "cube ") + testing::PrintToString(p1) + " " +
                   testing::PrintToString(p2) + " zmin " + std::to_string(zmin) + " gives " +
                   test_support::show(*r));
      // Behind the centre of projection the loop may settle on a single point of the line
      // beyond the segment; anything longer lies on the segment.
      const bool single_point = std::max({std::abs(r->x2 - r->x1), std::abs(r->y2 - r->y1),
                                          std::abs(r->z2 - r->z1)}) <= 1e-9;
      const bool beyond_allowed = perspective && !both_in_front && single_point;
      for (const point q : {point{r->x1, r->y1, r->z1}, point{r->x2, r->y2, r->z2}}) {
        const double out =
            perspective ? outside_frustum(q.x, q.y, q.z, zmin) : outside_cube(q.x, q.y, q.z);
        ASSERT_LE(out, 1e-9);
        ASSERT_LE(off_line(p1, p2, q.x, q.y, q.z, !beyond_allowed), 1e-9);
      }
    };
    check(clip_perspective(p1, p2, zmin), true);
    check(clip_parallel(p1, p2), false);
  }
}

TEST(ClipInvariant, SegmentsInsideComeBackUnchanged) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 1000; ++i) {
    const hpoint a = h(unit(rng), unit(rng), unit(rng)), b = h(unit(rng), unit(rng), unit(rng));
    const auto r = clip_parallel(a, b);
    ASSERT_TRUE(r.has_value());
    expect_near(*r, {a.x, a.y, a.z, b.x, b.y, b.z}, 0);
    // the same points spread over the frustum with zmin 0.5
    const auto spread = [](const hpoint& p) {
      const double z = 0.5 + p.z / 2;
      return h((2 * p.x - 1) * z, (2 * p.y - 1) * z, z);
    };
    const hpoint fa = spread(a), fb = spread(b);
    const auto f = clip_perspective(fa, fb, 0.5);
    ASSERT_TRUE(f.has_value());
    expect_near(*f, {fa.x, fa.y, fa.z, fb.x, fb.y, fb.z}, 0);
  }
}

TEST(ClipInvariant, NonFiniteInputsReturnAndFiniteResultsLieInTheVolume) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double values[] = {std::nan(""), inf, -inf, 0, 0.5, 2, -1};
  const auto finite = [](double x, double y, double z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
  };
  for (const double x1 : values)
    for (const double z1 : values)
      for (const double x2 : values)
        for (const double y2 : values)
          for (const double z2 : values) {
            const hpoint p1 = h(x1, 0.25, z1), p2 = h(x2, y2, z2);
            SCOPED_TRACE(testing::PrintToString(p1) + " " + testing::PrintToString(p2));
            if (const auto r = clip_parallel(p1, p2)) {
              if (finite(r->x1, r->y1, r->z1)) {
                EXPECT_EQ(outside_cube(r->x1, r->y1, r->z1), 0);
              }
              if (finite(r->x2, r->y2, r->z2)) {
                EXPECT_EQ(outside_cube(r->x2, r->y2, r->z2), 0);
              }
            }
            if (const auto r = clip_perspective(p1, p2, 0.5)) {
              if (finite(r->x1, r->y1, r->z1)) {
                EXPECT_LE(outside_frustum(r->x1, r->y1, r->z1, 0.5), 1e-12);
              }
              if (finite(r->x2, r->y2, r->z2)) {
                EXPECT_LE(outside_frustum(r->x2, r->y2, r->z2, 0.5), 1e-12);
              }
            }
          }
  // A not-a-number coordinate sets no bit and passes through.
  const auto r = clip_parallel(h(std::nan(""), 0.5, 0.5), h(0.5, 0.5, 0.5));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(std::isnan(r->x1));
  EXPECT_EQ(r->y1, 0.5);
}

}  // namespace

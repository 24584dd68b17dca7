/*
 * Checks the matrix builders, products and alignment rotations that carry points between
 * coordinate frames. Expected matrices are written out row by row and points are multiplied as
 * columns, so in a product the rightmost factor acts first. Exact comparison is used where the
 * arithmetic itself is pinned down, and a tolerance where rounding may differ. The alignment tests
 * chain three rotations, each built from the result of the ones before it, and cover zero, tiny,
 * huge and random vectors. The random tests use fixed seeds, so a failing case comes back on the
 * next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "graphic_05/geometry/transforms.h"
#include "tests/core/test_support.h"

namespace {

constexpr double pi = std::numbers::pi;

// Rows are given top to bottom. The last defaults to 0, 0, 0, 1, the row of an affine matrix, so
// most cases spell out three.
matrix rows(std::array<double, 4> r0, std::array<double, 4> r1, std::array<double, 4> r2,
            std::array<double, 4> r3 = {0, 0, 0, 1}) {
  return {{r0, r1, r2, r3}};
}

hpoint h(double x, double y, double z) { return {x, y, z, 1}; }
// Drops w without dividing by it, so it suits points whose w is 1, as the rotated points here are.
point xyz(const hpoint& p) { return {p.x, p.y, p.z}; }

// The three alignment rotations for a direction d and an up vector u, as the viewing code builds
// them.
struct alignment {
  matrix ax, ay, az;
  alignment(const point& d, const point& u) {
    // The order is fixed: ay needs the direction already turned by ax, and az needs the up vector
    // turned by both. For d = (1, 2, 2), ax gives (1, 0, sqrt(8)) and ay takes that to (0, 0, 3).
    ax = align_x_matrix(d);
    ay = align_y_matrix(xyz(ax * h(d.x, d.y, d.z)));
    az = align_z_matrix(xyz(ay * (ax * h(u.x, u.y, u.z))));
  }
  matrix product() const { return az * (ay * ax); }
};

TEST(TransformDegrees, MultipliesByPiBeforeDividing) {
  // Values that differ in the last digit when pi / 180 or degrees / 180 is formed first.
  const struct {
    double degrees, radians;
  } cases[] = {{180, 3.141592653589793},
               {-4, -0.06981317007977318},
               {3, 0.05235987755982988},
               {33, 0.5759586531581288},
               {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    // Compared exactly, since a tolerance would hide the last-digit difference these values were
    // picked to show.
    EXPECT_EQ(degrees_to_radians(c.degrees), c.radians);
  }
}

TEST(TransformForms, ElementaryMatricesAreLaidOutAsTabled) {
  const double c = std::cos(0.3), s = std::sin(0.3);
  const struct {
    std::string name;
    matrix actual, expected;
  } cases[] = {
      {"I", identity_matrix(), rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0})},
      {"T", translation_matrix(2, -3, 5), rows({1, 0, 0, 2}, {0, 1, 0, -3}, {0, 0, 1, 5})},
      {"S", scaling_matrix(2, -3, 5), rows({2, 0, 0, 0}, {0, -3, 0, 0}, {0, 0, 5, 0})},
      {"Rx", rotation_x_matrix(0.3), rows({1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0})},
      {"Ry", rotation_y_matrix(0.3), rows({c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0})},
      {"Rz", rotation_z_matrix(0.3), rows({c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0})},
      {"Sh", shear_matrix(0.5, -2), rows({1, 0, 0.5, 0}, {0, 1, -2, 0}, {0, 0, 1, 0})},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.actual, k.expected);
  }
}

TEST(TransformForms, RotationsTurnCounterClockwiseSeenFromThePositiveAxis) {
  // cos(pi / 2) is about 6.1e-17, not 0, and stays in the result.
  EXPECT_EQ(rotation_z_matrix(pi / 2) * h(1, 0, 0), (hpoint{std::cos(pi / 2), 1, 0, 1}));
  expect_near(rotation_x_matrix(pi / 2) * h(0, 1, 0), h(0, 0, 1));
  expect_near(rotation_y_matrix(pi / 2) * h(0, 0, 1), h(1, 0, 0));
  // x = 1 + 0.5 * 2 = 2 and y = 1 - 2 * 2 = -3; z stays, because the shear is proportional to z.
  expect_near(shear_matrix(0.5, -2) * h(1, 1, 2), h(2, -3, 2));
}

TEST(TransformProducts, ComposeRightToLeft) {
  const matrix t = translation_matrix(1, 0, 0), s = scaling_matrix(2, 2, 2);
  EXPECT_EQ((t * s) * h(1, 1, 1), h(3, 2, 2));  // scale first, then move
  // Moved first to (2, 1, 1), then doubled.
  EXPECT_EQ((s * t) * h(1, 1, 1), h(4, 2, 2));
  EXPECT_EQ(t * (s * h(1, 1, 1)), (t * s) * h(1, 1, 1));
}

TEST(TransformProducts, SumTheFourTermsInIndexOrder) {
  // ((1e16 + 1) - 1e16) + 1 is 1 in doubles; any other grouping gives 0 or 2.
  const matrix m = rows({1e16, 1, -1e16, 1}, {0, 1, 0, 0}, {0, 0, 1, 0});
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16; subtracting 1e16 leaves 0, and
  // the last term makes it 1.
  EXPECT_EQ((m * h(1, 1, 1)).x, 1.0);
  EXPECT_EQ((m * identity_matrix()).m[0], m.m[0]);
  const matrix ones = rows({1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0});
  // The first column of ones is all 1, so this entry adds the same four terms as above and holds
  // the matrix product to the same order as the point product.
  EXPECT_EQ((m * ones).m[0][0], 1.0);
}

TEST(TransformProducts, VertexMatrixTransformsEveryColumnInOrder) {
  const matrix t = translation_matrix(1, 2, 3);
  const vertex_matrix v{{h(0, 0, 0), h(1, 1, 1), h(-1, 0, 2)}};
  const vertex_matrix moved = t * v;
  // Asserted before the columns are indexed, since a shorter result would be read past its end.
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(moved.columns[0], h(1, 2, 3));
  EXPECT_EQ(moved.columns[1], h(2, 3, 4));
  EXPECT_EQ(moved.columns[2], h(0, 2, 5));
  EXPECT_EQ((t * vertex_matrix{}).size(), 0u);
}

TEST(TransformProducts, TransposeAndCross) {
  const matrix m = rows({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
  EXPECT_EQ(transpose(m), rows({1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}));
  EXPECT_EQ(cross({1, 0, 0}, {0, 1, 0}), (point{0, 0, 1}));
  EXPECT_EQ(cross({0, 0, 2}, {0, 3, 0}), (point{-6, 0, 0}));
  EXPECT_EQ(cross({1, 2, 3}, {4, 5, 6}), (point{-3, 6, -3}));
}

TEST(TransformAlignment, DegenerateAndAxisDirections) {
  const matrix I = identity_matrix();
  // The turn about y that carries +x onto +z.
  const matrix quarter = rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0});
  const struct {
    std::string name;
    point d;
    matrix ax, ay;
  } cases[] = {
      {"along +x", {1, 0, 0}, I, quarter},
      {"along -x", {-1, 0, 0}, I, rows({0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0})},
      {"along -z", {0, 0, -1}, rows({1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}), I},
      {"zero", {0, 0, 0}, I, I},
      // squares that underflow make r exactly 0
      {"tiny y", {1, 1e-200, 0}, I, quarter},
      {"tiny everywhere", {1e-200, 1e-200, 1e-200}, I, I},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The up vector enters only az, which is not compared here, so one fixed value serves every
    // case.
    const alignment a(c.d, {0, 1, 0});
    EXPECT_EQ(a.ax, c.ax);
    EXPECT_EQ(a.ay, c.ay);
  }
  EXPECT_EQ(quarter * h(1, 0, 0), h(0, 0, 1));
}

TEST(TransformAlignment, HalfTurnForDirectionMinusZ) {
  const alignment a({0, 0, -1}, {0, 1, 0});
  // ax is a half turn about x here, so the up vector arrives pointing down and az must add a half
  // turn about z.
  EXPECT_EQ(xyz(a.ay * (a.ax * h(0, 1, 0))), (point{0, -1, 0}));
  EXPECT_EQ(a.az, rows({-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}));
  // ax gives (2, -3, -4), ay changes nothing, and az negates x and y: together a half turn about
  // y.
  EXPECT_EQ(a.product() * h(2, 3, 4), h(-2, 3, -4));
}

TEST(TransformAlignment, UpVectorZeroOrParallelGivesNoTurnAboutZ) {
  for (const point u : {point{0, 0, 0}, point{0, 0, 5}, point{0, 0, -1}}) {
    SCOPED_TRACE(testing::PrintToString(u));
    // With d along +z, ax and ay are the identity, so u reaches align_z_matrix unchanged; its x
    // and y are 0, which leaves no angle to turn by.
    EXPECT_EQ(alignment({0, 0, 1}, u).az, identity_matrix());
  }
}

TEST(TransformAlignment, DirectionOneTwoTwoReachesTheZAxis) {
  const alignment a({1, 2, 2}, {0, 1, 0});
  const hpoint after_ax = a.ax * h(1, 2, 2);
  expect_near(after_ax, h(1, 0, std::sqrt(8.0)));
  expect_near(a.ay * after_ax, h(0, 0, 3));
}

TEST(TransformAlignment, FrameInvariantsForRandomVectors) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> any(-10, 10);
  for (int i = 0; i < 1000; ++i) {
    const point d{any(rng), any(rng), any(rng)}, u{any(rng), any(rng), any(rng)};
    SCOPED_TRACE(testing::PrintToString(d) + " up " + testing::PrintToString(u));
    const alignment a(d, u);
    const matrix r = a.product();
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    expect_near(r * h(d.x, d.y, d.z), h(0, 0, length), 1e-11);
    const hpoint up = r * h(u.x, u.y, u.z);
    // Up need not be perpendicular to d, so its z is left free; what must hold is that it lands in
    // the half plane x = 0, y > 0.
    EXPECT_NEAR(up.x, 0, 1e-11);
    EXPECT_GT(up.y, 0);
    // Perpendicular to both u and d, so it must land on the positive x axis. Its components can
    // reach 200, hence the wider tolerance.
    const point side = cross(u, d);
    const hpoint x_axis = r * h(side.x, side.y, side.z);
    EXPECT_NEAR(x_axis.y, 0, 1e-10);
    EXPECT_NEAR(x_axis.z, 0, 1e-10);
    EXPECT_GT(x_axis.x, 0);
    // A transpose that is also the inverse means the matrix keeps lengths and angles.
    for (const matrix& m : {a.ax, a.ay, a.az, r}) expect_near(transpose(m) * m, identity_matrix());
  }
}

// A direction or up vector whose squared length overflows keeps its direction: the
// alignments and the unit vector are those of the same vector scaled down, where the plain
// quotients would be zeros (a camera drawing one dot).
TEST(TransformAlignment, HugeVectorsKeepTheirDirection) {
  const struct {
    point big, small;
  } cases[] = {
      {{1e200, 1e200, 1e200}, {1, 1, 1}},
      {{0, 1e300, -1e300}, {0, 1, -1}},
      {{1e308, -1e308, 5e307}, {1, -1, 0.5}},
      {{3e200, 4e200, 0}, {3, 4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.big));
    expect_near(alignment(c.big, {0, 1, 0}).product(), alignment(c.small, {0, 1, 0}).product(),
                1e-15);
    // A direction of +z needs no turn by ax or ay, so the huge vector is tested as the up vector
    // alone.
    expect_near(alignment({0, 0, 1}, c.big).az, alignment({0, 0, 1}, c.small).az, 1e-15);
    ASSERT_TRUE(unit_vector(c.big));
    expect_near(*unit_vector(c.big), *unit_vector(c.small), 1e-15);
  }
  // even a vector longer than the largest real has a unit vector
  expect_near(*unit_vector({1.5e308, -1.5e308, 1e308}), *unit_vector({1.5, -1.5, 1}), 1e-15);
}

// Every other length is the plain square root of the sum of squares, bit for bit; squares
// that vanish give I and no unit vector.
TEST(TransformAlignment, OtherLengthsAreThePlainOnes) {
  std::mt19937_64 rng(3);
  // Exponents up to 150 keep each square within 1e300, so the sum of three stays below the
  // overflow limit near 1.8e308.
  std::uniform_real_distribution<double> exponent(-150, 150), sign(-1, 1);
  for (int i = 0; i < 200; ++i) {
    const point d{sign(rng) * std::pow(10, exponent(rng)), sign(rng) * std::pow(10, exponent(rng)),
                  sign(rng) * std::pow(10, exponent(rng))};
    SCOPED_TRACE(testing::PrintToString(d));
    // Formed with the same operations in the same order as the expected plain result, because the
    // comparison below is exact.
    const double r = std::sqrt(d.y * d.y + d.z * d.z);
    EXPECT_EQ(align_x_matrix(d),
              rows({1, 0, 0, 0}, {0, d.z / r, -(d.y / r), 0}, {0, d.y / r, d.z / r, 0}));
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    EXPECT_EQ(*unit_vector(d), (point{d.x / length, d.y / length, d.z / length}));
  }
  // The smallest positive double; its square rounds to 0, so it behaves like the zero vector.
  const point tiny{5e-324, 5e-324, 5e-324};
  EXPECT_EQ(alignment(tiny, tiny).product(), identity_matrix());
  EXPECT_FALSE(unit_vector(tiny));
  EXPECT_FALSE(unit_vector({0, 0, 0}));
}

TEST(TransformComposite, KeepsWExactlyOne) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> any(-100, 100);
  // The lambdas hold rng by reference, so each call draws fresh numbers and advances the shared
  // sequence.
  const std::vector<std::function<matrix()>> forms = {
      [&] { return translation_matrix(any(rng), any(rng), any(rng)); },
      [&] { return scaling_matrix(any(rng), any(rng), any(rng)); },
      [&] { return rotation_x_matrix(any(rng)); },
      [&] { return rotation_y_matrix(any(rng)); },
      [&] { return rotation_z_matrix(any(rng)); },
      [&] { return shear_matrix(any(rng), any(rng)); },
      [&] {
        return alignment({any(rng), any(rng), any(rng)}, {any(rng), any(rng), any(rng)}).product();
      },
  };
  for (int i = 0; i < 200; ++i) {
    matrix c = identity_matrix();
    // Each new factor goes on the left, so it acts after those already gathered.
    for (int k = 0; k < 7; ++k) c = forms[rng() % forms.size()]() * c;
    EXPECT_EQ(c.m[3], (std::array<double, 4>{0, 0, 0, 1}));
    // With that last row, w is 0 * x + 0 * y + 0 * z + 1 * 1, which is exactly 1 for finite
    // coordinates.
    EXPECT_EQ((c * h(any(rng), any(rng), any(rng))).w, 1.0);
  }
}

}  // namespace

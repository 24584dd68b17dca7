/*
 * Checks tessellate_patch on 4 x 4 control nets: the vertices it appends, the faces that index
 * them and the edge count it returns. The nets built here go through tessellate, which starts each
 * patch from empty containers, and the results are held against hand-worked tables, a Bernstein
 * sum and a stepwise matrix formula. The lookups rely on one layout: the sample at (u_idx, v_idx)
 * is column v_idx * (r + 1) + u_idx. Comparisons allow 1e-12 of rounding unless the numbers are
 * exact in binary or the order of operations itself is under test.
 */
#include "graphic_05/mesh/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/core/test_support.h"

namespace {

using test_support::face_vectors;
using test_support::faces_t;

// Control point n at (n mod 4, n div 4, 0): the surface is the square (3u, 3v, 0).
std::array<point, 16> flat_net() {
  std::array<point, 16> net;
  for (int n = 0; n < 16; ++n) net[n] = {double(n % 4), double(n / 4), 0};
  return net;
}

// Only the four inner points rise. The twelve on the rim stay at z = 0, and they alone shape the
// patch's border, so the border stays flat.
std::array<point, 16> raised_net() {
  auto net = flat_net();
  for (int n : {5, 6, 9, 10}) net[n].z = 1;
  return net;
}

// An irregular net, so that every control point and every coordinate matters.
std::array<point, 16> wavy_net() {
  std::array<point, 16> net;
  for (int n = 0; n < 16; ++n) {
    net[n] = {0.3 * n - std::sin(n * 1.7), std::cos(n * 0.9) * 2.1 + n / 7.0,
              std::sin(n * n * 0.31) - 0.25};
  }
  return net;
}

struct tessellation {
  vertex_matrix vertices;
  face_list faces;
  std::uint64_t edges = 0;
};

tessellation tessellate(const std::array<point, 16>& net, int r, int kind) {
  tessellation t;
  t.edges = tessellate_patch(net, r, kind, 0, t.vertices, t.faces);
  return t;
}

// Coordinates may carry rounding, but w must be exactly 1.
void expect_vertex(const hpoint& got, double x, double y, double z) {
  EXPECT_NEAR(got.x, x, 1e-12);
  EXPECT_NEAR(got.y, y, 1e-12);
  EXPECT_NEAR(got.z, z, 1e-12);
  EXPECT_EQ(got.w, 1.0);
}

// The weight of control point i, from 0 to 3, at t. The four weights sum to 1: at t = 0.5 they are
// 0.125, 0.375, 0.375 and 0.125.
double bernstein(int i, double t) {
  const double s = 1 - t;
  const double values[] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
  return values[i];
}

TEST(BezierTessellation, WorkedExamplesOfTheFlatNet) {
  // Edges are counted per face, so a shared one counts twice: two triangles at r = 1 give 6,
  // though the split square has five distinct edges. Each face starts at its cell's corner of
  // highest u and v; the first cell at r = 2 is the quadrilateral {4, 1, 0, 3}, or the triangles
  // {4, 0, 1} and {4, 0, 3} along the diagonal 4-0.
  const struct {
    const char* name;
    int r, kind;
    std::vector<std::array<double, 2>> xy;
    faces_t faces;
    std::uint64_t edges;
  } cases[] = {
      {"r=1 triangles", 1, 3, {{0, 0}, {3, 0}, {0, 3}, {3, 3}}, {{3, 0, 1}, {3, 0, 2}}, 6},
      {"r=1 quadrilaterals", 1, 4, {{0, 0}, {3, 0}, {0, 3}, {3, 3}}, {{3, 1, 0, 2}}, 4},
      {"r=2 quadrilaterals",
       2,
       4,
       {{0, 0}, {1.5, 0}, {3, 0}, {0, 1.5}, {1.5, 1.5}, {3, 1.5}, {0, 3}, {1.5, 3}, {3, 3}},
       {{4, 1, 0, 3}, {5, 2, 1, 4}, {7, 4, 3, 6}, {8, 5, 4, 7}},
       16},
      {"r=2 triangles",
       2,
       3,
       {{0, 0}, {1.5, 0}, {3, 0}, {0, 1.5}, {1.5, 1.5}, {3, 1.5}, {0, 3}, {1.5, 3}, {3, 3}},
       {{4, 0, 1}, {4, 0, 3}, {5, 1, 2}, {5, 1, 4}, {7, 3, 4}, {7, 3, 6}, {8, 4, 5}, {8, 4, 7}},
       24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tessellation t = tessellate(flat_net(), c.r, c.kind);
    // Asserted rather than expected, because the loop below indexes the columns by the expected
    // count.
    ASSERT_EQ(t.vertices.size(), c.xy.size());
    for (std::size_t i = 0; i < c.xy.size(); ++i) {
      SCOPED_TRACE("vertex " + std::to_string(i));
      expect_vertex(t.vertices.columns[i], c.xy[i][0], c.xy[i][1], 0);
    }
    EXPECT_EQ(face_vectors(t.faces), c.faces);
    EXPECT_EQ(t.edges, c.edges);
  }
}

TEST(BezierTessellation, RaisedInnerPointsLiftOnlyTheCentre) {
  const tessellation t = tessellate(raised_net(), 2, 4);
  ASSERT_EQ(t.vertices.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    // At u = v = 0.5 each inner point weighs 0.375 * 0.375 = 0.140625, and four of them lift the
    // centre to 0.5625. The other eight samples lie on the border, where the inner weights are
    // zero. These values are exact in binary, hence no tolerance.
    EXPECT_EQ(t.vertices.columns[i].z, i == 4 ? 0.5625 : 0.0);
  }
}

TEST(BezierTessellation, SecondPatchNumbersFromItsBaseAfterEarlierVertices) {
  vertex_matrix vertices;
  vertices.columns.assign(3, hpoint{7, 7, 7, 1});  // vertices from earlier records stay in front
  face_list faces;
  tessellate_patch(flat_net(), 2, 4, 0, vertices, faces);
  // The base counts patch vertices only: the first patch made 3 * 3 = 9, and the three columns
  // already in front are left out of it.
  const std::uint64_t edges = tessellate_patch(raised_net(), 2, 4, 9, vertices, faces);
  EXPECT_EQ(edges, 16u);
  ASSERT_EQ(vertices.size(), 21u);
  EXPECT_EQ(vertices.columns[2], (hpoint{7, 7, 7, 1}));
  // Three earlier columns, nine of the first patch, then the centre sample, number 4 of the
  // second.
  expect_vertex(vertices.columns[3 + 9 + 4], 1.5, 1.5, 0.5625);
  const faces_t all = face_vectors(faces);
  ASSERT_EQ(all.size(), 8u);
  // The first face of the second patch is {4, 1, 0, 3} with the base 9 added. The three leading
  // columns do not shift it.
  EXPECT_EQ(all[4], (std::vector<std::uint32_t>{13, 10, 9, 12}));
  EXPECT_EQ(all[7], (std::vector<std::uint32_t>{17, 14, 13, 16}));
}

TEST(BezierTessellation, CountsForEveryFaceKind) {
  // Only kind 4 makes quadrilaterals; 0, 5 and -1 must give triangles just as 3 does.
  for (int kind : {0, 3, 5, -1, 4}) {
    for (int r : {1, 2, 3, 7}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", r " + std::to_string(r));
      const tessellation t = tessellate(wavy_net(), r, kind);
      // For r = 7 there are 49 cells on 64 vertices: 49 quadrilaterals with 196 edges, or 98
      // triangles with 294.
      const std::uint64_t cells = std::uint64_t(r) * r;
      const bool quads = kind == 4;
      EXPECT_EQ(t.vertices.size(), std::size_t(r + 1) * (r + 1));
      EXPECT_EQ(t.faces.size(), quads ? cells : 2 * cells);
      EXPECT_EQ(t.edges, quads ? 4 * cells : 6 * cells);
      EXPECT_EQ(t.faces.index.size(), t.edges);  // each face has as many edges as indices
      for (const auto& face : face_vectors(t.faces)) {
        ASSERT_EQ(face.size(), quads ? 4u : 3u);
        for (std::uint32_t i : face) EXPECT_LT(i, t.vertices.size());
      }
    }
  }
}

TEST(BezierTessellation, CornersAtResolutionOneAreTheCornerControlPoints) {
  const auto net = wavy_net();
  const tessellation t = tessellate(net, 1, 3);
  // At r = 1 the samples run (u, v) = (0, 0), (1, 0), (0, 1), (1, 1), which are the ends of the
  // net's first row and then of its last.
  const int corners[] = {0, 3, 12, 15};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("corner " + std::to_string(corners[i]));
    const point& p = net[corners[i]];
    expect_vertex(t.vertices.columns[i], p.x, p.y, p.z);
  }
}

TEST(BezierTessellation, SamplesMatchTheBernsteinForm) {
  const auto net = wavy_net();
  const int r = 6;
  const tessellation t = tessellate(net, r, 3);
  for (int v_idx = 0; v_idx <= r; ++v_idx) {
    for (int u_idx = 0; u_idx <= r; ++u_idx) {
      SCOPED_TRACE("v " + std::to_string(v_idx) + ", u " + std::to_string(u_idx));
      const double u = u_idx / double(r), v = v_idx / double(r);
      // The sums below need a default-made point to start at the origin.
      point expected;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          const double w = bernstein(i, v) * bernstein(j, u);  // row i runs along v
          expected.x += w * net[4 * i + j].x;
          expected.y += w * net[4 * i + j].y;
          expected.z += w * net[4 * i + j].z;
        }
      }
      expect_vertex(t.vertices.columns[v_idx * (r + 1) + u_idx], expected.x, expected.y,
                    expected.z);
    }
  }
}

// The four products of the formula, each taken on its own, in the order they are written.
double plain_formula(const double g[4][4], double u, double v) {
  // The matrix is symmetric, so the same rows serve for the powers of u and of v, both listed from
  // the cube down.
  const double mb[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
  const double ucol[4] = {std::pow(u, 3), u * u, u, 1};  // each power rounded once
  const double vrow[4] = {std::pow(v, 3), v * v, v, 1};
  // The parentheses add the terms strictly from left to right. Floating-point addition is not
  // associative, so another grouping could change the last bit and fail the exact comparison.
  const auto times = [](const double m[4][4], const double a[4], double out[4]) {
    for (int i = 0; i < 4; ++i)
      out[i] = ((m[i][0] * a[0] + m[i][1] * a[1]) + m[i][2] * a[2]) + m[i][3] * a[3];
  };
  double s1[4], s2[4], s3[4];
  times(mb, ucol, s1);
  // s1 holds the four weights along u, so s2 becomes one value for each row of the net. The next
  // product and the final sum blend these along v.
  times(g, s1, s2);
  times(mb, s2, s3);
  return ((vrow[0] * s3[0] + vrow[1] * s3[1]) + vrow[2] * s3[2]) + vrow[3] * s3[3];
}

TEST(BezierTessellation, SamplesAreBitIdenticalToTheStepwiseFormula) {
  const auto net = wavy_net();
  double gx[4][4], gy[4][4], gz[4][4];
  for (int n = 0; n < 16; ++n) {
    gx[n / 4][n % 4] = net[n].x;
    gy[n / 4][n % 4] = net[n].y;
    gz[n / 4][n % 4] = net[n].z;
  }
  // Thirds and tenths have no exact binary form, so r = 3 and r = 10 expose a different order of
  // rounding, while r = 1 samples only 0 and 1.
  for (int r : {1, 3, 10}) {
    const tessellation t = tessellate(net, r, 4);
    for (int v_idx = 0; v_idx <= r; ++v_idx) {
      for (int u_idx = 0; u_idx <= r; ++u_idx) {
        SCOPED_TRACE("r " + std::to_string(r) + ", v " + std::to_string(v_idx) + ", u " +
                     std::to_string(u_idx));
        // The parameters are divided out afresh for each sample. Adding up a step of 1 / r could
        // differ in the last bit.
        const double u = u_idx / double(r), v = v_idx / double(r);
        const hpoint& got = t.vertices.columns[v_idx * (r + 1) + u_idx];
        EXPECT_EQ(got.x, plain_formula(gx, u, v));
        EXPECT_EQ(got.y, plain_formula(gy, u, v));
        EXPECT_EQ(got.z, plain_formula(gz, u, v));
      }
    }
  }
}

TEST(BezierTessellation, EqualControlPointsGiveEqualVerticesAndAllFaces) {
  std::array<point, 16> net;
  // The weights sum to 1, so each sample falls on the common point. The 2 * 9 = 18 triangles have
  // no area but must still be there, with 3 * 18 = 54 edges.
  net.fill({0.25, -2, 5});
  const tessellation t = tessellate(net, 3, 3);
  ASSERT_EQ(t.vertices.size(), 16u);
  for (const hpoint& p : t.vertices.columns) expect_vertex(p, 0.25, -2, 5);
  EXPECT_EQ(t.faces.size(), 18u);
  EXPECT_EQ(t.edges, 54u);
}

}  // namespace

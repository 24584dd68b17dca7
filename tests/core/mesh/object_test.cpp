/*
 * Checks how face_list stores its faces and how cl_object_3D moves its vertices. Most transform
 * tests build an object through object_with, transform it in place and read the columns back
 * through vertices(). Tests of refused input compare those columns with a fresh sample_vertices(),
 * so a partly applied transform would show. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/support/failure.h"
#include "tests/core/test_support.h"

namespace {

hpoint h(double x, double y, double z) { return {x, y, z, 1}; }

// The object gets the same single triangle whatever the number of columns; tests that pass one or
// two vertices look at positions only.
cl_object_3D object_with(std::vector<hpoint> columns) {
  face_list faces;
  const std::uint32_t triangle[] = {0, 1, 2};
  faces.add_face(triangle, 3);
  return cl_object_3D(vertex_matrix{std::move(columns)}, faces);
}

std::vector<hpoint> sample_vertices() {
  return {h(1, 0, 0), h(0, 1, 0), h(0, 0, 1), h(2, -3, 0.5), h(-1, 4, 7)};
}

TEST(ObjectFaces, AddFaceAppendsIndicesAndOffsets) {
  face_list faces;
  EXPECT_EQ(faces.size(), 0u);
  const std::uint32_t quad[] = {0, 1, 2, 3}, single[] = {2};
  faces.add_face(quad, 4);
  // A null pointer is accepted along with a count of zero. The empty face still takes a number.
  faces.add_face(nullptr, 0);
  faces.add_face(single, 1);
  EXPECT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces.index, (std::vector<std::uint32_t>{0, 1, 2, 3, 2}));
  // One offset more than there are faces: face f owns the indices from offset f up to offset f +
  // 1. The empty face shows as the repeated 4.
  EXPECT_EQ(faces.stored_offsets(), (std::vector<std::uint64_t>{0, 4, 4, 5}));
}

// Triangles keep no offsets; the first other face gives them all, and compact() lets them go
// only when every face is a triangle again. Both forms read and compare alike.
TEST(ObjectFaces, TrianglesKeepImplicitOffsetsUntilAnotherFaceComes) {
  const std::uint32_t triangle[] = {0, 1, 2}, quad[] = {0, 1, 2, 3};
  face_list triangles;
  triangles.add_face(triangle, 3);
  triangles.add_face(triangle, 3);
  EXPECT_TRUE(triangles.implicit_offsets());
  // A null pointer marks the implicit form. Face f then starts at 3 * f, which is what offsets_of
  // gives below.
  EXPECT_EQ(triangles.offset_data(), nullptr);
  EXPECT_EQ(triangles.size(), 2u);
  EXPECT_EQ(test_support::offsets_of(triangles), (std::vector<std::uint64_t>{0, 3, 6}));

  // A copy, so that triangles keeps its implicit form for the comparisons further down.
  face_list mixed = triangles;
  mixed.add_face(quad, 4);
  // Adding the quadrilateral also writes out the offsets of the two triangles before it, then 6 +
  // 4 = 10 as the new end.
  EXPECT_EQ(mixed.stored_offsets(), (std::vector<std::uint64_t>{0, 3, 6, 10}));
  EXPECT_EQ(mixed.end_offset(), 10u);
  mixed.compact();
  EXPECT_FALSE(mixed.implicit_offsets());

  face_list made_explicit = triangles;
  made_explicit.explicit_offsets();
  EXPECT_EQ(made_explicit.stored_offsets(), (std::vector<std::uint64_t>{0, 3, 6}));
  EXPECT_TRUE(made_explicit == triangles);
  EXPECT_FALSE(made_explicit == mixed);
  made_explicit.compact();
  EXPECT_TRUE(made_explicit.implicit_offsets());
  EXPECT_EQ(made_explicit.stored_offsets().capacity(), 0u);  // the memory goes too
  EXPECT_TRUE(made_explicit == triangles);

  face_list empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.end_offset(), 0u);
}

TEST(ObjectRotateAxis, QuarterTurnsInEitherCase) {
  // Positive angles follow the right-hand rule: z takes x to y, x takes y to z, and y takes z to
  // x. Capital letters must turn the same way.
  const struct {
    std::string axis;
    hpoint from, to;
  } cases[] = {{"z", h(1, 0, 0), h(0, 1, 0)}, {"x", h(0, 1, 0), h(0, 0, 1)},
               {"y", h(0, 0, 1), h(1, 0, 0)}, {"Z", h(1, 0, 0), h(0, 1, 0)},
               {"X", h(0, 1, 0), h(0, 0, 1)}, {"Y", h(0, 0, 1), h(1, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    cl_object_3D object = object_with({c.from, h(0, 0, 0)});
    object.rotate_around_axis(90, c.axis);
    expect_near(object.vertices().columns[0], c.to);
    // The origin lies on each axis, so it is compared exactly.
    EXPECT_EQ(object.vertices().columns[1], h(0, 0, 0));
  }
}

TEST(ObjectRotateAxis, OtherAxisTextFailsWithoutChange) {
  // The text must be one letter and nothing else: an empty string, a leading space, a doubled
  // letter and a two-byte character are all refused.
  for (const std::string axis : {"w", "", "xy", " x", "xx", "\xc3\x97"}) {
    SCOPED_TRACE(axis);
    cl_object_3D object = object_with(sample_vertices());
    // The message goes to standard output besides the exception, so the capture must begin before
    // the call that throws.
    testing::internal::CaptureStdout();
    EXPECT_THROW(object.rotate_around_axis(30, axis), failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rotation axis must be 'x', 'y' or 'z'\n");
    EXPECT_EQ(object.vertices().columns, sample_vertices());
  }
}

TEST(ObjectRotateLine, TurnsAboutTheLineFromAToB) {
  // Each result can be worked by hand. Through (1, 0), the point (2, 0) lies at (1, 0) from the
  // line, turns to (0, 1) and lands on (1, 1). A third of a turn about the diagonal passes x to y.
  // The point (7, -4, -2) is A + 2 * (B - A), so no angle moves it.
  const struct {
    std::string name;
    double angle;
    point a, b;
    hpoint from, to;
  } cases[] = {
      {"diagonal, a third of a turn", 120, {0, 0, 0}, {1, 1, 1}, h(1, 0, 0), h(0, 1, 0)},
      {"vertical line through (1, 0)", 90, {1, 0, 0}, {1, 0, 1}, h(2, 0, 0), h(1, 1, 0)},
      {"A equal to B: about z through A", 90, {1, 1, 5}, {1, 1, 5}, h(2, 1, 0), h(1, 2, 0)},
      {"pointing down z turns clockwise", 90, {0, 0, 0}, {0, 0, -1}, h(1, 0, 0), h(0, -1, 0)},
      {"the Up key", -4, {0, 0, 0}, {1, 0, 0}, h(0, 1, 0), h(0, 0.99756405026, -0.069756473744)},
      {"a point on the line stays", 77, {1, 2, 3}, {4, -1, 0.5}, h(7, -4, -2), h(7, -4, -2)},
      // squared lengths beyond the reals: the direction is kept
      {"a huge diagonal", 120, {0, 0, 0}, {1e200, 1e200, 1e200}, h(1, 0, 0), h(0, 1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cl_object_3D object = object_with({c.from});
    object.rotate_around_line(c.angle, {c.a.x, c.a.y, c.a.z}, {c.b.x, c.b.y, c.b.z});
    // The expected values for the Up key are rounded to eleven or twelve decimals, so the
    // tolerance has to cover that rounding.
    expect_near(object.vertices().columns[0], c.to, 1e-11);
  }
}

TEST(ObjectRotateLine, ReadsCoordinatesGivenAsText) {
  cl_object_3D object = object_with({h(2, 0, 0)});
  // Spaces around a number, a plus sign and an exponent are all readable. The line is again the
  // vertical one through (1, 0).
  object.rotate_around_line(90, {"1", " 0 ", "0"}, {"1", "0", "+1e0"});
  expect_near(object.vertices().columns[0], h(1, 1, 0));
}

TEST(ObjectRotateLine, UnreadableCoordinateFailsBeforeAnyChange) {
  const real_triple good{0, 0, 0};
  // The faults sit at different places, up to the very last coordinate of B, so all six must be
  // read before a vertex moves. The trailing comma in "1," makes the whole text unreadable.
  const struct {
    std::string name;
    real_triple a, b;
  } cases[] = {{"in A", {"0", "zero", "0"}, {1, 1, 1}},
               {"last of B", good, {"1", "1", "1,"}},
               {"empty", good, {"", "1", "1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cl_object_3D object = object_with(sample_vertices());
    EXPECT_THROW(object.rotate_around_line(45, c.a, c.b), failure);
    EXPECT_EQ(object.vertices().columns, sample_vertices());
  }
}

TEST(ObjectScaleTranslate, ActAboutTheOriginAndKeepW) {
  cl_object_3D object = object_with(sample_vertices());
  object.scale(2, 2, 2);
  // Column 3 starts as (2, -3, 0.5). Its values stay exact in binary through all three steps, so
  // they are compared without tolerance.
  EXPECT_EQ(object.vertices().columns[3], h(4, -6, 1));
  object.translate(1, 2, 3);
  EXPECT_EQ(object.vertices().columns[3], h(5, -4, 4));
  object.scale(0.5, -1, 0);  // the object accepts any factor; the world refuses bad ones
  EXPECT_EQ(object.vertices().columns[3], h(2.5, 4, 0));
  for (const hpoint& v : object.vertices().columns) EXPECT_EQ(v.w, 1.0);
}

// The steps are undone in reverse order, because rotations about different lines do not commute:
// the translation is innermost, then the turn about the line, then the one about x. Positions may
// come back with rounding, but w must stay exactly 1.
TEST(ObjectTransforms, InverseStepsRestoreTheVertices) {
  cl_object_3D object = object_with(sample_vertices());
  object.rotate_around_axis(37, "x");
  object.rotate_around_line(-12.5, {1, 2, 3}, {-2, 0.5, 4});
  object.translate(3, -1, 2);
  object.translate(-3, 1, -2);
  object.rotate_around_line(12.5, {1, 2, 3}, {-2, 0.5, 4});
  object.rotate_around_axis(-37, "X");
  const std::vector<hpoint> original = sample_vertices();
  for (std::size_t i = 0; i < original.size(); ++i) {
    SCOPED_TRACE(i);
    expect_near(object.vertices().columns[i], original[i]);
    EXPECT_EQ(object.vertices().columns[i].w, 1.0);
  }
  // Transforms move vertices only; the face still names the same three.
  EXPECT_EQ(object.faces.index, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(ObjectTransforms, EmptyObjectStaysEmpty) {
  // Built directly, since object_with would add a triangle.
  cl_object_3D object(vertex_matrix{}, face_list{});
  object.rotate_around_axis(10, "y");
  object.rotate_around_line(10, {0, 0, 0}, {1, 2, 3});
  object.scale(2, 3, 4);
  object.translate(1, 1, 1);
  EXPECT_EQ(object.vertices().size(), 0u);
  EXPECT_EQ(object.faces.size(), 0u);
}

}  // namespace

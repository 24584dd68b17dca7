#include "graphic_05/mesh/edge_mates.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graphic_05/mesh/face_normals.h"

namespace {

namespace em = edge_mate;
constexpr std::uint32_t A = em::always, M = em::many, N = em::never, S = em::same_way;

struct mesh {
  vertex_matrix vertices;
  face_list faces;
};

mesh make(std::vector<std::array<double, 3>> points, std::vector<std::vector<std::uint32_t>> f) {
  mesh m;
  for (const auto& p : points) m.vertices.columns.push_back({p[0], p[1], p[2], 1});
  for (const auto& face : f) m.faces.add_face(face.data(), face.size());
  return m;
}

// A unit square in z = 0 split along its diagonal 0-2, and points beside it.
const std::vector<std::array<double, 3>> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                   {0, 0, 1}, {2, 2, 2}, {1, 1, 0}};

TEST(EdgeMates, EachEdgeOnceByTheFirstFacesLine) {
  const struct {
    const char* name;
    std::vector<std::vector<std::uint32_t>> faces;
    std::vector<std::uint32_t> codes;
  } cases[] = {
      {"one triangle: three boundaries", {{0, 1, 2}}, {A, A, A}},
      // face 1 runs 2 -> 0 where face 0 runs 0 -> 2: the diagonal, as a well-wound mesh has it
      {"two triangles", {{0, 1, 2}, {0, 2, 3}}, {A, A, 1, N, A, A}},
      {"the second wound the other way", {{0, 1, 2}, {2, 0, 3}}, {A, A, 1 | S, N, A, A}},
      // vertex 6 lies where vertex 2 does, so the faces still share the diagonal
      {"a split corner joins", {{0, 1, 2}, {0, 6, 3}}, {A, A, 1, N, A, A}},
      {"three faces on one edge", {{0, 1, 2}, {0, 2, 3}, {2, 0, 4}}, {A, A, M, N, A, A, N, A, A}},
      {"a face using an edge twice is one face", {{0, 1, 2, 1}}, {A, A, N, N}},
      // one index, two indices, and three corners on two positions: drawn as they always are
      {"faces that are no polygons", {{5}, {4, 5}, {0, 2, 6}}, {A, A, A, A, A, A}},
      {"a zero-length edge of a polygon", {{0, 1, 2, 6}}, {A, A, N, A}},
      {"an empty face has no edge but its number", {{}, {0, 1, 2}, {0, 2, 3}}, {A, A, 2, N, A, A}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const mesh m = make(square, c.faces);
    EXPECT_EQ(edge_mates(m.faces, m.vertices), c.codes);
  }
}

TEST(EdgeMates, OnlyBitIdenticalPositionsJoin) {
  // -0.0 is not 0.0, and one unit in the last place apart is apart
  const mesh m = make(
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0, 0, 0}, {std::nextafter(1.0, 2), 0, 0}, {0, 1, 0}},
      {{0, 1, 2}, {3, 2, 4}, {0, 5, 1}});
  EXPECT_EQ(same_position_vertices(m.vertices), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 2}));
  // the last face runs round the first one's edges the other way; the second meets neither
  EXPECT_EQ(edge_mates(m.faces, m.vertices),
            (std::vector<std::uint32_t>{2, 2, 2, A, A, A, N, N, N}));
}

TEST(FaceNormals, NewellNormalsAndCreasesByTheAngleBetweenThem) {
  // a unit square in z = 0, and beside its edge 1-2 a square folded up by `fold` degrees, wound
  // either way
  for (const double fold : {0.0, 29.0, 31.0, 90.0, 179.0}) {
    SCOPED_TRACE(fold);
    const double r = fold / 180 * std::numbers::pi;
    const mesh m = make({{0, 0, 0},
                         {1, 0, 0},
                         {1, 1, 0},
                         {0, 1, 0},
                         {1 + std::cos(r), 0, std::sin(r)},
                         {1 + std::cos(r), 1, std::sin(r)}},
                        {{0, 1, 2, 3}, {1, 4, 5, 2}, {2, 5, 4, 1}});
    std::vector<float> all(9);
    newell_normals(m.faces, m.vertices, 0, 3, all.data());
    EXPECT_EQ((std::vector<float>(all.begin(), all.begin() + 3)), (std::vector<float>{0, 0, 1}));
    EXPECT_NEAR(all[3], -std::sin(r), 1e-6);
    EXPECT_NEAR(all[5], std::cos(r), 1e-6);
    EXPECT_NEAR(all[6], std::sin(r), 1e-6);
    for (const bool turned : {false, true}) {
      face_list faces;
      faces.add_face(m.faces.index.data(), 4);
      faces.add_face(m.faces.index.data() + (turned ? 8 : 4), 4);
      std::vector<std::uint32_t> mate = edge_mates(faces, m.vertices);
      ASSERT_EQ(mate[1], turned ? 1 | S : 1);
      std::vector<float> n(all.begin(), all.begin() + 3);
      n.insert(n.end(), all.begin() + (turned ? 6 : 3), all.begin() + (turned ? 9 : 6));
      for (const double angle : {0.0, 30.0, 180.0}) {
        mark_creases(faces, n.data(), angle, 0, 2, mate.data());
        EXPECT_EQ((mate[1] & em::crease) != 0, angle == 0 || fold >= angle)
            << "angle " << angle << (turned ? " turned" : "");
      }
    }
  }
}

TEST(FaceNormals, ANonFlatQuadGetsTheNormalOfItsMeanPlane) {
  // corners lifted alternately by 0.1: Newell's normal is still the z axis
  const mesh m = make({{0, 0, 0.1}, {1, 0, -0.1}, {1, 1, 0.1}, {0, 1, -0.1}}, {{0, 1, 2, 3}});
  std::vector<float> n(3);
  newell_normals(m.faces, m.vertices, 0, 1, n.data());
  EXPECT_NEAR(n[0], 0, 1e-7);
  EXPECT_NEAR(n[1], 0, 1e-7);
  EXPECT_EQ(n[2], 1);
  // three corners on one line make no normal, and a crease at any angle
  const mesh line = make({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
  std::vector<float> normals(6);
  newell_normals(line.faces, line.vertices, 0, 2, normals.data());
  EXPECT_EQ((std::vector<float>(normals.begin(), normals.begin() + 3)),
            (std::vector<float>{0, 0, 0}));
  std::vector<std::uint32_t> mate = edge_mates(line.faces, line.vertices);
  mark_creases(line.faces, normals.data(), 180, 0, 2, mate.data());
  EXPECT_EQ(mate[2], 1 | em::crease);
}

}  // namespace

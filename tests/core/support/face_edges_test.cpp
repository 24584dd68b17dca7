#include "graphic_05/support/face_edges.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using edge = std::array<std::uint64_t, 3>;  // k, a, b

// Faces {}, {7}, {1, 2}, {}, {3, 4, 5}, {6, 8, 9, 10}: an empty face gives no edge, one corners
// one edge to itself, two indices two edges (there and back).
const std::vector<std::uint32_t> corners{7, 1, 2, 3, 4, 5, 6, 8, 9, 10};
const std::vector<std::uint64_t> offset{0, 0, 1, 3, 3, 6, 10};
constexpr std::size_t face_count = 6;

std::vector<edge> edges(std::uint64_t k0, std::uint64_t k1, std::uint64_t stop_at = ~0ull) {
  std::vector<edge> out;
  for_each_face_edge(corners.data(), offset.data(), face_count, k0, k1,
                     [&](std::uint64_t k, std::uint32_t a, std::uint32_t b) {
                       if (k == stop_at) return false;
                       out.push_back({k, a, b});
                       return true;
                     });
  return out;
}

}  // namespace

TEST(FaceEdges, EveryEdgeInOrderWithTheLastCornerBackToTheFirst) {
  const std::vector<edge> all{{0, 7, 7}, {1, 1, 2}, {2, 2, 1}, {3, 3, 4},  {4, 4, 5},
                              {5, 5, 3}, {6, 6, 8}, {7, 8, 9}, {8, 9, 10}, {9, 10, 6}};
  EXPECT_EQ(edges(0, 10), all);
  // a range may start and end inside a face, or at an empty one
  EXPECT_EQ(edges(4, 8), (std::vector<edge>(all.begin() + 4, all.begin() + 8)));
  EXPECT_EQ(edges(3, 3), std::vector<edge>{});
  for (std::uint64_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto [a, b] = face_edge_ends(corners.data(), offset.data(), face_count, k);
    EXPECT_EQ((edge{k, a, b}), all[k]);
  }
}

TEST(FaceEdges, StopsAtTheEdgeThatSaysSoAndReturnsIt) {
  std::uint64_t visited = 0;
  const std::uint64_t stopped =
      for_each_face_edge(corners.data(), offset.data(), face_count, 2, 10,
                         [&](std::uint64_t k, std::uint32_t, std::uint32_t) {
                           ++visited;
                           return k != 6;
                         });
  EXPECT_EQ(stopped, 6u);
  EXPECT_EQ(visited, 5u);
  EXPECT_EQ(edges(0, 10, 20).size(), 10u);
  EXPECT_EQ(for_each_face_edge(corners.data(), offset.data(), face_count, 0, 10,
                               [](std::uint64_t, std::uint32_t, std::uint32_t) { return true; }),
            10u);
}

// Without offsets every face has three corners: the same edges, faces and stops as the explicit
// offsets 0, 3, 6, 9 give, over every range.
TEST(FaceEdges, NullOffsetsWalkTrianglesAsTheirOffsetsWould) {
  const std::vector<std::uint32_t> triangles{4, 0, 2, 5, 1, 1, 3, 8, 6};
  const std::vector<std::uint64_t> triangle_offsets{0, 3, 6, 9};
  using face_edge = std::array<std::uint64_t, 4>;  // face, k, a, b
  const auto walk = [&](const std::uint64_t* offsets, std::uint64_t k0, std::uint64_t k1) {
    std::vector<face_edge> out;
    const std::uint64_t stopped = for_each_face_edge_in_face(
        triangles.data(), offsets, 3, k0, k1,
        [&](std::size_t face, std::uint64_t k, std::uint32_t a, std::uint32_t b) {
          out.push_back({face, k, a, b});
          return k != 7;
        });
    out.push_back({stopped, 0, 0, 0});
    return out;
  };
  EXPECT_EQ(walk(nullptr, 0, 9).front(), (face_edge{0, 0, 4, 0}));
  EXPECT_EQ(walk(nullptr, 0, 3).at(2), (face_edge{0, 2, 2, 4}));  // the last corner to the first
  for (std::uint64_t k0 = 0; k0 <= 9; ++k0)
    for (std::uint64_t k1 = k0; k1 <= 9; ++k1) {
      SCOPED_TRACE(testing::Message() << k0 << ".." << k1);
      EXPECT_EQ(walk(nullptr, k0, k1), walk(triangle_offsets.data(), k0, k1));
    }
}

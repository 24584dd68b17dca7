// The edges of faces kept as one flat index array with face offsets (face f holds index[offset[f]]
// .. index[offset[f + 1] - 1], or index[3f] .. index[3f + 2] without offsets), in edge order: edge
// k runs from corner index[k] to the next corner of its face, and the last corner back to the
// first. A face of one index gives one edge from its vertex to itself, an empty face none; line k
// of a camera's pool is edge k.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

// f(face, k, a, b) for edges k0 <= k < k1 in order, a and b the vertex numbers of edge k's ends
// and face the number of its face, until f returns false; returns that edge, or k1. The faces
// are `face_count`, so `offset` holds face_count + 1 entries; a null `offset` means that every
// face has three corners, face f from 3f.
template <class F>
[[gnu::always_inline]] inline std::uint64_t for_each_face_edge_in_face(const std::uint32_t* index,
                                                                       const std::uint64_t* offset,
                                                                       std::size_t face_count,
                                                                       std::uint64_t k0,
                                                                       std::uint64_t k1, F&& f) {
  // One loop for both forms, so that `f`, which callers inline whole, is there once.
  std::size_t face = offset
                         ? static_cast<std::size_t>(
                               std::upper_bound(offset, offset + face_count + 1, k0) - offset - 1)
                         : static_cast<std::size_t>(k0 / 3);
  for (std::uint64_t k = k0; k < k1; ++face) {
    const std::uint64_t first = offset ? offset[face] : std::uint64_t{3} * face;
    const std::uint64_t last = offset ? offset[face + 1] : first + 3;
    const std::uint64_t stop = std::min(last, k1);
    for (; k < stop; ++k)
      if (!f(face, k, index[k], index[k + 1 < last ? k + 1 : first])) return k;
  }
  return k1;
}

// The same without the face: f(k, a, b).
template <class F>
[[gnu::always_inline]] inline std::uint64_t for_each_face_edge(const std::uint32_t* index,
                                                               const std::uint64_t* offset,
                                                               std::size_t face_count,
                                                               std::uint64_t k0, std::uint64_t k1,
                                                               F&& f) {
  return for_each_face_edge_in_face(
      index, offset, face_count, k0, k1,
      [&](std::size_t, std::uint64_t k, std::uint32_t a, std::uint32_t b)
          __attribute__((always_inline)) { return f(k, a, b); });
}

// The vertex numbers of edge k's ends.
inline std::pair<std::uint32_t, std::uint32_t> face_edge_ends(const std::uint32_t* index,
                                                              const std::uint64_t* offset,
                                                              std::size_t face_count,
                                                              std::uint64_t k) {
  std::pair<std::uint32_t, std::uint32_t> ends{};
  for_each_face_edge(index, offset, face_count, k, k + 1,
                     [&](std::uint64_t, std::uint32_t a, std::uint32_t b) {
                       ends = {a, b};
                       return true;
                     });
  return ends;
}

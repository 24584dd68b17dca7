// Lines drawn at their edges' vertices' pixels. A camera's pool of a large mesh keeps, in place
// of 8 bytes of ends a line, one 16-bit pixel a vertex and the vertex numbers that the faces
// already hold: line k of the pool is edge k, from pixels[a] to pixels[b]. The line pool reads
// such lines through this; the edge walk writes the pixels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphic_05/support/face_edges.h"

struct vertex_pixel16 {
  std::int16_t x, y;
};

// Pool lines [first_line, first_line + (end_edge - first_edge)) are edges [first_edge,
// end_edge) of one object's faces, whose vertex v is number first_vertex + v.
struct edge_span {
  const std::uint32_t* index;
  const std::uint64_t* offset;
  std::size_t face_count;
  std::size_t first_vertex;
  std::uint64_t first_edge, end_edge;
  std::size_t first_line;
  std::size_t end_line() const { return first_line + (end_edge - first_edge); }
  bool operator==(const edge_span&) const = default;
};

struct vertex_ends {
  std::vector<edge_span> spans;                   // in line order, from line 0 without gaps
  std::vector<std::shared_ptr<const void>> keep;  // the faces the spans point into
  std::vector<vertex_pixel16> pixels;             // every vertex's, as the last walk left them
  std::size_t lines() const { return spans.empty() ? 0 : spans.back().end_line(); }
};

// f(line, a, b) for every line from `from` up to `to` that is an edge, in order, with a and b
// the numbers of its ends' vertices.
template <class F>
[[gnu::always_inline]] inline void for_each_edge(const std::vector<edge_span>& spans,
                                                 std::size_t from, std::size_t to, F&& f) {
  const auto first_span = std::partition_point(
      spans.begin(), spans.end(), [&](const edge_span& s) { return s.end_line() <= from; });
  for (auto at = first_span; at != spans.end() && at->first_line < to; ++at) {
    const std::uint32_t* const index = at->index;
    const std::uint64_t* const offset = at->offset;
    const std::uint32_t base = static_cast<std::uint32_t>(at->first_vertex);
    const std::uint64_t k0 = at->first_edge + (std::max(from, at->first_line) - at->first_line);
    const std::uint64_t k1 = at->first_edge + (std::min(to, at->end_line()) - at->first_line);
    const std::size_t line_of_edge = at->first_line - at->first_edge;
    const auto each = [&](std::uint64_t k, std::uint32_t a, std::uint32_t b)
        __attribute__((always_inline)) {
      f(static_cast<std::size_t>(line_of_edge + k), base + a, base + b);
      return true;
    };
    for_each_face_edge(index, offset, at->face_count, k0, k1, each);
  }
}

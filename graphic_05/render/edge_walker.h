// One camera's edge walk over the pool of lines its world's objects draw: which pool lines
// each object's edges draw, and a walker that marks every vertex once (outcode and pixel) and
// then moves any range of the pool's lines through a line batch. How a rendering schedules
// it over the worker threads is in edge_walk_schedule.h.
//
// Hot-path contract: walk's loop calls nothing, so that the batch's cursor stays in registers;
// an edge that crosses the volume leaves the loop to be clipped (edge_phase_bench's
// edge_phase_minimal_paired compares it with a minimal loop; EdgeWalkPixels.* check the
// pixels against the camera's plain pipeline). A walk with a mask of the lines to keep (the
// feature lines) is a loop of its own that reads one bit a line more (feature_lines_bench).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/geometry/clipping.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/transforms.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/line_mask.h"

// The lines one object's edges draw: edge k of its index list, from first_edge up to end_edge,
// draws line first_line + (k - first_edge) of the pool.
struct object_span {
  const cl_object_3D* object;
  std::size_t first_vertex;  // in the workspace's per-vertex arrays
  std::uint64_t first_edge, end_edge;
  std::size_t first_line;
  std::size_t end_line() const { return first_line + (end_edge - first_edge); }
};

// The pool's lines go to the objects' edges in object order, as far as the pool reaches.
inline std::vector<object_span> spans_of(const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                                         std::size_t pool_size) {
  std::vector<object_span> spans;
  std::size_t next_line = 0, next_vertex = 0;
  for (const auto& object : objects) {
    if (next_line >= pool_size) break;
    const face_list& faces = object->faces;
    const std::size_t face_count = faces.size();
    if (face_count > 0) {
      const std::uint64_t first = faces.offset(0);
      const std::uint64_t end = std::min(faces.end_offset(), first + (pool_size - next_line));
      spans.push_back({object.get(), next_vertex, first, end, next_line});
      next_line = spans.back().end_line();
    }
    next_vertex += object->vertices().size();
  }
  return spans;
}

inline std::size_t vertices_before(const std::vector<object_span>& spans) {
  return spans.empty() ? 0 : spans.back().first_vertex + spans.back().object->vertices().size();
}

// One rendering's edge walk. Each vertex is transformed once, with its outcode and (inside the
// volume) its pixel, so an edge is accepted or rejected from two bytes and an accepted edge
// reads its two pixels; only an edge that crosses the volume transforms its ends again (the
// same products, so the same numbers) and goes through the clip functions.
template <bool perspective> struct edge_walker {
  const matrix& composite;  // world to the camera's view volume
  double zmin;
  viewport_pixels vp;
  const std::vector<object_span>& spans;
  std::uint8_t* codes;
  vertex_pixel* pixels;
  // How the pool keeps its lines. Narrow (16-bit ends, or drawn by vertex): a vertex whose
  // pixel would not fit them is marked unmapped, so that its edges leave the fast loop and the
  // batch's own show finds the run too narrow. Drawn by vertex: an inside edge's line only
  // records that, the pixels going to the pool once the walk is done.
  enum class pool_kind { wide, narrow, by_vertex };
  pool_kind kind;
  bool narrow() const { return kind != pool_kind::wide; }
  // The pool lines a drawing mode keeps (feature lines); the others are hidden. Null: all.
  const line_mask* kept = nullptr;

  int outcode(const hpoint& p) const {
    if constexpr (perspective)
      return assign_perspective_outcode(p.x, p.y, p.z, zmin);
    else
      return assign_parallel_outcode(p.x, p.y, p.z);
  }

  // A window point in real pixels, by the camera's own formula.
  std::array<double, 2> pixel(double x, double y, double z) const {
    if constexpr (perspective)
      return {vp.perspective_x(x / z), vp.perspective_y(y / z)};
    else
      return {vp.parallel_x(x), vp.parallel_y(y)};
  }

  // Both ends in pixels, or false when a coordinate would fail the camera's own maps.
  bool map(const clipped_segment& s, std::array<int, 4>& out) const {
    const auto [a, b] = pixel(s.x1, s.y1, s.z1);
    const auto [c, d] = pixel(s.x2, s.y2, s.z2);
    if (!(pixel_fits(a) && pixel_fits(b) && pixel_fits(c) && pixel_fits(d))) return false;
    out = {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d)};
    return true;  // the casts truncate toward zero, as the camera's maps do
  }

  using marked = vertex_marks;  // what marking found of its vertices
  static constexpr double max_moderate = 1e6;

  // Vertices `from` up to `to` of the workspace's arrays, which hold every object's in turn.
  marked mark_vertices(std::size_t from, std::size_t to) const {
    std::uint8_t any = 0;
    bool moderate = true;
    int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
    // what truncates toward zero into the pool's ends: 16 bits, or 32 as pixel_fits says
    const double low = narrow() ? -32769.0 : -2147483649.0;
    const double high = narrow() ? 32768.0 : 2147483648.0;
    for (const object_span& span : spans) {
      const std::vector<hpoint>& vertices = span.object->vertices().columns;
      const std::size_t first = std::max(from, span.first_vertex);
      const std::size_t end = std::min(to, span.first_vertex + vertices.size());
      for (std::size_t j = first; j < end; ++j) {
        const hpoint p = composite * vertices[j - span.first_vertex];
        std::uint8_t k = static_cast<std::uint8_t>(outcode(p));
        if (k == 0) {
          const auto [x, y] = pixel(p.x, p.y, p.z);
          if (x > low && x < high && y > low && y < high) {
            const vertex_pixel v{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
            pixels[j] = v;
            low_x = std::min(low_x, v.x), high_x = std::max(high_x, v.x);
            low_y = std::min(low_y, v.y), high_y = std::max(high_y, v.y);
          } else {
            k = unmapped_vertex;
          }
        }
        codes[j] = k;
        any |= k;
        moderate = moderate && std::fabs(p.x) <= max_moderate && std::fabs(p.y) <= max_moderate &&
                   std::fabs(p.z) <= max_moderate;
      }
    }
    marked found{any == 0, moderate, {}};
    if (low_x <= high_x) found.pixels = {low_x, low_y, high_x, high_y};
    return found;
  }

  std::optional<clipped_segment> clip(const hpoint& from, const hpoint& to) const {
    if constexpr (perspective)
      return clip_perspective(composite * from, composite * to, zmin);
    else
      return clip_parallel(composite * from, composite * to);
  }

  // One object's vertices as an edge sees them: their marks, and the object.
  struct span_marks {
    const object_span& span;
    const std::uint8_t* code;
    const vertex_pixel* pixel;
    std::uint32_t base;  // the number of the object's first vertex among every object's
  };

  // Calls edge(marks, a, b, line) for the edge of every pool line from `from` up to `to`, in
  // line order, with a and b its ends' indices in the marks' object, until edge returns false;
  // returns the line it stopped at, or `to`.
  template <class Edge>
  [[gnu::always_inline]] std::size_t for_each_edge(std::size_t from, std::size_t to,
                                                   Edge&& edge) const {
    // The walk comes back here after every crossing edge, so the first span is looked up.
    const auto first_span = std::partition_point(
        spans.begin(), spans.end(), [&](const object_span& s) { return s.end_line() <= from; });
    for (auto at = first_span; at != spans.end() && at->first_line < to; ++at) {
      const object_span& span = *at;
      // Local copies: the walk's stores into the canvas's lines might alias the walker's own
      // members, which would then be read again for every line.
      const span_marks marks{span, codes + span.first_vertex, pixels + span.first_vertex,
                             static_cast<std::uint32_t>(span.first_vertex)};
      const std::uint32_t* const index = span.object->faces.index.data();
      const std::uint64_t* const offset = span.object->faces.offset_data();
      const std::size_t face_count = span.object->faces.size();
      const std::uint64_t k0 =
          span.first_edge + (std::max(from, span.first_line) - span.first_line);
      const std::uint64_t k1 = span.first_edge + (std::min(to, span.end_line()) - span.first_line);
      const std::size_t line_of_edge = span.first_line - span.first_edge;  // modulo 2^64
      const std::uint64_t k = for_each_face_edge(
          index, offset, face_count, k0, k1,
          [&](std::uint64_t e, std::uint32_t a, std::uint32_t b)
              __attribute__((always_inline)) { return edge(marks, a, b, line_of_edge + e); });
      if (k < k1) return span.first_line + (k - span.first_edge);
    }
    return to;
  }

  // Walks pool lines `from` up to `to` into `lines`, whose next line is line `from`; stops at
  // an edge the fast map refuses, with its clipped segment in `refused`, and returns its line,
  // or `to`.
  std::size_t walk(std::size_t from, std::size_t to, line_batch& lines,
                   clipped_segment& refused) const {
    return kept ? walk<true>(from, to, lines, refused) : walk<false>(from, to, lines, refused);
  }
  template <bool masked>
  std::size_t walk(std::size_t from, std::size_t to, line_batch& lines,
                   clipped_segment& refused) const {
    switch (kind) {
      case pool_kind::wide:
        return walk<pool_kind::wide, masked>(from, to, lines, refused);
      case pool_kind::narrow:
        return walk<pool_kind::narrow, masked>(from, to, lines, refused);
      case pool_kind::by_vertex:
        break;
    }
    return walk<pool_kind::by_vertex, masked>(from, to, lines, refused);
  }

  // The walk for a pool of the kind marking assumed: every inside edge's ends fit. A masked
  // walk hides the lines the mask does not keep, as if their edges were outside the volume.
  template <pool_kind Kind, bool masked>
  std::size_t walk(std::size_t from, std::size_t to, line_batch& lines,
                   clipped_segment& refused) const {
    const std::uint64_t* const kept_words = masked ? kept->words.data() : nullptr;
    for (;;) {
      struct {
        const object_span* span = nullptr;
        std::uint32_t a = 0, b = 0;
      } crossing;
      const std::size_t stop = lines.write([&](line_batch::cursor &
                                               line) __attribute__((always_inline)) {
        return for_each_edge(
            from, to, [&](const span_marks& m, std::uint32_t a, std::uint32_t b, std::size_t k) {
              if constexpr (masked) {
                if (((kept_words[k >> 6] >> (k & 63)) & 1) == 0) {
                  if constexpr (Kind == pool_kind::by_vertex)
                    return line.hide_edge(m.base + a, m.base + b);
                  else
                    return line.hide();
                }
              }
              const std::uint8_t code_a = m.code[a], code_b = m.code[b];
              if ((code_a | code_b) == 0) {
                const vertex_pixel p = m.pixel[a], q = m.pixel[b];
                if constexpr (Kind == pool_kind::by_vertex)
                  return line.show_by_vertex();
                else
                  return line.template show_fitting<Kind == pool_kind::narrow>(p.x, p.y, q.x, q.y);
              }
              if ((code_a & code_b & outside_bits) != 0) {
                if constexpr (Kind == pool_kind::by_vertex)
                  return line.hide_edge(m.base + a, m.base + b);
                else
                  return line.hide();
              }
              crossing = {&m.span, a, b};
              return false;
            });
      });
      if (stop == to) return to;
      // An edge across the volume (or on a vertex without a pixel) is clipped here, outside
      // the loop above: with no call inside it, that loop keeps the batch's cursor in
      // registers, where a call would clobber every vector register.
      const std::vector<hpoint>& vertices = crossing.span->object->vertices().columns;
      const std::optional<clipped_segment> s = clip(vertices[crossing.a], vertices[crossing.b]);
      std::array<int, 4> p;
      if (!s) {
        const std::uint32_t base = static_cast<std::uint32_t>(crossing.span->first_vertex);
        if (kind == pool_kind::by_vertex)
          lines.hide_edge(base + crossing.a, base + crossing.b);
        else
          lines.hide();
      } else if (map(*s, p)) {
        lines.show(p[0], p[1], p[2], p[3]);
      } else {
        refused = *s;
        return stop;
      }
      from = stop + 1;
    }
  }

  // Whether the fast map takes every edge from pool line `from` up to `to`: edges inside the
  // volume were mapped with their vertices, edges outside need no map, so only edges that
  // cross the volume are clipped to see.
  bool maps_every_edge(std::size_t from, std::size_t to) const {
    return for_each_edge(
               from, to,
               [&](const span_marks& m, std::uint32_t a, std::uint32_t b, std::size_t line) {
                 if (kept && !kept->kept(line)) return true;  // hidden, never mapped
                 if ((m.code[a] | m.code[b]) == 0 || (m.code[a] & m.code[b] & outside_bits) != 0)
                   return true;
                 const std::vector<hpoint>& vertices = m.span.object->vertices().columns;
                 const std::optional<clipped_segment> s = clip(vertices[a], vertices[b]);
                 std::array<int, 4> p;
                 return !s || map(*s, p);
               }) == to;
  }
};

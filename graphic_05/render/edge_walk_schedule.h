// How one rendering's edge walk is scheduled over a pool of lines: every vertex is marked,
// then the pool is walked in two parts, each through a batch of its own, on two threads when
// the order cannot show (nothing of the first part touches what the second part touches, or
// stops the rendering early), else one part after the other. An edge the walker's fast map
// refuses goes to the caller's slow map, which reports why.
//
// Hot-path contracts, and what guards them:
// - Two threads only from two_thread_pool_lines on, and only when no line of the first part
//   is deleted and every edge of it takes the fast map; the helper stops at a refused edge and
//   this thread goes on from there, so the result is the one thread's
//   (EdgeWalkPixels.ARefusedPointStopsALargePoolAtItsEdge,
//   EdgeWalkPixels.ADeletedPoolLineStopsALargePoolAtItsEdge; edge_phase_bench's
//   edge_phase_paired for the time).
#pragma once

#include <array>
#include <cstddef>

#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/render/edge_walker.h"

namespace edge_walk_schedule {

// Walks pool lines `from` up to `to` on this thread into `lines`, whose next line is `from`; a
// refused edge goes to slow(segment, line), which returns its four pixel coordinates or throws.
template <bool perspective, class Slow>
void walk_serially(const edge_walker<perspective>& walker, std::size_t from, std::size_t to,
                   line_batch& lines, Slow& slow) {
  for (;;) {
    clipped_segment refused{};
    const std::size_t stop = walker.walk(from, to, lines, refused);
    if (stop >= to) return;
    const std::array<int, 4> p = slow(refused, stop);
    lines.show(p[0], p[1], p[2], p[3]);
    from = stop + 1;
  }
}

// Whether the fast map takes every edge of pool lines `from` up to `to`, seen from what marking
// found. With every vertex inside, no edge crosses the volume. In parallel projection, with
// every coordinate finite and moderate, clipping cannot give a point the map refuses: a segment
// is moved onto a plane its other end lies inside of, so the division's numerator is no larger
// than its denominator and neither is zero (both are differences of coordinates on either side
// of the plane, and rounding keeps their order); the new point stays on the segment, finite,
// and what is accepted lies in the unit cube, or, from the fallback by parameter, within
// rounding of it. The frustum's side planes divide by a difference of differences, which
// rounding can make zero, so in perspective the crossing edges are clipped here to see.
template <bool perspective>
bool maps_every_edge(const edge_walker<perspective>& walker,
                     const typename edge_walker<perspective>::marked& found, std::size_t from,
                     std::size_t to) {
  if (found.inside) return true;
  if (!perspective && found.moderate) return true;
  return walker.maps_every_edge(from, to);
}

// Marks every vertex, half of them on the helper thread for a pool of two large parts, and
// says whether the helper may walk the second part while this thread walks the first: no line
// of the first part is deleted, and no edge of it can fail the fast map, so the first part
// cannot stop the rendering before the second part's lines.
// Lines shown by vertex lie among the pixels of the vertices inside, which both batches are
// given as the area their lines cover.
template <bool perspective>
bool mark_vertices(helper_thread& helper, const edge_walker<perspective>& walker,
                   std::size_t vertex_count, line_batch& first, line_batch& second,
                   std::size_t middle) {
  using marked = typename edge_walker<perspective>::marked;
  const auto cover = [&](const marked& found) {
    if (walker.kind != edge_walker<perspective>::pool_kind::by_vertex) return;
    first.cover(found.pixels);
    second.cover(found.pixels);
  };
  if (middle < two_thread_pool_lines / 2) {
    cover(walker.mark_vertices(0, vertex_count));
    return false;
  }
  marked found, second_half;
  helper.run_beside([&] { second_half = walker.mark_vertices(vertex_count / 2, vertex_count); },
                    [&] { found = walker.mark_vertices(0, vertex_count / 2); });
  found.add(second_half);
  cover(found);
  return !first.any_gone() && maps_every_edge(walker, found, 0, middle);
}

// The second part on the helper thread, the first on this one. The helper stops at an edge the
// fast map refuses, and this thread goes on from there after the first part, as one thread
// would; a deleted line of the second part fails the helper's part, and so the rendering, once
// the first part is done.
template <bool perspective, class Slow>
void walk_on_two_threads(helper_thread& helper, const edge_walker<perspective>& walker,
                         line_batch& first, line_batch& second, std::size_t middle,
                         std::size_t pool_size, Slow& slow) {
  std::size_t stop = pool_size;
  helper.run_beside(
      [&] {
        clipped_segment refused;
        stop = walker.walk(middle, pool_size, second, refused);
      },
      [&] { walk_serially(walker, 0, middle, first, slow); });
  walk_serially(walker, stop, pool_size, second, slow);
}

// The whole walk of a pool of `pool_size` lines, [0, middle) through `first` and the rest
// through `second`, whose batches the caller makes and destroys on its own thread.
template <bool perspective, class Slow>
void walk_pool(helper_thread& helper, const edge_walker<perspective>& walker,
               std::size_t vertex_count, line_batch& first, line_batch& second, std::size_t middle,
               std::size_t pool_size, Slow&& slow) {
  if (mark_vertices(helper, walker, vertex_count, first, second, middle)) {
    walk_on_two_threads(helper, walker, first, second, middle, pool_size, slow);
  } else {
    walk_serially(walker, 0, middle, first, slow);
    walk_serially(walker, middle, pool_size, second, slow);
  }
}

}  // namespace edge_walk_schedule

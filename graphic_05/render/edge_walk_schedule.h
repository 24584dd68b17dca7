// How one rendering's edge walk is scheduled over the worker threads: every vertex is marked,
// in chunks, then the pool is walked in chunks of walk_chunk_lines lines, each through a batch
// of its own. Chunks are walked at once in rounds: every chunk of a round but its last has no
// deleted line and no edge the fast map may refuse, so nothing before the last chunk can stop
// the rendering; the last one may stop at a refused edge, and this thread goes on from there,
// as one thread would, before the next round starts. An edge the walker's fast map refuses
// goes to the caller's slow map, which reports why.
//
// Hot-path contracts, and what guards them:
// - The chunks are the pool's, never the threads': every line, every batch's area, every
//   failure and the lines a failure leaves are what one thread gives, for any number of
//   threads (EdgeWalkPixels.* at 1, 2, 3 and 8 threads; edge_phase_bench's edge_phase_threads
//   for the speed-up).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/render/edge_walker.h"
#include "graphic_05/support/worker_pool.h"

namespace edge_walk_schedule {

inline std::size_t chunks_of(std::size_t lines) {
  return (lines + walk_chunk_lines - 1) / walk_chunk_lines;
}
inline std::size_t chunk_begin(std::size_t c) { return c * walk_chunk_lines; }
inline std::size_t chunk_end(std::size_t c, std::size_t lines) {
  return std::min(lines, (c + 1) * walk_chunk_lines);
}

// One rendering's batches, one per chunk of the pool, made in room kept from one rendering to
// the next and destroyed when this goes, both on the canvas's thread. `extents` holds each
// chunk's area, as the batch before left it.
class chunk_batches {
 public:
  explicit chunk_batches(std::vector<std::optional<line_batch>>& room) : room_(room) {}
  chunk_batches(const chunk_batches&) = delete;
  chunk_batches& operator=(const chunk_batches&) = delete;
  ~chunk_batches() {
    for (std::size_t c = 0; c < count_; ++c) room_[c].reset();
  }
  void make(canvas_model& canvas, line_range pool, std::vector<pixel_rect>& extents,
            line_batch::kind made) {
    const std::size_t chunks = chunks_of(pool.size());
    if (room_.size() < chunks) room_ = std::vector<std::optional<line_batch>>(chunks);
    extents.resize(chunks);
    for (; count_ < chunks; ++count_)
      room_[count_].emplace(canvas, pool, chunk_begin(count_), chunk_end(count_, pool.size()),
                            extents[count_], made);
  }
  std::size_t size() const { return count_; }
  line_batch& operator[](std::size_t c) { return *room_[c]; }

 private:
  std::vector<std::optional<line_batch>>& room_;
  std::size_t count_ = 0;
};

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
bool maps_every_edge(const edge_walker<perspective>& walker, const vertex_marks& found,
                     std::size_t from, std::size_t to) {
  if (found.inside) return true;
  if (!perspective && found.moderate) return true;
  return walker.maps_every_edge(from, to);
}

// Marks every vertex, chunk by chunk on the workers.
template <bool perspective>
vertex_marks mark_vertices(worker_pool& workers, const edge_walker<perspective>& walker,
                           std::size_t vertex_count, std::vector<vertex_marks>& marks) {
  const std::size_t chunks = (vertex_count + mark_chunk_vertices - 1) / mark_chunk_vertices;
  if (chunks <= 1) return walker.mark_vertices(0, vertex_count);
  marks.resize(chunks);
  workers.run(chunks, [&](std::size_t c) {
    marks[c] = walker.mark_vertices(c * mark_chunk_vertices,
                                    std::min(vertex_count, (c + 1) * mark_chunk_vertices));
  });
  vertex_marks found;
  for (std::size_t c = 0; c < chunks; ++c) found.add(marks[c]);
  return found;
}

// Chunks [from, last] at once; then, in order, each one that stopped at a refused edge goes on
// here from there (by the choice of the round, only `last` can have).
template <bool perspective, class Slow>
void walk_round(worker_pool& workers, const edge_walker<perspective>& walker,
                chunk_batches& batches, std::vector<chunk_walk>& walks, std::size_t from,
                std::size_t last, std::size_t pool_size, Slow& slow) {
  workers.run(last + 1 - from, [&](std::size_t i) {
    const std::size_t c = from + i;
    walks[c].stop =
        walker.walk(chunk_begin(c), chunk_end(c, pool_size), batches[c], walks[c].refused);
  });
  for (std::size_t c = from; c <= last; ++c) {
    const std::size_t end = chunk_end(c, pool_size);
    if (walks[c].stop >= end) continue;
    const std::array<int, 4> p = slow(walks[c].refused, walks[c].stop);
    batches[c].show(p[0], p[1], p[2], p[3]);
    walk_serially(walker, walks[c].stop + 1, end, batches[c], slow);
  }
}

// The whole walk of a pool of `pool_size` lines through `batches`, one per chunk.
template <bool perspective, class Slow>
void walk_pool(worker_pool& workers, const edge_walker<perspective>& walker,
               std::size_t vertex_count, chunk_batches& batches, edge_walk_workspace& room,
               std::size_t pool_size, Slow&& slow) {
  const vertex_marks found = mark_vertices(workers, walker, vertex_count, room.marks);
  const std::size_t chunks = batches.size();
  // Lines shown by vertex lie among the pixels of the vertices inside, which every batch is
  // given as the area its lines cover.
  if (walker.kind == edge_walker<perspective>::pool_kind::by_vertex)
    for (std::size_t c = 0; c < chunks; ++c) batches[c].cover(found.pixels);
  if (workers.threads() == 1 || chunks <= 1) {
    for (std::size_t c = 0; c < chunks; ++c)
      walk_serially(walker, chunk_begin(c), chunk_end(c, pool_size), batches[c], slow);
    return;
  }
  std::vector<chunk_walk>& walks = room.chunks;
  walks.resize(chunks);
  const auto may_stop = [&](std::size_t c) {
    walks[c].may_stop = batches[c].any_gone() ||
                        !maps_every_edge(walker, found, chunk_begin(c), chunk_end(c, pool_size));
  };
  // Known at once when marking settled every edge and no line is gone; else clipped to see.
  if (batches[0].all_live() && (found.inside || (!perspective && found.moderate))) {
    for (std::size_t c = 0; c < chunks; ++c) may_stop(c);
  } else {
    workers.run(chunks, may_stop);
  }
  for (std::size_t from = 0; from < chunks;) {
    std::size_t last = from;
    while (last + 1 < chunks && !walks[last].may_stop) ++last;
    walk_round(workers, walker, batches, walks, from, last, pool_size, slow);
    from = last + 1;
  }
}

}  // namespace edge_walk_schedule

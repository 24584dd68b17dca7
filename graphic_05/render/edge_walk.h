// What the cameras of a world share while rendering, one camera at a time: each vertex's
// outcode and pixel for the camera rendering now, and the room its schedule keeps from one
// rendering to the next (edge_walk_schedule.h), so that a rendering allocates nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graphic_05/canvas/canvas_types.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/geometry/clipping.h"

struct vertex_pixel {
  std::int32_t x, y;
};

// A vertex inside the view volume whose pixel the maps refuse (a coordinate that is not a
// number): any edge that ends there goes the slow way, which reports it.
constexpr std::uint8_t unmapped_vertex = 64;
constexpr std::uint8_t outside_bits = 63;  // the outcode's own bits

// A pool is walked in chunks of this many lines, each through a batch of its own, and its
// vertices are marked in chunks of this many: chunks are what the worker threads share out.
// The chunks depend on the pool alone, never on the number of threads.
constexpr std::size_t walk_chunk_lines = 16384;
constexpr std::size_t mark_chunk_vertices = 8192;

// What marking found of a range of vertices.
struct vertex_marks {
  bool inside = true;    // all inside the volume, on pixels the maps take
  bool moderate = true;  // every coordinate finite and within +-max_moderate
  pixel_rect pixels;     // the box of the pixels of the vertices inside
  void add(const vertex_marks& other) {
    inside = inside && other.inside;
    moderate = moderate && other.moderate;
    pixels.unite(other.pixels);
  }
};

// How the walk of one chunk of lines went.
struct chunk_walk {
  bool may_stop = false;      // a line of it is deleted, or an edge may fail the fast map
  std::size_t stop = 0;       // the line it stopped at, or its end
  clipped_segment refused{};  // the segment of the edge it stopped at
};

struct edge_walk_workspace {
  // Per vertex of every object in turn: its outcode (or unmapped_vertex), and its pixel
  // when the outcode is 0.
  std::vector<std::uint8_t> codes;
  std::vector<vertex_pixel> pixels;
  // One per chunk of the pool being walked (edge_walk_schedule.h).
  std::vector<std::optional<line_batch>> batches;
  std::vector<chunk_walk> chunks;
  std::vector<vertex_marks> marks;  // one per chunk of vertices
};

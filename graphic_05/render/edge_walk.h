// What the cameras of a world share while rendering, one camera at a time: each vertex's
// outcode and pixel for the camera rendering now, and a helper thread that walks the second
// half of a camera's pool while the calling thread walks the first.
#pragma once

#include <cstdint>
#include <vector>

#include "graphic_05/support/helper_thread.h"

struct vertex_pixel {
  std::int32_t x, y;
};

// A vertex inside the view volume whose pixel the maps refuse (a coordinate that is not a
// number): any edge that ends there goes the slow way, which reports it.
constexpr std::uint8_t unmapped_vertex = 64;
constexpr std::uint8_t outside_bits = 63;  // the outcode's own bits

// A pool of this many lines or more may be walked in two halves on two threads; below it,
// handing half to the helper costs more CPU than it saves.
constexpr std::size_t two_thread_pool_lines = 131072;

struct edge_walk_workspace {
  // Per vertex of every object in turn: its outcode (or unmapped_vertex), and its pixel
  // when the outcode is 0.
  std::vector<std::uint8_t> codes;
  std::vector<vertex_pixel> pixels;
  helper_thread helper{"edge walk"};
};

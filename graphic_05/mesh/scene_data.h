// What every reader fills: a scene's vertex list and face list with its edge count, and the
// memory a load may use, which each reader checks before it allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "graphic_05/mesh/cl_object_3D.h"

struct scene_data {
  vertex_matrix vertices;
  face_list faces;
  std::uint64_t number_of_edges = 0;
};

// The world's lasting resolution fields; n records read and write them even when a later line
// fails.
struct resolution_fields {
  long long resolution_increment = 0;
  std::optional<long long> resolution;
};

// What drawing a scene takes beyond its own arrays, counted against the same budget: per edge,
// a line in every camera's pool; per vertex, what the edge walk keeps for it.
struct drawing_cost {
  std::size_t per_edge = 0;
  std::size_t per_vertex = 0;
};

// The bytes of a scene's arrays with this many vertex columns, face offsets and face indices,
// saturating, so a hostile count can only fail a budget check.
std::uint64_t scene_bytes(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices);

// The memory a load may use by default: half of the machine's physical memory.
std::size_t default_scene_memory_budget();

// What the process's address-space limit (ulimit -v) leaves it now; the largest size_t when
// there is none.
std::size_t address_space_left();

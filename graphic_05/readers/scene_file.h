// The scene-file reader: v, f, n, e and b records into one vertex list and one face list,
// tessellating each Bezier patch as soon as its 16th control point is read. Face fields may
// carry texture and normal references ("i/t/n", "i//n"), and a negative index counts back from
// the last vertex made so far, so Wavefront OBJ meshes load as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphic_05/mesh/cl_object_3D.h"

struct scene_data {
  vertex_matrix vertices;
  face_list faces;
  std::uint64_t number_of_edges = 0;
};

// The world's lasting resolution fields; n records read and write them even when a later line fails.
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

// Parses a whole scene text. Prints "Resolution = " lines; throws `failure` naming the file and
// line. Refuses, before allocating, a scene that would need more than `memory_budget` bytes,
// drawing included. A file named *.obj (any case) follows OBJ's line rules: '#' starts a comment
// anywhere on a line and a '\' at a line's end joins the next line.
scene_data parse_scene(std::string_view text, const std::string& filename,
                       resolution_fields& resolution, std::size_t memory_budget,
                       const drawing_cost& drawing = {});

// The same for a file, read in pieces so that its text is never held whole; the same failures
// as read_text_file's, and a file that is not text fails before any line is read.
scene_data load_scene_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing = {});

// The line of a scene file that made vertex `index` (from 0), read again as a load that started
// with `resolution_increment` read it: its v record, or the last b record of its patch. Nothing
// when the file no longer holds that vertex or cannot be read.
std::optional<std::size_t> line_of_vertex(const std::string& path, long long resolution_increment,
                                          std::uint64_t index);

// The bytes of a scene's arrays with this many vertex columns, face offsets and face indices,
// saturating, so a hostile count can only fail a budget check.
std::uint64_t scene_bytes(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices);

// The memory a load may use by default: half of the machine's physical memory.
std::size_t default_scene_memory_budget();

// What the process's address-space limit (ulimit -v) leaves it now; the largest size_t when
// there is none.
std::size_t address_space_left();

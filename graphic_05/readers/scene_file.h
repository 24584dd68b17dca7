// The scene-file reader: v, f, n, e and b records into one vertex list and one face list,
// tessellating each Bezier patch as soon as its 16th control point is read. Face fields may
// carry texture and normal references ("i/t/n", "i//n"), and a negative index counts back from
// the last vertex made so far, so Wavefront OBJ meshes load as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphic_05/mesh/scene_data.h"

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

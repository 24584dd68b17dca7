// Any model file into scene data, chosen by the extension of its name (any case): PLY and STL
// by readers of their own, every other format the mesh library imports through it, and the
// scene format (and Wavefront OBJ, which it reads) by the scene-file reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/readers/isolated_read.h"
#include "graphic_05/readers/scene_file.h"

class worker_pool;

enum class model_format { scene_text, ply, stl, mesh_library };

model_format model_format_of(std::string_view path);

// The extensions of every model format that loads, lower-case without the dot, for a file
// dialog's filter: obj, ply and stl, then the mesh library's others in alphabetical order.
std::vector<std::string> model_extensions();

// Throws `failure` naming the file and the place; the resolution fields change only for scene
// text, whose n records write them. A format of the mesh library's is read by `library`'s
// program in a child process, and throws read_stopped when its go_on stops it. The binary PLY
// reader shares its work among the `workers`, when there are any.
scene_data load_model_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing = {},
                           const reader_process& library = {}, worker_pool* workers = nullptr);

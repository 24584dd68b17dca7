// Any model file into scene data, chosen by the extension of its name (any case): PLY and STL
// by readers of their own, every other format the mesh library imports through it, and the
// scene format (and Wavefront OBJ, which it reads) by the scene-file reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "graphic_05/scene_file.h"

enum class model_format { scene_text, ply, stl, mesh_library };

model_format model_format_of(std::string_view path);

// Throws `failure` naming the file and the place; the resolution fields change only for scene
// text, whose n records write them.
scene_data load_model_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing = {});

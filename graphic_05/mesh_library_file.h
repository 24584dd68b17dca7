// Model formats read through the mesh library (to be written).
#pragma once

#include <cstddef>
#include <string>

#include "graphic_05/scene_file.h"

// Whether the mesh library imports files with this lower-case extension (no dot).
bool mesh_library_imports(const std::string& extension);
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget);

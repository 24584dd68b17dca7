// The STL reader (to be written).
#pragma once

#include <cstddef>
#include <string>

#include "graphic_05/scene_file.h"

scene_data read_stl_file(const std::string& path, std::size_t memory_budget);

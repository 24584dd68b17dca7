// Model formats read through the mesh library (glTF, Collada, 3DS, OFF, FBX and the rest of what
// it imports): every mesh each node of the file's node tree places, moved by that node's
// accumulated transform, with its faces as the file gives them (polygons stay polygons) and in
// the file's order, as a v/f scene would hold them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "graphic_05/readers/isolated_read.h"
#include "graphic_05/readers/scene_file.h"

// Whether the mesh library imports files with this extension (no dot, any case).
bool mesh_library_imports(const std::string& extension);

// The extensions the mesh library imports, lower-case without the dot, sorted.
std::vector<std::string> mesh_library_extensions();

// Throws `failure` naming the file and the library's report. Refuses, before building the
// arrays, a scene that would need more than `memory_budget` bytes; the library itself may take
// what the file can honestly need within that budget, and a file that asks for more is refused
// before the library reads it (library_need.h). The library runs in the reader program's child
// process (isolated_read.h), so a crash or a hang of its own fails the load and leaves the
// program running; `process` says which program, its time limit and how it is stopped.
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget,
                                  const reader_process& process = {});

// The same read in this process, which the reader program alone calls.
scene_data read_with_mesh_library(const std::string& path, std::size_t memory_budget);

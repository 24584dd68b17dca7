// Model formats read through the mesh library (glTF, Collada, 3DS, OFF, FBX and the rest of what
// it imports): every mesh each node of the file's node tree places, moved by that node's
// accumulated transform, with its faces as the file gives them (polygons stay polygons) and in
// the file's order, as a v/f scene would hold them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "graphic_05/mesh/scene_data.h"

// Whether the mesh library imports files with this extension (no dot, any case).
bool mesh_library_imports(const std::string& extension);

// The extensions the mesh library imports, lower-case without the dot, sorted.
std::vector<std::string> mesh_library_extensions();

// Throws `failure` naming the file and the library's report. Refuses, before building the
// arrays, a scene that would need more than `memory_budget` bytes; the library's own working
// memory while it parses is not counted. The library runs in a child process, so a crash of
// its own fails the load and leaves the program running.
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget);

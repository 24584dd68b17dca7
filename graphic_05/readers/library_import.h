// Reading a model file with the mesh library, without post-processing but the library's own
// consistency check, which changes nothing. Before the check, what a wireframe never draws and
// what would only make the check refuse a model is taken out or made whole: cameras and lights
// (a file may carry ones that no node places), node slots the library left empty, and a mesh
// of points without faces, which gets a face of one index per point. A UTF-16 text file is read
// as the UTF-8 the library expects. A file without any mesh is refused saying what it holds.
#pragma once

#include <optional>
#include <string>

struct aiScene;
namespace Assimp {
class Importer;
}

// The scene `importer` now holds; throws `failure` "cannot read '<path>': <why>".
const aiScene& import_library_file(Assimp::Importer& importer, const std::string& path);

// What a scene holds besides meshes, for "the file holds no mesh, only ...": "3 cameras",
// "1 animation of 31 nodes and 2 lights"; empty when it holds nothing of the kind.
std::string what_the_scene_holds(const aiScene& scene);

// Why an OFF file is malformed when its header declares more vertices and faces than its bytes
// can hold, which the library would try to find memory for; nothing for any other file. The
// import refuses such a file before the library reads it.
std::optional<std::string> malformed_off(const std::string& path);

// The library's report of a failed import in words a person can act on: running out of memory
// on a malformed OFF file says so.
std::string import_failure_words(const std::string& report, const std::string& path);

/*
 * Recognises no extension and refuses each read by throwing a `failure` naming the path.
 */
#include "graphic_05/mesh_library_file.h"

#include "graphic_05/failure.h"

bool mesh_library_imports(const std::string&) { return false; }

scene_data read_mesh_library_file(const std::string& path, std::size_t) {
  throw failure("cannot read '" + path + "': this format is not read yet");
}

/*
 * Refuses every STL path with a failure naming it, opening nothing.
 */
#include "graphic_05/stl_file.h"

#include "graphic_05/failure.h"

scene_data read_stl_file(const std::string& path, std::size_t) {
  throw failure("cannot read '" + path + "': STL files are not read yet");
}

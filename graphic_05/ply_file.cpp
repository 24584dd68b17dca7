#include "graphic_05/ply_file.h"

#include "graphic_05/failure.h"

scene_data read_ply_file(const std::string& path, std::size_t) {
  throw failure("cannot read '" + path + "': PLY files are not read yet");
}

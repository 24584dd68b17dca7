// A model file of any bytes sized up before the mesh library reads it, as a glTF through a pipe
// and, by its first bytes alone, as a binary glTF or an archive from a file: the outline either
// comes back or the file is refused with `failure`, and the stream is left at its start for the
// library. JSON that does not read is left to the library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/mesh_fuzz_support.h"
#include "graphic_05/readers/gltf_outline.h"
#include "graphic_05/readers/json_cursor.h"
#include "graphic_05/readers/library_need.h"

namespace {

void size_up(const std::string& path) {
  using namespace mesh_fuzz;
  try {
    file_stream file(path, memory_budget);
    need_of_library_file(path, file, memory_budget);
    check(file.position() == 0);
  } catch (const failure&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    outline_gltf(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const json_error&) {}
  size_up(mesh_fuzz::file_holding("model", data, size));
  if (size > 0) {
    fuzz_input::pipe_holding pipe("model.gltf", data, size);
    size_up(pipe.path());
  }
  return 0;
}

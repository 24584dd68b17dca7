// An STL file of any bytes, read from a file as the viewer reads it: the reader either returns
// a scene whose faces name only its vertices, or throws `failure`. A triangle count that the
// header merely declares must meet the file's size or the memory budget as a failure.
#include <cstddef>
#include <cstdint>

#include "fuzz/mesh_fuzz_support.h"
#include "graphic_05/readers/stl_file.h"
#include "graphic_05/support/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesh_fuzz;
  try {
    check_scene(read_stl_file(file_holding("model.stl", data, size), memory_budget));
  } catch (const failure&) {}
  return 0;
}

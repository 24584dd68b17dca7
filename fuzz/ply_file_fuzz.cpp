// A PLY file of any bytes, read from a file and through a pipe as the viewer reads them: the
// reader either returns a scene whose faces name only its vertices, or throws `failure`. A count
// that the header merely declares must meet the file's size or the memory budget as a failure,
// never as an allocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/mesh_fuzz_support.h"
#include "graphic_05/readers/ply_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mesh_fuzz;
  read_as_file_and_pipe("model.ply", data, size,
                        [](const std::string& path) { return read_ply_file(path, memory_budget); });
  return 0;
}

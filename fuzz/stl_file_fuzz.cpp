// An STL file of any bytes, read from a file as the viewer reads it: the reader either returns
// a scene whose faces name only its vertices, or throws `failure`. A triangle count that the
// header merely declares must meet the file's size or the memory budget as a failure.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphic_05/failure.h"
#include "graphic_05/stl_file.h"

namespace {

constexpr std::size_t memory_budget = std::size_t{64} << 20;

void check(bool holds) {
  if (!holds) std::abort();
}

void check_scene(const scene_data& scene) {
  const face_list& f = scene.faces;
  check(!f.offset.empty() && f.offset.front() == 0 && f.offset.back() == f.index.size());
  for (std::size_t k = 0; k + 1 < f.offset.size(); ++k) check(f.offset[k] <= f.offset[k + 1]);
  for (const std::uint32_t i : f.index) check(i < scene.vertices.size());
  for (const hpoint& p : scene.vertices.columns)
    check(p.w == 1 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  check(scene.number_of_edges == f.index.size());
}

// One file in memory, rewritten for every input, read through its /proc path.
const std::string& file_holding(const std::uint8_t* data, std::size_t size) {
  static const int descriptor = ::memfd_create("model.stl", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  check(descriptor >= 0 && ::ftruncate(descriptor, 0) == 0);
  check(::pwrite(descriptor, data, size, 0) == static_cast<ssize_t>(size));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    check_scene(read_stl_file(file_holding(data, size), memory_budget));
  } catch (const failure&) {
  }
  return 0;
}

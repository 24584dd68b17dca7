// What the mesh-format fuzz targets share: the file that holds each input, read through its
// /proc path as the viewer reads a file, and the checks every scene a reader returns must pass.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphic_05/readers/scene_file.h"

namespace mesh_fuzz {

constexpr std::size_t memory_budget = std::size_t{64} << 20;

inline void check(bool holds) {
  if (!holds) std::abort();
}

// Faces name only the scene's vertices, every vertex is finite, and the edge count adds up.
inline void check_scene(const scene_data& scene) {
  const face_list& f = scene.faces;
  check(!f.offset.empty() && f.offset.front() == 0 && f.offset.back() == f.index.size());
  for (std::size_t k = 0; k + 1 < f.offset.size(); ++k) check(f.offset[k] <= f.offset[k + 1]);
  for (const std::uint32_t i : f.index) check(i < scene.vertices.size());
  for (const hpoint& p : scene.vertices.columns)
    check(p.w == 1 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  check(scene.number_of_edges == f.index.size());
}

// One file in memory named `name` (its extension is what a reader may look at), rewritten for
// every input.
inline const std::string& file_holding(const char* name, const std::uint8_t* data,
                                       std::size_t size) {
  static const int descriptor = ::memfd_create(name, 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  check(descriptor >= 0 && ::ftruncate(descriptor, 0) == 0);
  check(::pwrite(descriptor, data, size, 0) == static_cast<ssize_t>(size));
  return path;
}

}  // namespace mesh_fuzz

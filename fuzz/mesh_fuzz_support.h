// What the mesh-format fuzz targets share: the file that holds each input, read through its
// /proc path as the viewer reads a file, the checks every scene a reader returns must pass, and
// the rule that the same bytes read through a pipe give the same scene or fail too.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "fuzz/pipe_input.h"
#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/failure.h"

namespace mesh_fuzz {

constexpr std::size_t memory_budget = std::size_t{64} << 20;

inline void check(bool holds) {
  if (!holds) std::abort();
}

// Faces name only the scene's vertices, every vertex is finite, and the edge count adds up.
inline void check_scene(const scene_data& scene) {
  const face_list& f = scene.faces;
  check(f.offset(0) == 0 && f.end_offset() == f.index.size());
  for (std::size_t k = 0; k < f.size(); ++k) check(f.offset(k) <= f.offset(k + 1));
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

inline bool same_scene(const scene_data& a, const scene_data& b) {
  const auto same_point = [](const hpoint& p, const hpoint& q) {
    return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
  };
  return a.number_of_edges == b.number_of_edges && a.faces == b.faces &&
         a.faces.index == b.faces.index && a.vertices.size() == b.vertices.size() &&
         std::equal(a.vertices.columns.begin(), a.vertices.columns.end(),
                    b.vertices.columns.begin(), same_point);
}

// Reads the input from a file named `name` and again through a pipe: each read returns a
// well-formed scene or throws `failure`, and both end the same way with the same scene.
inline void read_as_file_and_pipe(const char* name, const std::uint8_t* data, std::size_t size,
                                  const std::function<scene_data(const std::string&)>& read) {
  std::optional<scene_data> from_file, from_pipe;
  try {
    from_file = read(file_holding(name, data, size));
    check_scene(*from_file);
  } catch (const failure&) {}
  try {
    fuzz_input::pipe_holding pipe(name, data, size);
    from_pipe = read(pipe.path());
    check_scene(*from_pipe);
  } catch (const failure&) {}
  if (size == 0) return;  // an empty pipe is one that nothing wrote to, refused
  check(from_file.has_value() == from_pipe.has_value());
  if (from_file) check(same_scene(*from_file, *from_pipe));
}

}  // namespace mesh_fuzz

/*
 * Chooses a reader from the path's extension alone, without opening the file, and hands the load
 * to it. The same choice is open to callers through model_format_of, while model_extensions lists
 * what can be offered. Whatever no other reader claims falls to the scene text reader.
 */
#include "graphic_05/readers/model_file.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "graphic_05/readers/mesh_library_file.h"
#include "graphic_05/readers/ply_file.h"
#include "graphic_05/readers/stl_file.h"

namespace {

// ".PLY" -> "ply"; empty when the name's last part has no dot.
std::string lower_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // The folders are cut off first, so the dot in "a.b/model" is not taken for an extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

// The formats with readers of their own are settled before the library is asked, so they keep
// those readers even if it imports them too.
model_format model_format_of(std::string_view path) {
  const std::string extension = lower_extension(path);
  if (extension == "ply") return model_format::ply;
  if (extension == "stl") return model_format::stl;
  if (extension.empty() || extension == "txt" || extension == "obj")
    return model_format::scene_text;
  return mesh_library_imports(extension) ? model_format::mesh_library : model_format::scene_text;
}

// The library's extensions follow the first three in their sorted order, less those already
// present: "3ds" and "obj" would add only "3ds".
std::vector<std::string> model_extensions() {
  std::vector<std::string> extensions{"obj", "ply", "stl"};
  for (std::string& extension : mesh_library_extensions()) {
    if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) {
      extensions.push_back(std::move(extension));
    }
  }
  return extensions;
}

scene_data load_model_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing,
                           const reader_process& library, worker_pool* workers) {
  switch (model_format_of(path)) {
    case model_format::ply:
      return read_ply_file(path, memory_budget, workers);
    case model_format::stl:
      return read_stl_file(path, memory_budget);
    case model_format::mesh_library:
      return read_mesh_library_file(path, memory_budget, library);
    // Leaves the switch for the scene text reader, the only one that takes the resolution and the
    // drawing cost.
    case model_format::scene_text:
      break;
  }
  return load_scene_file(path, resolution, memory_budget, drawing);
}

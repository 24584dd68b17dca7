// Scene-file text of any bytes, patches tessellated as they complete: the reader either returns
// a scene whose faces name only its vertices, or throws `failure`. A hostile resolution must hit
// the memory budget as a failure, never as an allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphic_05/failure.h"
#include "graphic_05/scene_file.h"
#include "graphic_05/text_file.h"

namespace {

constexpr std::size_t memory_budget = std::size_t{64} << 20;

void check(bool holds) {
  if (!holds) std::abort();
}

// What the renderer relies on: the offsets walk the index array, every index names a vertex,
// and the edge count is the number of indices.
void check_scene(const scene_data& scene) {
  const face_list& f = scene.faces;
  check(!f.offset.empty() && f.offset.front() == 0 && f.offset.back() == f.index.size());
  for (std::size_t k = 0; k + 1 < f.offset.size(); ++k) check(f.offset[k] <= f.offset[k + 1]);
  for (const std::uint32_t i : f.index) check(i < scene.vertices.size());
  check(scene.number_of_edges == f.index.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  is_valid_utf8(text);  // the load's decoding check sees every byte sequence too
  // The first byte chooses the resolution fields left by earlier loads (r and R presses).
  resolution_fields fields;
  if (size > 0) fields.resolution_increment = static_cast<std::int8_t>(data[0]) / 16;
  try {
    const scene_data scene = parse_scene(text, "scene.txt", fields, memory_budget);
    check_scene(scene);
  } catch (const failure&) {
  }
  if (fields.resolution) check(*fields.resolution >= 1);
  return 0;
}

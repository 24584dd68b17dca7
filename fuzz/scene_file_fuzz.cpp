// Scene-file text of any bytes, patches tessellated as they complete, as a scene file or an OBJ
// file, from memory, from a file or through a pipe: the reader either returns a scene whose faces
// name only its vertices, or throws `failure`. A hostile resolution must hit the memory budget as a
// failure, never as an allocation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "fuzz/pipe_input.h"
#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"

namespace {

constexpr std::size_t memory_budget = std::size_t{64} << 20;

void check(bool holds) {
  if (!holds) std::abort();
}

// What the renderer relies on: the offsets walk the index array, every index names a vertex,
// and the edge count is the number of indices.
void check_scene(const scene_data& scene) {
  const face_list& f = scene.faces;
  check(f.offset(0) == 0 && f.end_offset() == f.index.size());
  for (std::size_t k = 0; k < f.size(); ++k) check(f.offset(k) <= f.offset(k + 1));
  for (const std::uint32_t i : f.index) check(i < scene.vertices.size());
  check(scene.number_of_edges == f.index.size());
}

// The text as a file of that name: the file's own checks (a byte-order mark, NUL bytes, the
// pieces it is read in) run before the reader's.
scene_data load_as_file(std::string_view text, const std::string& name, resolution_fields& fields,
                        const drawing_cost& drawing) {
  const std::string path = "/tmp/scene_file_fuzz_" + std::to_string(::getpid()) + name;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return load_scene_file(path, fields, memory_budget, drawing);
}

// The text through a pipe, which is read whole before its lines are.
scene_data load_through_pipe(std::string_view text, const std::string& name,
                             resolution_fields& fields, const drawing_cost& drawing) {
  const fuzz_input::pipe_holding pipe(name, reinterpret_cast<const std::uint8_t*>(text.data()),
                                      text.size());
  return load_scene_file(pipe.path(), fields, memory_budget, drawing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  is_valid_utf8(text);  // what the camera file checks of the fields it keeps
  printable(text);      // what every report does to the fields it quotes
  // The first byte chooses the resolution fields left by earlier loads (r and R presses); its
  // low bits whether the text is an OBJ file (OBJ's line rules), read from a file rather than
  // from memory, whether the budget counts the lines of two cameras, and whether the file is a
  // pipe.
  resolution_fields fields;
  const std::uint8_t choice = size > 0 ? data[0] : 0;
  if (size > 0) fields.resolution_increment = static_cast<std::int8_t>(choice) / 16;
  const std::string name = choice & 1 ? "scene.obj" : "scene.txt";
  const drawing_cost drawing = choice & 4 ? drawing_cost{34, 9} : drawing_cost{};
  try {
    const scene_data scene = choice & 8   ? load_through_pipe(text, name, fields, drawing)
                             : choice & 2 ? load_as_file(text, name, fields, drawing)
                                          : parse_scene(text, name, fields, memory_budget, drawing);
    check_scene(scene);
  } catch (const failure&) {}
  if (fields.resolution) check(*fields.resolution >= 1);
  return 0;
}

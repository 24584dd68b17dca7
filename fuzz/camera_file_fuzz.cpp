// Camera-file text of any bytes: the reader either returns cameras or throws `failure`; the
// cameras it returns then render a small cube on a canvas, which also may only throw `failure`.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "fuzz/pipe_input.h"
#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "graphic_05/world/cl_world.h"

namespace {

// Enough cameras to mix projections; more only slow the run down without new paths.
constexpr std::size_t max_rendered_cameras = 8;

std::unique_ptr<cl_object_3D> unit_cube() {
  vertex_matrix v;
  for (int i = 0; i < 8; ++i)
    v.columns.push_back({double(i & 1), double(i >> 1 & 1), double(i >> 2), 1});
  face_list f;
  const std::uint32_t quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& q : quads) f.add_face(q, 4);
  return std::make_unique<cl_object_3D>(std::move(v), std::move(f));
}

void render(const std::vector<camera_values>& records) {
  canvas_model canvas;
  cl_world world;
  world.canvases.push_back(&canvas);
  canvas.world = &world;
  for (std::size_t i = 0; i < records.size() && i < max_rendered_cameras; ++i)
    world.add_camera(records[i], &canvas);
  world.objects.push_back(unit_cube());
  world.number_of_vertices = 8;
  world.number_of_faces = 6;
  world.number_of_edges = 24;
  try {
    world.take_pictures();  // the first rendering makes the viewports and names
    world.new_objects_are_loaded_flag = true;
    world.take_pictures();  // the second builds the line pools and draws the cube
    world.new_objects_are_loaded_flag = false;
  } catch (const failure&) {}
}

// The text as start-up reads it, from a file: a byte-order mark dropped, NUL bytes refused.
std::string read_as_file(std::string_view text) {
  const std::string path = "/tmp/camera_file_fuzz_" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return read_text_file(path);
}

std::string read_through_pipe(std::string_view text) {
  const fuzz_input::pipe_holding pipe(
      "cameras_05.txt", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return read_text_file(pipe.path());
}

}  // namespace

// An odd first byte reads the text through a file, as start-up does, and a first byte with bit
// 1 set as well through a pipe.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint8_t choice = size > 0 ? data[0] : 0;
  std::vector<camera_values> records;
  try {
    records = (choice & 3) == 3 ? parse_cameras(read_through_pipe(text), "cameras_05.txt")
              : choice & 1      ? parse_cameras(read_as_file(text), "cameras_05.txt")
                                : parse_cameras(text, "cameras_05.txt");
  } catch (const failure&) {
    return 0;
  }
  render(records);
  return 0;
}

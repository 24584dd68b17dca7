/*
 * Builds benchmark input along two routes. Grids are filled straight into vertex and face arrays
 * by make_grid and then moved into a world by load_grid, which takes the pictures at once, so
 * cameras have to be added before it to take part. Torus and patch scenes are instead composed as
 * text in one string through the small append helpers, and temp_file keeps such a string on disk
 * for loaders that want a path. The functions share no state: what they produce depends on their
 * arguments alone.
 */
#include "bench/bench_scenes.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string_view>

grid_scene make_grid(std::uint64_t target_edges, placement where) {
  // Each cell adds six edges, so the side is the rounded root of a sixth of the target: 10,000
  // gives 41 cells a side and 10,086 edges. The floor of 1 keeps a tiny target from dividing by
  // zero below.
  const auto cells_per_side = static_cast<std::uint32_t>(
      std::max(1.0, std::round(std::sqrt(static_cast<double>(target_edges) / 6))));
  const std::uint32_t side = cells_per_side + 1;
  // Shifted, x runs from 0.5 to 2.5, and the bench camera's window ends at 1.5, the middle of the
  // grid.
  const double shift = where == placement::half_outside ? 1.5 : 0.0;
  grid_scene scene;
  scene.vertices.columns.reserve(std::size_t{side} * side);
  for (std::uint32_t row = 0; row < side; ++row) {
    for (std::uint32_t col = 0; col < side; ++col) {
      const double x = -1 + 2.0 * col / cells_per_side, y = -1 + 2.0 * row / cells_per_side;
      // The height uses the unshifted x, so both placements have the same surface.
      scene.vertices.columns.push_back({x + shift, y, 0.2 * std::sin(3 * x) * std::cos(2 * y), 1});
    }
  }
  // Starting at 1 keeps the unsigned p - side - 1 from wrapping; the first p is side + 1, which
  // gives vertex 0. Both triangles contain the diagonal, and shared edges count once per triangle.
  for (std::uint32_t row = 1; row < side; ++row) {
    for (std::uint32_t col = 1; col < side; ++col) {
      const std::uint32_t p = row * side + col;
      const std::uint32_t a[] = {p, p - side - 1, p - side};
      const std::uint32_t b[] = {p, p - side - 1, p - 1};
      scene.faces.add_face(a, 3);
      scene.faces.add_face(b, 3);
      scene.edges += 6;
    }
  }
  return scene;
}

void add_bench_camera(cl_world& world, canvas_model& canvas, const std::string& name,
                      bool perspective, std::array<double, 4> viewport) {
  world.add_camera(name, perspective ? "perspective" : "parallel", {0, 0, 0}, {0, 0, 1}, {0, 1, 0},
                   {0, 0, 5}, {-1.5, 1.5, -1.5, 1.5, -3, 3}, viewport, &canvas);
}

void load_grid(cl_world& world, grid_scene scene) {
  // The counts must be read before the moves below empty the scene.
  world.number_of_vertices = scene.vertices.size();
  world.number_of_faces = scene.faces.size();
  world.number_of_edges = scene.edges;
  world.del_objects();
  world.objects.push_back(
      std::make_unique<cl_object_3D>(std::move(scene.vertices), std::move(scene.faces)));
  world.new_objects_are_loaded_flag = true;
  world.take_pictures();
  world.new_objects_are_loaded_flag = false;
}

namespace {

void append_fixed(std::string& out, double value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // to_chars writes no terminating zero, so result.ptr marks the end.
  out.append(buffer, result.ptr);
}

void append_whole(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so it fits.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_values(std::string& out, std::string_view record,
                   std::initializer_list<double> values) {
  out += record;
  for (const double c : values) {
    out += ' ';
    append_fixed(out, c);
  }
  out += '\n';
}

void append_point(std::string& out, char record, double x, double y, double z) {
  append_values(out, std::string_view(&record, 1), {x, y, z});
}

// "i", or "i/i/i" when every vertex has a texture coordinate and a normal of its own number.
void append_face_field(std::string& out, std::uint64_t v, mesh_form form) {
  out += ' ';
  append_whole(out, v);
  if (form == mesh_form::plain) return;
  for (int reference = 0; reference < 2; ++reference) {
    out += '/';
    append_whole(out, v);
  }
}

}  // namespace

std::string torus_mesh_text(int rings, int segments, mesh_form form) {
  std::string text;
  text.reserve(std::size_t(rings) * segments * (form == mesh_form::plain ? 100 : 250));
  const double two_pi = 2 * std::numbers::pi;
  for (int i = 0; i < rings; ++i) {
    const double a = two_pi * i / rings;
    for (int j = 0; j < segments; ++j) {
      const double b = two_pi * j / segments;
      const double radius = 2 + 0.7 * std::cos(b);
      append_point(text, 'v', radius * std::cos(a), radius * std::sin(a), 0.7 * std::sin(b));
      if (form == mesh_form::plain) continue;
      // Exactly one vt and one vn per v keeps the three numberings equal, which the repeated index
      // in the faces relies on.
      append_values(text, "vt", {double(i) / rings, double(j) / segments});
      append_values(text, "vn",
                    {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)});
    }
  }
  // vertex (i, j) is number i * segments + j + 1; both directions wrap around
  const auto number = [&](int i, int j) {
    // With 3 rings of 4 segments, (2, 3) is 12 and (3, 4) wraps to 1.
    return std::uint64_t((i % rings) * segments + (j % segments)) + 1;
  };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      const std::uint64_t p = number(i, j), q = number(i + 1, j), r = number(i + 1, j + 1),
                          s = number(i, j + 1);
      // Both triangles run counterclockwise seen from outside, in agreement with the normals.
      for (const auto& face : {std::array{p, q, r}, std::array{p, r, s}}) {
        text += 'f';
        for (const std::uint64_t v : face) append_face_field(text, v, form);
        text += '\n';
      }
    }
  }
  return text;
}

std::string patch_text(int patches, int r) {
  std::string text = "n " + std::to_string(r) + "\n";
  const int per_row = std::max(1, static_cast<int>(std::ceil(std::sqrt(patches))));
  for (int p = 0; p < patches; ++p) {
    // Control points span 3 units, so neighbouring patches meet on a common border. With 10
    // patches there are 4 per row, and patch 5 starts at (3, 3).
    const double left = 3.0 * (p % per_row), bottom = 3.0 * (p / per_row);
    for (int n = 0; n < 16; ++n) {
      const int row = n / 4, col = n % 4;
      const bool inner = row % 3 != 0 && col % 3 != 0;  // raise the four middle points
      append_point(text, 'b', left + col, bottom + row, inner ? 1.0 + 0.1 * (p % 7) : 0.0);
    }
  }
  return text;
}

std::vector<std::array<int, 4>> short_lines(std::size_t count, int width, int height) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1), step(-4, 4);
  std::vector<std::array<int, 4>> lines(count);
  for (auto& line : lines) {
    // Separate declarators and the braced list below fix the order of the random draws.
    const int x1 = x(random), y1 = y(random);
    line = {x1, y1, std::clamp(x1 + step(random), 0, width - 1),
            std::clamp(y1 + step(random), 0, height - 1)};
  }
  return lines;
}

// The process id keeps simultaneous runs apart; within one process, files alive together need
// different names.
temp_file::temp_file(const std::string& name, const std::string& text)
    : path_((std::filesystem::temp_directory_path() /
             ("viewer_bench_" + std::to_string(::getpid()) + "_" + name))
                .string()) {
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // constructor returns.
  std::ofstream(path_, std::ios::binary) << text;
}

temp_file::~temp_file() { std::filesystem::remove(path_); }

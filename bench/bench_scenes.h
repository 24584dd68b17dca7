// Generated scenes for the benchmarks: triangle grids, a torus mesh file, a patch file and a
// canvas full of short lines. Everything is deterministic, so every run measures the same data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/cl_world.h"

// Where the grid lies relative to the camera window: wholly inside, or shifted so that about
// half of its edges fall outside the view volume.
enum class placement { inside, half_outside };

// A wavy triangle grid over [-1, 1]^2 (shifted right by 1.5 when half outside), about
// `target_edges` edges in row order: two triangles, six edges, per cell.
struct grid_scene {
  vertex_matrix vertices;
  face_list faces;
  std::uint64_t edges = 0;
};
grid_scene make_grid(std::uint64_t target_edges, placement where);

// A camera looking down -z at the grid: window -1.5..1.5 on u and v, -3..3 on n, PRP (0, 0, 5).
// `viewport` is the s record: xmin ymin xmax ymax as fractions of the canvas.
void add_bench_camera(cl_world& world, canvas_model& canvas, const std::string& name,
                      bool perspective, std::array<double, 4> viewport = {0, 0, 1, 1});

// Hands the grid to the world as its one object and lets every camera build its line pool.
void load_grid(cl_world& world, grid_scene scene);

// A world on a canvas, wired as the start-up does but without a camera file.
struct bench_world {
  canvas_model canvas{640, 640};
  cl_world world;
  bench_world() {
    world.canvases.push_back(&canvas);
    canvas.world = &world;
    canvas.workers = world.workers;
  }
};

// How a mesh file writes its faces: "f a b c", or as exported with a texture coordinate and a
// normal per vertex ("vt" and "vn" records, faces "f a/a/a b/b/b c/c/c").
enum class mesh_form { plain, obj_vtn };

// A torus of `rings` x `segments` vertices and 2 * rings * segments triangles, as "v x y z" and
// "f" lines that both this program and common OBJ readers accept.
std::string torus_mesh_text(int rings, int segments, mesh_form form = mesh_form::plain);

// `patches` Bezier patches on a square tiling, each tessellated at resolution `r`.
std::string patch_text(int patches, int r);

// `count` lines of at most 8 pixels, each wholly inside a width x height canvas.
std::vector<std::array<int, 4>> short_lines(std::size_t count, int width, int height);

// A file in the system's temporary folder, removed when this goes.
class temp_file {
 public:
  temp_file(const std::string& name, const std::string& text);
  ~temp_file();
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

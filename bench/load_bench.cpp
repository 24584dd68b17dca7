// Loading scene files: a 1,000,000-vertex, 2,000,000-face torus mesh, written plainly and as an
// exporter writes it (vt and vn records, v/t/n faces), through the world's load_file against
// tinyobjloader's LoadObj on the same file, and a patch file that tessellates to 1,000,000
// vertices. Peak resident memory is measured per reader in a fresh child process,
// so one reader's peak cannot hide another's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tiny_obj_loader.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_scenes.h"
#include "bench/peak_memory.h"
#include "graphic_05/mesh/bezier.h"

namespace {

constexpr int torus_side = 1000;  // rings and segments: 1,000,000 vertices, 2,000,000 faces
constexpr int patch_count = 100;
constexpr int patch_resolution = 99;  // (99 + 1)^2 vertices a patch, 1,000,000 in all
constexpr std::uint64_t mesh_vertices = std::uint64_t{torus_side} * torus_side;
constexpr std::uint64_t patch_vertices = std::uint64_t{patch_count} * 100 * 100;

const std::string& mesh_file() {
  static const temp_file file("torus.txt", torus_mesh_text(torus_side, torus_side));
  return file.path();
}

const std::string& vtn_mesh_file() {
  static const temp_file file("torus_vtn.obj",
                              torus_mesh_text(torus_side, torus_side, mesh_form::obj_vtn));
  return file.path();
}

const std::string& patch_file() {
  static const temp_file file("patches.txt", patch_text(patch_count, patch_resolution));
  return file.path();
}

// Sends standard output to /dev/null while it lives: the patch file's n record prints a line.
class quiet_stdout {
 public:
  quiet_stdout() : saved_(::dup(1)) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~quiet_stdout() {
    ::dup2(saved_, 1);
    ::close(saved_);
  }

 private:
  int saved_;
};

// Each reader loads the file and says whether it got the whole scene.
bool load_with_world(const std::string& path, std::uint64_t vertices, std::uint64_t faces) {
  cl_world world;
  world.load_file(path);
  return world.number_of_vertices == vertices && (faces == 0 || world.number_of_faces == faces);
}

bool load_with_tinyobjloader(const std::string& path) {
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warn, err;
  const bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str());
  const bool references = attrib.normals.empty() || (attrib.normals.size() == 3 * mesh_vertices &&
                                                     attrib.texcoords.size() == 2 * mesh_vertices);
  return ok && attrib.vertices.size() == 3 * mesh_vertices && references && shapes.size() == 1 &&
         shapes[0].mesh.indices.size() == 6 * mesh_vertices;
}

// What a child process runs: one reader on one file. "none" measures the process alone.
bool run_reader(const std::string& reader, const std::string& path) {
  if (reader == "world_mesh") return load_with_world(path, mesh_vertices, 2 * mesh_vertices);
  if (reader == "world_patches") return load_with_world(path, patch_vertices, 0);
  if (reader == "tinyobjloader") return load_with_tinyobjloader(path);
  return reader == "none";
}

// Times `load` on the file at `path`, which holds `vertices` vertices; `load` says whether it
// got the whole scene.
template <class Load>
void timed_load(benchmark::State& state, const std::string& path, std::uint64_t vertices, Load load,
                const char* incomplete) {
  bool whole = true;
  for (auto _ : state) whole = whole && load();
  if (!whole) state.SkipWithError(incomplete);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vertices));
  state.counters["vertices"] = static_cast<double>(vertices);
}

void world_load(benchmark::State& state, const std::string& path, std::uint64_t vertices,
                std::uint64_t faces) {
  const quiet_stdout quiet;
  timed_load(
      state, path, vertices, [&] { return load_with_world(path, vertices, faces); },
      "the world did not load the whole scene");
}

void mesh_load(benchmark::State& state, const std::string& path) {
  world_load(state, path, mesh_vertices, 2 * mesh_vertices);
}

void patch_load(benchmark::State& state) { world_load(state, patch_file(), patch_vertices, 0); }

void tinyobjloader_mesh_load(benchmark::State& state, const std::string& path) {
  timed_load(
      state, path, mesh_vertices, [&] { return load_with_tinyobjloader(path); },
      "tinyobjloader did not load the whole scene");
}

// The tessellation alone, into arrays kept from one run to the next.
void tessellation(benchmark::State& state) {
  std::array<point, 16> net;
  for (int n = 0; n < 16; ++n)
    net[n] = {double(n % 4), double(n / 4), (n / 4) % 3 != 0 && (n % 4) % 3 != 0 ? 1.0 : 0.0};
  vertex_matrix vertices;
  face_list faces;
  for (auto _ : state) {
    vertices.columns.clear();
    faces.index.clear();
    faces.explicit_offsets().resize(1);
    for (std::uint32_t p = 0; p < patch_count; ++p) {
      const std::uint32_t base = p * (patch_resolution + 1) * (patch_resolution + 1);
      tessellate_patch(net, patch_resolution, 3, base, vertices, faces);
    }
    benchmark::DoNotOptimize(vertices.columns.data());
  }
  if (vertices.size() != patch_vertices) state.SkipWithError("wrong vertex count");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(patch_vertices));
  state.counters["vertices"] = static_cast<double>(patch_vertices);
}

void peak_rss(benchmark::State& state, const std::string& reader, const std::string& path) {
  long bytes = 0;
  for (auto _ : state) bytes = peak_rss_of_child(reader, path);
  if (bytes == 0) return state.SkipWithError("the child process failed");
  state.counters["peak_rss_MB"] = static_cast<double>(bytes) / 1e6;
}

void register_peak(const std::string& name, const std::string& reader,
                   const std::string& (*file)()) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [reader, file](benchmark::State& state) {
                                 peak_rss(state, reader, file ? file() : std::string());
                               })
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = run_if_peak_child(argc, argv, run_reader); status >= 0) return status;
  // Every load gets fresh pages, as a viewer's first load does. Left alone, the allocator
  // raises this threshold at the first free and serves later loads from pages already touched.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);

  const auto mesh = [](const char* name, void (*load)(benchmark::State&, const std::string&),
                       const std::string& (*file)()) {
    benchmark::RegisterBenchmark(name, [load, file](benchmark::State& state) {
      load(state, file());
    })->Unit(benchmark::kMillisecond);
  };
  mesh("load/mesh/1000000", mesh_load, mesh_file);
  mesh("baseline/load/mesh/1000000", tinyobjloader_mesh_load, mesh_file);
  mesh("load/mesh_vtn/1000000", mesh_load, vtn_mesh_file);
  mesh("baseline/load/mesh_vtn/1000000", tinyobjloader_mesh_load, vtn_mesh_file);
  benchmark::RegisterBenchmark("load/patches/1000000", patch_load)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("tessellate/patches/1000000", tessellation)
      ->Unit(benchmark::kMillisecond);
  register_peak("peak_rss/mesh/1000000", "world_mesh", mesh_file);
  register_peak("baseline/peak_rss/mesh/1000000", "tinyobjloader", mesh_file);
  register_peak("peak_rss/mesh_vtn/1000000", "world_mesh", vtn_mesh_file);
  register_peak("baseline/peak_rss/mesh_vtn/1000000", "tinyobjloader", vtn_mesh_file);
  register_peak("peak_rss/patches/1000000", "world_patches", patch_file);
  register_peak("peak_rss/process_alone", "none", nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

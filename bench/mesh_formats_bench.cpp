// Loading binary PLY and STL files: a 1,000,000-vertex, 2,000,000-triangle torus written as a
// little-endian PLY (float x y z, uchar count and int indices) and as a binary STL, read by the
// program's own readers into scene data against libassimp on the same files: its import copied
// into scene data (`baseline/`, what loading through it gives the viewer) and its import alone
// (`import/`). libassimp runs without post-processing, so it does not merge the STL's corners,
// which the program's reader does. Peak resident memory is measured per reader in a fresh
// child process. Also the STL reader on a 5 MB file of distinct corners made to pile up in one
// corner of a vertex table, against random corners, and what such corners cost the table whose
// hash they were made for, as a fixed hash's table would pay.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <assimp/Importer.hpp>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>

#include "bench/bench_scenes.h"
#include "bench/peak_memory.h"
#include "graphic_05/mesh/mesh_builder.h"
#include "graphic_05/readers/ply_file.h"
#include "graphic_05/readers/stl_file.h"
#include "graphic_05/support/worker_pool.h"

namespace {

constexpr int torus_side = 1000;  // rings and segments: 1,000,000 vertices, 2,000,000 faces
constexpr std::uint64_t vertices = std::uint64_t{torus_side} * torus_side;
constexpr std::uint64_t faces = 2 * vertices;
constexpr std::size_t budget = std::size_t{1} << 32;

struct torus {
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<std::uint32_t, 3>> triangles;
};

torus make_torus() {
  torus t;
  const double two_pi = 2 * std::numbers::pi;
  for (int i = 0; i < torus_side; ++i) {
    for (int j = 0; j < torus_side; ++j) {
      const double a = two_pi * i / torus_side, b = two_pi * j / torus_side;
      const double radius = 2 + 0.7 * std::cos(b);
      t.points.push_back(
          {float(radius * std::cos(a)), float(radius * std::sin(a)), float(0.7 * std::sin(b))});
    }
  }
  const auto number = [](int i, int j) {
    return std::uint32_t((i % torus_side) * torus_side + (j % torus_side));
  };
  for (int i = 0; i < torus_side; ++i) {
    for (int j = 0; j < torus_side; ++j) {
      const std::uint32_t p = number(i, j), q = number(i + 1, j), r = number(i + 1, j + 1),
                          s = number(i, j + 1);
      t.triangles.push_back({p, q, r});
      t.triangles.push_back({p, r, s});
    }
  }
  return t;
}

template <class T> void put(std::string& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // little-endian, as this machine is
  out.append(raw, sizeof(T));
}

std::string ply_bytes(const torus& t) {
  std::string out =
      "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(vertices) +
      "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
      std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
  for (const auto& p : t.points)
    for (const float c : p) put(out, c);
  for (const auto& triangle : t.triangles) {
    put<std::uint8_t>(out, 3);
    for (const std::uint32_t v : triangle) put<std::int32_t>(out, std::int32_t(v));
  }
  return out;
}

std::string stl_bytes(const torus& t) {
  std::string out(80, ' ');
  put<std::uint32_t>(out, std::uint32_t(faces));
  for (const auto& triangle : t.triangles) {
    for (int n = 0; n < 3; ++n) put<float>(out, 0);
    for (const std::uint32_t v : triangle)
      for (const float c : t.points[v]) put(out, c);
    put<std::uint16_t>(out, 0);
  }
  return out;
}

const torus& the_torus() {
  static const torus t = make_torus();
  return t;
}

const std::string& ply_file() {
  static const temp_file file("torus_binary.ply", ply_bytes(the_torus()));
  return file.path();
}

const std::string& stl_file() {
  static const temp_file file("torus_binary.stl", stl_bytes(the_torus()));
  return file.path();
}

// Each reader loads the file and says whether it got the whole mesh.
// The viewer's readers on the machine's threads, as the world gives them theirs; or on one.
worker_pool& machine_threads() {
  static worker_pool pool;
  return pool;
}

bool load_native_ply(const std::string& path, worker_pool* workers) {
  const scene_data scene = read_ply_file(path, budget, workers);
  return scene.vertices.size() == vertices && scene.faces.size() == faces;
}

// The STL reader numbers its corners on one thread whatever the pool.
bool load_native_stl(const std::string& path, worker_pool*) {
  const scene_data scene = read_stl_file(path, budget);
  return scene.vertices.size() == vertices && scene.faces.size() == faces;
}

// What loading through libassimp gives the viewer: the imported meshes copied into scene
// data, vertices numbered on from one mesh to the next.
scene_data scene_from(const aiScene& imported) {
  scene_data scene;
  std::uint64_t vertex_count = 0, face_count = 0, index_count = 0;
  for (unsigned m = 0; m < imported.mNumMeshes; ++m) {
    const aiMesh& mesh = *imported.mMeshes[m];
    vertex_count += mesh.mNumVertices;
    face_count += mesh.mNumFaces;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) index_count += mesh.mFaces[f].mNumIndices;
  }
  scene.vertices.columns.reserve(vertex_count);
  scene.faces.explicit_offsets().reserve(face_count + 1);
  scene.faces.index.reserve(index_count);
  for (unsigned m = 0; m < imported.mNumMeshes; ++m) {
    const aiMesh& mesh = *imported.mMeshes[m];
    const auto base = static_cast<std::uint32_t>(scene.vertices.size());
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
      const aiVector3D& p = mesh.mVertices[v];
      scene.vertices.columns.push_back({p.x, p.y, p.z, 1});
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      for (unsigned k = 0; k < face.mNumIndices; ++k)
        scene.faces.index.push_back(base + face.mIndices[k]);
      scene.faces.explicit_offsets().push_back(scene.faces.index.size());
    }
  }
  scene.number_of_edges = scene.faces.index.size();
  return scene;
}

// The import alone, or the import and the copy into scene data, which both stay in memory
// until the copy is made, as they would in the viewer.
bool load_with_assimp(const std::string& path, bool into_scene) {
  Assimp::Importer importer;
  const aiScene* imported = importer.ReadFile(path, 0);
  if (!imported) return false;
  if (into_scene) return scene_from(*imported).faces.size() == faces;
  std::uint64_t triangles = 0;
  for (unsigned m = 0; m < imported->mNumMeshes; ++m) triangles += imported->mMeshes[m]->mNumFaces;
  return triangles == faces;
}

bool run_reader(const std::string& reader, const std::string& path) {
  if (reader == "native_ply") return load_native_ply(path, &machine_threads());
  if (reader == "native_stl") return load_native_stl(path, &machine_threads());
  if (reader == "native_ply_one_thread") return load_native_ply(path, nullptr);
  if (reader == "native_stl_one_thread") return load_native_stl(path, nullptr);
  if (reader == "assimp_scene") return load_with_assimp(path, true);
  if (reader == "assimp_import") return load_with_assimp(path, false);
  return reader == "none";
}

void timed_load(benchmark::State& state, const std::string& reader, const std::string& (*file)()) {
  const std::string& path = file();
  bool whole = true;
  for (auto _ : state) whole = whole && run_reader(reader, path);
  if (!whole) state.SkipWithError("the reader did not load the whole mesh");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vertices));
  state.counters["vertices"] = static_cast<double>(vertices);
}

void peak_rss(benchmark::State& state, const std::string& reader, const std::string& path) {
  long bytes = 0;
  for (auto _ : state) bytes = peak_rss_of_child(reader, path);
  if (bytes == 0) return state.SkipWithError("the child process failed");
  state.counters["peak_rss_MB"] = static_cast<double>(bytes) / 1e6;
}

void register_pair(const char* form, const char* native, const std::string& (*file)()) {
  const std::string size = "/" + std::to_string(vertices);
  const auto load = [](const std::string& name, std::string reader, const std::string& (*f)()) {
    // the viewer's readers decode on every thread: the wall clock, and every thread's CPU
    benchmark::RegisterBenchmark(
        name.c_str(), [reader, f](benchmark::State& state) { timed_load(state, reader, f); })
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  };
  const auto peak = [](const std::string& name, std::string reader, const std::string& (*f)()) {
    benchmark::RegisterBenchmark(
        name.c_str(), [reader, f](benchmark::State& state) { peak_rss(state, reader, f()); })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  };
  load(std::string("load/") + form + size, native, file);
  load(std::string("one_thread/load/") + form + size, native + std::string("_one_thread"), file);
  load(std::string("baseline/load/") + form + size, "assimp_scene", file);
  load(std::string("import/load/") + form + size, "assimp_import", file);
  peak(std::string("peak_rss/") + form + size, native, file);
  peak(std::string("baseline/peak_rss/") + form + size, "assimp_scene", file);
  peak(std::string("import/peak_rss/") + form + size, "assimp_import", file);
}

// ---- corners made to collide ----

constexpr std::uint32_t flood_triangles = 100000;  // a 5 MB binary STL

using corner_key = std::array<float, 3>;

// Distinct corners whose slots in a table of `slots`, hashed as `target` hashes, fall in its
// first eighth, so that each one probes past those before it; random corners when `target`
// is null.
std::vector<corner_key> flood_corners(std::size_t count, const vertex_merger<float>* target,
                                      std::uint64_t slots) {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  std::vector<corner_key> keys;
  while (keys.size() < count) {
    const corner_key k{coordinate(random), coordinate(random), coordinate(random)};
    if (!target || (target->corner_at(k[0], k[1], k[2]).hash & (slots - 1)) < slots / 8)
      keys.push_back(k);
  }
  return keys;
}

// The table a merger made for a hash of seed 1, the one the corners are made against.
const vertex_merger<float>& attacked_merger() {
  static const std::string name = "attacked";
  static mesh_builder mesh(name, budget);
  static const vertex_merger<float> merger(mesh, 1);
  return merger;
}

std::string flood_stl_bytes(bool crafted) {
  const std::uint64_t corners = 3 * std::uint64_t{flood_triangles};
  // the reader's table once it holds every corner: twice the vertices, a power of two
  const std::uint64_t slots = std::bit_ceil(2 * corners + 1);
  const std::vector<corner_key> keys =
      flood_corners(corners, crafted ? &attacked_merger() : nullptr, slots);
  std::string out(80, ' ');
  put<std::uint32_t>(out, flood_triangles);
  for (std::uint32_t t = 0; t < flood_triangles; ++t) {
    for (int n = 0; n < 3; ++n) put<float>(out, 0);
    for (int c = 0; c < 3; ++c)
      for (const float v : keys[3 * t + c]) put(out, v);
    put<std::uint16_t>(out, 0);
  }
  return out;
}

void register_flooding() {
  static const temp_file random_file("flood_random.stl", flood_stl_bytes(false));
  static const temp_file crafted_file("flood_crafted.stl", flood_stl_bytes(true));
  const std::string size = "/" + std::to_string(flood_triangles);
  for (const auto& [name, file] :
       {std::pair{"load/stl_random", &random_file}, std::pair{"load/stl_crafted", &crafted_file}}) {
    benchmark::RegisterBenchmark((name + size).c_str(), [file](benchmark::State& state) {
      bool whole = true;
      for (auto _ : state)
        whole = whole && read_stl_file(file->path(), budget).vertices.size() == 3 * flood_triangles;
      if (!whole) state.SkipWithError("the reader did not keep every corner");
    })->Unit(benchmark::kMillisecond);
  }
  // the same kind of corners, fewer, in a table of the very hash they were made for
  constexpr std::size_t known = 20000;
  for (const bool crafted : {false, true}) {
    const std::string name = std::string(crafted ? "merge/crafted_known_seed/" : "merge/random/") +
                             std::to_string(known);
    benchmark::RegisterBenchmark(name.c_str(), [crafted](benchmark::State& state) {
      const std::uint64_t slots = std::bit_ceil(known + known / 2);
      const std::vector<corner_key> keys =
          flood_corners(known, crafted ? &attacked_merger() : nullptr, slots);
      std::uint64_t probes = 0;
      for (auto _ : state) {
        const std::string file = "keys";
        mesh_builder mesh(file, budget);
        vertex_merger<float> merger(mesh, 1);
        merger.expect(known);
        for (const corner_key& k : keys)
          benchmark::DoNotOptimize(merger.number_of(k[0], k[1], k[2]));
        probes = merger.probes();
      }
      state.counters["probes_per_corner"] = static_cast<double>(probes) / known;
    })->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = run_if_peak_child(argc, argv, run_reader); status >= 0) return status;
  // Every load gets fresh pages, as a viewer's first load does (see load_bench.cpp).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  register_pair("ply_binary", "native_ply", ply_file);
  register_pair("stl_binary", "native_stl", stl_file);
  register_flooding();
  benchmark::RegisterBenchmark(
      "peak_rss/mesh_formats_process_alone",
      [](benchmark::State& state) { peak_rss(state, "none", std::string()); })
      ->Iterations(1)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

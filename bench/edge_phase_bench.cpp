// One camera's edge phase on a triangle grid, against two loops over the same face arrays that
// store four ints per edge instead of moving canvas lines: a plain loop (each vertex transformed
// once, the same clip functions and pixel map for every edge) and a minimal loop (each vertex
// transformed once with one outcode and, inside the volume, its pixel; edges accepted and
// rejected inline from two outcodes, only crossing edges clipped; in the camera's chunks on the
// camera's threads). The camera moves a little every iteration, so lines really move. The
// camera also runs on 1, 2, 4 and 8 threads, on the wall clock, for the speed-up.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "bench/bench_scenes.h"
#include "graphic_05/geometry/clipping.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/worker_pool.h"

namespace {

struct edge_case {
  bool perspective;
  placement where;
  std::uint64_t edges;

  std::string name() const {
    return std::string(perspective ? "perspective" : "parallel") +
           (where == placement::inside ? "/inside/" : "/half_outside/") + std::to_string(edges);
  }
};

// The camera moves between these two VRPs, one per iteration.
constexpr double vrp_x[2] = {0.0, 0.01};

// Truncation toward zero of a pixel coordinate that must be finite and fit an int.
// Inlined into every loop, so that no loop's speed hangs on the compiler's choice.
[[gnu::always_inline]] inline int to_pixel(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) throw failure("no pixel for this point");
  return static_cast<int>(value);
}

struct viewport_box {
  double left, top, right, bottom;
};

struct plain_output {
  std::vector<hpoint> transformed;
  std::vector<std::array<int, 4>> lines;
  std::vector<std::uint8_t> shown;
};

// Four ints for one clipped edge, in pixels.
template <bool perspective>
[[gnu::always_inline]] inline std::array<int, 4> plain_pixels(const clipped_segment& s,
                                                              const viewport_box& vp) {
  if constexpr (perspective) {
    const double half_width = (vp.right - vp.left) / 2.0, half_height = (vp.bottom - vp.top) / 2.0;
    return {to_pixel((1 + s.x1 / s.z1) * half_width + vp.left),
            to_pixel(vp.bottom - (1 + s.y1 / s.z1) * half_height),
            to_pixel((1 + s.x2 / s.z2) * half_width + vp.left),
            to_pixel(vp.bottom - (1 + s.y2 / s.z2) * half_height)};
  } else {
    return {to_pixel(s.x1 * (vp.right - vp.left) + vp.left),
            to_pixel(vp.bottom - s.y1 * (vp.bottom - vp.top)),
            to_pixel(s.x2 * (vp.right - vp.left) + vp.left),
            to_pixel(vp.bottom - s.y2 * (vp.bottom - vp.top))};
  }
}

// The same faces as the camera walks, edge k of a face from index k to the next (the last back
// to the first), with the result in flat arrays instead of canvas items.
template <bool perspective>
void plain_edge_phase(const std::vector<hpoint>& vertices, const face_list& faces, const matrix& c,
                      double zmin, const viewport_box& vp, plain_output& out) {
  for (std::size_t j = 0; j < vertices.size(); ++j) out.transformed[j] = c * vertices[j];
  std::size_t e = 0;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const std::uint64_t first = faces.offset(f), last = faces.offset(f + 1);
    for (std::uint64_t k = first; k < last; ++k, ++e) {
      const hpoint& a = out.transformed[faces.index[k]];
      const hpoint& b = out.transformed[faces.index[k + 1 < last ? k + 1 : first]];
      std::optional<clipped_segment> s;
      if constexpr (perspective)
        s = clip_perspective(a, b, zmin);
      else
        s = clip_parallel(a, b);
      out.shown[e] = s.has_value();
      if (s) out.lines[e] = plain_pixels<perspective>(*s, vp);
    }
  }
}

// The transformed vertices with their outcodes and pixels, and 16 bytes per edge: its pixels,
// or x1 = hidden_edge when it is rejected.
struct minimal_output {
  std::vector<hpoint> transformed;
  std::vector<std::uint8_t> codes;
  std::vector<std::array<int, 2>> pixels;
  std::vector<std::array<int, 4>> lines;
};
constexpr int hidden_edge = std::numeric_limits<int>::min();

template <bool perspective>
void minimal_marks(const std::vector<hpoint>& vertices, const matrix& c, double zmin,
                   const viewport_box& vp, minimal_output& out, std::size_t from, std::size_t to) {
  for (std::size_t j = from; j < to; ++j) {
    const hpoint p = out.transformed[j] = c * vertices[j];
    int code;
    if constexpr (perspective)
      code = assign_perspective_outcode(p.x, p.y, p.z, zmin);
    else
      code = assign_parallel_outcode(p.x, p.y, p.z);
    out.codes[j] = static_cast<std::uint8_t>(code);
    if (code != 0) continue;
    const std::array<int, 4> ends = plain_pixels<perspective>({p.x, p.y, p.z, p.x, p.y, p.z}, vp);
    out.pixels[j] = {ends[0], ends[1]};
  }
}

template <bool perspective>
void minimal_edges(const face_list& faces, double zmin, const viewport_box& vp, minimal_output& out,
                   std::size_t from_face, std::size_t to_face) {
  std::array<int, 4>* line = out.lines.data() + faces.offset(from_face);
  for (std::size_t f = from_face; f < to_face; ++f) {
    const std::uint64_t first = faces.offset(f), last = faces.offset(f + 1);
    for (std::uint64_t k = first; k < last; ++k, ++line) {
      const std::uint32_t a = faces.index[k], b = faces.index[k + 1 < last ? k + 1 : first];
      const int code_a = out.codes[a], code_b = out.codes[b];
      if ((code_a | code_b) == 0) {
        *line = {out.pixels[a][0], out.pixels[a][1], out.pixels[b][0], out.pixels[b][1]};
        continue;
      }
      std::optional<clipped_segment> s;
      if ((code_a & code_b) == 0) {
        if constexpr (perspective)
          s = clip_perspective_across(out.transformed[a], out.transformed[b], zmin);
        else
          s = clip_parallel_across(out.transformed[a], out.transformed[b]);
      }
      if (s)
        *line = plain_pixels<perspective>(*s, vp);
      else
        (*line)[0] = hidden_edge;
    }
  }
}

// In chunks of the camera's sizes, on the camera's threads, so that both pay for sharing the
// memory bus and every thread's CPU time counts.
template <bool perspective>
void minimal_edge_phase(const std::vector<hpoint>& vertices, const face_list& faces,
                        const matrix& c, double zmin, const viewport_box& vp, minimal_output& out,
                        worker_pool& workers) {
  const std::size_t n = vertices.size(), f = faces.size();
  const std::size_t vertex_parts = (n + mark_chunk_vertices - 1) / mark_chunk_vertices;
  workers.run(vertex_parts, [&](std::size_t p) {
    minimal_marks<perspective>(vertices, c, zmin, vp, out, p * mark_chunk_vertices,
                               std::min(n, (p + 1) * mark_chunk_vertices));
  });
  const std::size_t faces_per_part = walk_chunk_lines / 3;  // the grid's faces are triangles
  workers.run((f + faces_per_part - 1) / faces_per_part, [&](std::size_t p) {
    minimal_edges<perspective>(faces, zmin, vp, out, p * faces_per_part,
                               std::min(f, (p + 1) * faces_per_part));
  });
}

// One world with one full-canvas camera, and the same scene as plain arrays for the baseline.
struct edge_scene {
  bool perspective;
  bench_world w;
  cl_camera* camera = nullptr;
  std::vector<hpoint> vertices;
  face_list faces;
  std::size_t edges = 0;
  std::array<matrix, 2> composites;
  double zmin = 0;
  viewport_box viewport{};
  plain_output out;
  minimal_output minimal;

  explicit edge_scene(const edge_case& c) : perspective(c.perspective) {
    grid_scene grid = make_grid(c.edges, c.where);
    vertices = grid.vertices.columns;
    faces = grid.faces;
    edges = grid.edges;
    add_bench_camera(w.world, w.canvas, "bench", c.perspective);
    camera = w.world.cameras.back().get();
    load_grid(w.world, std::move(grid));
    for (int k = 0; k < 2; ++k) {
      camera->vrp.x = vrp_x[k];
      if (c.perspective)
        std::tie(composites[k], zmin) = camera->composite_perspective();
      else
        composites[k] = camera->composite_parallel();
    }
    viewport = {double(camera->viewportLeft), double(camera->viewportTop),
                double(camera->viewportRight), double(camera->viewportBottom)};
    out.transformed.resize(vertices.size());
    out.lines.resize(edges);
    out.shown.resize(edges);
    minimal.transformed.resize(vertices.size());
    minimal.codes.resize(vertices.size());
    minimal.pixels.resize(vertices.size());
    minimal.lines.resize(edges);
  }

  void baseline(int k) {
    if (perspective)
      plain_edge_phase<true>(vertices, faces, composites[k], zmin, viewport, out);
    else
      plain_edge_phase<false>(vertices, faces, composites[k], zmin, viewport, out);
  }

  void minimal_loop(int k) {
    if (perspective)
      minimal_edge_phase<true>(vertices, faces, composites[k], zmin, viewport, minimal,
                               *w.world.workers);
    else
      minimal_edge_phase<false>(vertices, faces, composites[k], zmin, viewport, minimal,
                                *w.world.workers);
  }

  void camera_picture(int k) {
    camera->vrp.x = vrp_x[k];
    camera->take_picture();
  }

  // Both must leave the same lines on the same pixels, or the comparison means nothing.
  bool agree() {
    camera_picture(1);
    baseline(1);
    minimal_loop(1);
    std::size_t shown = 0;
    for (std::size_t e = 0; e < edges; ++e) {
      const auto view = w.canvas.view(camera->line_handles[e]);
      const bool on = view.state == item_state::normal;
      if (on != (out.shown[e] != 0)) return false;
      if (on != (minimal.lines[e][0] != hidden_edge)) return false;
      const std::array ends{view.x1, view.y1, view.x2, view.y2};
      if (on && (out.lines[e] != ends || minimal.lines[e] != ends)) return false;
      shown += on;
    }
    return shown > 0;
  }
};

// Every case's scene, built on first use and kept, so that repetitions of a benchmark and its
// baseline can be interleaved in any order.
edge_scene& scene_for(const edge_case& c) {
  static std::map<std::string, std::unique_ptr<edge_scene>> held;
  std::unique_ptr<edge_scene>& s = held[c.name()];
  if (!s) s = std::make_unique<edge_scene>(c);
  return *s;
}

void set_counters(benchmark::State& state, const edge_scene& s) {
  state.counters["edges"] = static_cast<double>(s.edges);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.edges));
}

void camera_edge_phase(benchmark::State& state, edge_case c) {
  edge_scene& s = scene_for(c);
  if (!s.agree()) return state.SkipWithError("camera and baseline disagree");
  int k = 0;
  for (auto _ : state) {
    s.camera_picture(k);
    k ^= 1;
  }
  set_counters(state, s);
}

// A pool of each size, shared by every case.
const std::shared_ptr<worker_pool>& pool_of(std::size_t threads) {
  static std::map<std::size_t, std::shared_ptr<worker_pool>> pools;
  std::shared_ptr<worker_pool>& pool = pools[threads];
  if (!pool) pool = std::make_shared<worker_pool>(threads);
  return pool;
}

// The camera's edge phase with its world's work shared among `threads` threads, on the wall
// clock: the speed-up a person sees is this over the one-thread run.
void camera_edge_phase_on_threads(benchmark::State& state, edge_case c, std::size_t threads) {
  edge_scene& s = scene_for(c);
  const std::shared_ptr<worker_pool> machine = s.w.world.workers;
  s.w.world.workers = pool_of(threads);
  int k = 0;
  for (auto _ : state) {
    s.camera_picture(k);
    k ^= 1;
  }
  s.w.world.workers = machine;
  set_counters(state, s);
  state.counters["threads"] = static_cast<double>(threads);
}

void run_baseline(edge_scene& s, int k) {
  s.baseline(k);
  benchmark::DoNotOptimize(s.out.lines.data());
  benchmark::ClobberMemory();
}

void run_minimal_loop(edge_scene& s, int k) {
  s.minimal_loop(k);
  benchmark::DoNotOptimize(s.minimal.lines.data());
  benchmark::ClobberMemory();
}

// One of the loops alone, again and again, the camera moving between two places.
template <void (*run_loop)(edge_scene&, int)> void time_loop(benchmark::State& state, edge_case c) {
  edge_scene& s = scene_for(c);
  int k = 0;
  for (auto _ : state) {
    run_loop(s, k);
    k ^= 1;
  }
  set_counters(state, s);
}

// The process's CPU clock: the camera walks its pool on the worker threads, whose time counts
// as much as the caller's.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The camera and a loop back to back in every iteration, in alternating order, each timed on
// the process's CPU clock: both see the same moment of a shared machine, so the median of
// their ratios is steadier than a ratio of two separate runs.
void camera_against(benchmark::State& state, edge_case c, bool minimal) {
  edge_scene& s = scene_for(c);
  std::vector<double> ratios, camera, loop;
  int k = 0;
  for (auto _ : state) {
    double camera_time = 0, loop_time = 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool camera_turn = (turn == 0) == (k == 0);
      const double start = cpu_seconds();
      if (camera_turn)
        s.camera_picture(k);
      else if (minimal)
        run_minimal_loop(s, k);
      else
        run_baseline(s, k);
      (camera_turn ? camera_time : loop_time) = cpu_seconds() - start;
    }
    ratios.push_back(camera_time / loop_time);
    camera.push_back(camera_time);
    loop.push_back(loop_time);
    k ^= 1;
  }
  const double edges = static_cast<double>(s.edges);
  state.counters["ratio"] = median(ratios);
  state.counters["camera_ns_per_edge"] = median(camera) * 1e9 / edges;
  state.counters[minimal ? "minimal_ns_per_edge" : "plain_ns_per_edge"] =
      median(loop) * 1e9 / edges;
}

void camera_against_plain_loop(benchmark::State& state, edge_case c) {
  camera_against(state, c, false);
}

void camera_against_minimal_loop(benchmark::State& state, edge_case c) {
  camera_against(state, c, true);
}

}  // namespace

int main(int argc, char** argv) {
  for (const bool perspective : {false, true}) {
    for (const placement where : {placement::inside, placement::half_outside}) {
      for (const std::uint64_t edges : {10'000u, 100'000u, 1'000'000u}) {
        const edge_case c{perspective, where, edges};
        benchmark::RegisterBenchmark(("edge_phase/" + c.name()).c_str(), camera_edge_phase, c)
            ->MeasureProcessCPUTime()  // the camera walks chunks of its pool on every thread
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("baseline/edge_phase/" + c.name()).c_str(),
                                     time_loop<run_baseline>, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("minimal/edge_phase/" + c.name()).c_str(),
                                     time_loop<run_minimal_loop>, c)
            ->MeasureProcessCPUTime()  // on the camera's threads
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("edge_phase_paired/" + c.name()).c_str(),
                                     camera_against_plain_loop, c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("edge_phase_minimal_paired/" + c.name()).c_str(),
                                     camera_against_minimal_loop, c)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  for (const edge_case c : {edge_case{false, placement::inside, 1'000'000u},
                            edge_case{true, placement::inside, 1'000'000u},
                            edge_case{false, placement::inside, 10'000'000u}}) {
    for (const std::size_t threads : {1, 2, 4, 8}) {
      benchmark::RegisterBenchmark(
          ("edge_phase_threads/" + c.name() + "/threads:" + std::to_string(threads)).c_str(),
          camera_edge_phase_on_threads, c, threads)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

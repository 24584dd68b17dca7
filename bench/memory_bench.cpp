// Bytes per line per camera that the canvas model and the cameras hold after a load of a
// triangle grid seen by four cameras, and after a reload of the same size: the model's own
// estimate plus the cameras' pool descriptors, checked against what the heap really gave out.
// The time reported is that of the pool rebuild, the one rendering per load that makes lines.
// create_lines/1000000 times making one pool of a million lines, the old one deleted first:
// its milliseconds are nanoseconds per line.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/bench_scenes.h"

namespace {

// Bytes the allocator has handed out and not taken back, small blocks and mapped ones.
double heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

struct pool_figures {
  double estimate_per_line = 0;   // canvas model estimate + the cameras' pool descriptors
  double allocated_per_line = 0;  // heap held beyond the world without lines
};

// One rebuild of every camera's pool, as a load's rendering does.
void rebuild(cl_world& world) {
  world.new_objects_are_loaded_flag = true;
  world.take_pictures();
  world.new_objects_are_loaded_flag = false;
}

pool_figures measure(const bench_world& w, double heap_without_lines) {
  double lines = 0, handle_bytes = 0;
  for (const auto& camera : w.world.cameras) {
    lines += static_cast<double>(camera->line_handles.size());
    handle_bytes += static_cast<double>(sizeof(camera->line_handles));
  }
  const double items = static_cast<double>(w.canvas.item_count());
  return {(static_cast<double>(w.canvas.bytes_per_item_estimate()) * items + handle_bytes) / lines,
          (heap_in_use() - heap_without_lines) / lines};
}

// Four cameras; `reloads` rebuilds after the first one, the last of them timed.
void pool_memory(benchmark::State& state, std::uint64_t edges, int reloads) {
  pool_figures figures;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<bench_world>();
    for (const char* name : {"A", "B", "C"}) add_bench_camera(w->world, w->canvas, name, false);
    add_bench_camera(w->world, w->canvas, "D", true);
    w->world.take_pictures();
    w->world.take_pictures();
    grid_scene grid = make_grid(edges, placement::inside);
    w->world.number_of_edges = grid.edges;
    w->world.objects.push_back(
        std::make_unique<cl_object_3D>(std::move(grid.vertices), std::move(grid.faces)));
    const double heap_without_lines = heap_in_use();
    for (int k = 0; k < reloads; ++k) rebuild(w->world);
    state.ResumeTiming();
    rebuild(w->world);
    state.PauseTiming();
    figures = measure(*w, heap_without_lines);
    w.reset();
    state.ResumeTiming();
  }
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["bytes_per_line_estimate"] = figures.estimate_per_line;
  state.counters["bytes_per_line_allocated"] = figures.allocated_per_line;
}

// One camera's pool made again, as a load does: the old run deleted, the new one made.
void create_lines(benchmark::State& state, std::size_t count) {
  canvas_model canvas;
  canvas.create_rectangle(0, 0, 10, 10, "white");
  line_range pool = canvas.create_lines(count, item_state::disabled, {});
  for (auto _ : state) {
    canvas.delete_lines(pool);
    pool = canvas.create_lines(count, item_state::disabled, {});
    benchmark::DoNotOptimize(pool);
  }
  state.counters["lines"] = static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  for (const std::uint64_t edges : {10'000u, 100'000u, 1'000'000u}) {
    const std::string size = std::to_string(edges);
    benchmark::RegisterBenchmark(("memory/first_load/" + size).c_str(), pool_memory, edges, 0)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("memory/reload/" + size).c_str(), pool_memory, edges, 1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("create_lines/1000000", create_lines, 1'000'000)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// How close one animation step comes to what the machine can do at all, on the real-window
// scenes of bench/whole_step: 100 Bezier patches at resolution 41 (1,008,600 edges) and 1,000
// patches (10,086,000 edges), seen by its four cameras on a canvas of 804 x 544. Two limits,
// each on the world's threads (the step's), in the same binary on the same scene:
// - streaming: every vertex and every face index read once per camera, in parts, and nothing
//   else done with them;
// - inking: as many 32-bit pixels written as the step inks (each shown line's pixels, one a
//   row or a column, summed over the cameras), into an image of the canvas's size, in bands
//   of rows, one band to a part.
// Beside them, the step itself: the first camera moves (key f), all four render and flush into
// the canvas widget, which repaints what each changed; and the step without the repaints (the
// four edge phases).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/bench_scenes.h"
#include "graphic_05/support/worker_pool.h"
#include "widgets_05/canvas/canvas_widget.h"

namespace {

constexpr int canvas_width = 804, canvas_height = 544;  // bench/whole_step's widget

// bench/whole_step's camera file.
constexpr const char* cameras_text = R"(c
i Front
t parallel
r 15 15 0
n 0 0 1
u 0 1 0
p 0 0 50
w -16 16 -16 16 -10 10
s 0.005 0.005 0.495 0.495

c
i Slanted
t parallel
r 15 15 0
n 1 1 1
u 0 0 1
p 0 0 50
w -20 20 -20 20 -30 30
s 0.505 0.005 0.995 0.495

c
i Low
t parallel
r 15 15 0
n -1 0.5 1
u 0 1 0
p 0 0 50
w -20 20 -20 20 -30 30
s 0.005 0.505 0.495 0.995

c
i Perspective
t perspective
r 15 15 0
n 0.3 -0.4 1
u 0 1 0
p 0 0 60
w -18 18 -18 18 -10 10
s 0.505 0.505 0.995 0.995
)";

void append_real(std::string& out, double value) {
  char buffer[32];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void append_b(std::string& out, double x, double y, double z) {
  out += 'b';
  for (const double c : {x, y, z}) {
    out += ' ';
    append_real(out, c);
  }
  out += '\n';
}

// The scene bench/whole_step writes, at the resolution its key R raises it to.
std::string whole_step_scene(int patches) {
  std::string text = "e 3\nn 41\n";
  for (int k = 0; k < patches; ++k) {
    for (int n = 0; n < 16; ++n) {
      const int row = n / 4, col = n % 4;
      if (patches == 100) {  // gently raised patches on a 10 x 10 square tiling
        const bool inner = row % 3 != 0 && col % 3 != 0;
        append_b(text, 3.0 * (k % 10) + col, 3.0 * (k / 10) + row,
                 inner ? 1.0 + 0.1 * (k % 7) : 0.0);
      } else {  // one cell each of a 32 x 32 grid of pitch 1/32 around the origin
        const double pitch = 1.0 / 32;
        const double x = -0.5 + pitch * (k % 32) + pitch * col / 3;
        const double y = -0.5 + pitch * (k / 32) + pitch * row / 3;
        append_b(text, x, y, 0.15 * std::sin(x + k) * std::cos(y - k));
      }
    }
  }
  return text;
}

// Standard output while it lasts goes nowhere: the step prints its camera's place, as in the
// window, and a benchmark's table should not drown in it.
class quiet_output {
 public:
  quiet_output() : kept_(std::cout.rdbuf(&nowhere_)) {}
  quiet_output(const quiet_output&) = delete;
  quiet_output& operator=(const quiet_output&) = delete;
  ~quiet_output() { std::cout.rdbuf(kept_); }

 private:
  struct null_buffer : std::streambuf {
    int overflow(int c) override { return c; }
  } nowhere_;
  std::streambuf* kept_;
};

struct limits_scene {
  canvas_model canvas{canvas_width, canvas_height};
  cl_world world;
  canvas_widget widget{canvas};
  temp_file cameras{"limits_cameras.txt", cameras_text};
  temp_file patches;
  std::uint64_t edges = 0;
  std::uint64_t inked_pixels = 0;  // by one step, over the four cameras
  std::vector<std::uint32_t> image = std::vector<std::uint32_t>(canvas_width * canvas_height);
  bool forward = true;

  explicit limits_scene(int patch_count)
      : patches("limits_patches_" + std::to_string(patch_count) + ".txt",
                whole_step_scene(patch_count)) {
    const quiet_output quiet;
    world.camera_file_path = cameras.path();
    widget.resize(canvas_width, canvas_height);
    widget.show();
    QApplication::processEvents();  // the first expose; before it a repaint paints nothing
    world.add_canvas(&canvas);      // reads the camera file and draws the empty scene
    world.load_file(patches.path());
    for (const auto& object : world.objects) edges += object->faces.index.size();
    canvas.for_each_shown(
        {0, 0, canvas_width - 1, canvas_height - 1},
        [&](int x1, int y1, int x2, int y2) {
          inked_pixels += std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1;
        },
        [](const canvas_model::item_view&) {});
  }

  // Key f, then key b: the first camera moves, and every camera renders and flushes.
  void step() {
    if (forward)
      world.move_camera_forward(0);
    else
      world.move_camera_backward(0);
    forward = !forward;
  }

  // Every vertex and every face index, once for each camera, in parts on the step's threads.
  std::uint64_t stream_arrays() {
    worker_pool& workers = *world.workers;
    std::uint64_t seen = 0;
    for (std::size_t camera = 0; camera < world.cameras.size(); ++camera) {
      for (const auto& object : world.objects) {
        const std::vector<hpoint>& vertices = object->vertices().columns;
        const std::vector<std::uint32_t>& index = object->faces.index;
        const std::size_t parts = 8 * workers.threads();
        std::vector<std::uint64_t> sums(parts * 8);  // a cache line each
        // Integer sums of the coordinates' bits, in independent lanes: nothing but the reads
        // keeps the loop waiting.
        workers.run(parts, [&](std::size_t p) {
          std::uint64_t x = 0, y = 0, z = 0, w = 0, indices = 0;
          for (std::size_t j = vertices.size() * p / parts; j < vertices.size() * (p + 1) / parts;
               ++j) {
            x += std::bit_cast<std::uint64_t>(vertices[j].x);
            y += std::bit_cast<std::uint64_t>(vertices[j].y);
            z += std::bit_cast<std::uint64_t>(vertices[j].z);
            w += std::bit_cast<std::uint64_t>(vertices[j].w);
          }
          for (std::size_t k = index.size() * p / parts; k < index.size() * (p + 1) / parts; ++k)
            indices += index[k];
          sums[8 * p] = x ^ y ^ z ^ w ^ indices;
        });
        for (std::size_t p = 0; p < parts; ++p) seen ^= sums[8 * p];
      }
    }
    return seen;
  }

  // inked_pixels black pixels, each band of rows taking its share in row order, around again
  // when the share is larger than the band.
  void ink_pixels() {
    worker_pool& workers = *world.workers;
    const std::size_t parts = workers.threads();
    const std::size_t band_pixels = canvas_height / parts * canvas_width;
    workers.run(parts, [&](std::size_t p) {
      std::uint32_t* const band = image.data() + p * band_pixels;
      std::uint64_t left = inked_pixels * (p + 1) / parts - inked_pixels * p / parts;
      while (left > 0) {
        const std::size_t n = std::min<std::uint64_t>(left, band_pixels);
        for (std::size_t i = 0; i < n; ++i) band[i] = 0xff000000u;
        benchmark::ClobberMemory();  // no fill of the band once for all the rounds
        left -= n;
      }
    });
  }
};

std::map<int, std::unique_ptr<limits_scene>> held;  // built on first use; gone before the app
limits_scene& scene(int patches) {
  std::unique_ptr<limits_scene>& s = held[patches];
  if (!s) s = std::make_unique<limits_scene>(patches);
  return *s;
}

void set_counters(benchmark::State& state, const limits_scene& s) {
  state.counters["edges"] = static_cast<double>(s.edges);
  state.counters["cameras"] = static_cast<double>(s.world.cameras.size());
  state.counters["inked_pixels"] = static_cast<double>(s.inked_pixels);
  state.counters["threads"] = static_cast<double>(s.world.workers->threads());
}

void step(benchmark::State& state, int patches) {
  limits_scene& s = scene(patches);
  const quiet_output quiet;
  for (auto _ : state) s.step();
  set_counters(state, s);
}

void edge_phases(benchmark::State& state, int patches) {
  limits_scene& s = scene(patches);
  const quiet_output quiet;
  const auto widget_hook = s.canvas.flush_hook;
  s.canvas.flush_hook = nullptr;
  for (auto _ : state) s.step();
  s.canvas.flush_hook = widget_hook;
  s.canvas.take_dirty();
  set_counters(state, s);
}

void stream_limit(benchmark::State& state, int patches) {
  limits_scene& s = scene(patches);
  for (auto _ : state) benchmark::DoNotOptimize(s.stream_arrays());
  set_counters(state, s);
  std::uint64_t bytes = 0;
  for (const auto& object : s.world.objects)
    bytes += object->vertices().columns.size() * sizeof(hpoint) +
             object->faces.index.size() * sizeof(std::uint32_t);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes) *
                          static_cast<std::int64_t>(s.world.cameras.size()));
}

void ink_limit(benchmark::State& state, int patches) {
  limits_scene& s = scene(patches);
  for (auto _ : state) {
    s.ink_pixels();
    benchmark::DoNotOptimize(s.image.data());
  }
  set_counters(state, s);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Everything on the world's threads: wall-clock times, what a person waits for.
  for (const int patches : {100, 1000}) {
    const std::string size = std::to_string(patches * 41 * 41 * 6);
    benchmark::RegisterBenchmark(("limits/step/" + size).c_str(), step, patches)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limits/edge_phases/" + size).c_str(), edge_phases, patches)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limits/stream/" + size).c_str(), stream_limit, patches)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("limits/ink/" + size).c_str(), ink_limit, patches)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  held.clear();
  benchmark::Shutdown();
}

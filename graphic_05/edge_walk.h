// What the cameras of a world share while rendering, one camera at a time: each vertex's
// outcode and pixel for the camera rendering now, and a helper thread that walks the second
// half of a camera's pool while the calling thread walks the first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct vertex_pixel {
  std::int32_t x, y;
};

// A vertex inside the view volume whose pixel the maps refuse (a coordinate that is not a
// number): any edge that ends there goes the slow way, which reports it.
constexpr std::uint8_t unmapped_vertex = 64;
constexpr std::uint8_t outside_bits = 63;  // the outcode's own bits

class edge_walk_workspace {
 public:
  edge_walk_workspace() = default;
  edge_walk_workspace(const edge_walk_workspace&) = delete;
  edge_walk_workspace& operator=(const edge_walk_workspace&) = delete;
  ~edge_walk_workspace();

  // Per vertex of every object in turn: its outcode (or unmapped_vertex), and its pixel
  // when the outcode is 0.
  std::vector<std::uint8_t> codes;
  std::vector<vertex_pixel> pixels;

  // Runs `job` on the helper thread, started on first use; one job at a time.
  void start(std::function<void()> job);
  void wait();  // until the job has run

 private:
  void serve();

  std::thread helper_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false, quit_ = false;
};

// Undo and redo for a world: each command that changes the object or a camera is one step,
// kept as the world's state before and after it. States share what a step left unchanged (a
// rotation keeps only new vertices, a camera move none), and the oldest steps go once the
// whole exceeds a byte budget. Recording never makes a command fail: without memory for it,
// the history is dropped instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/mesh/cl_object_3D.h"

class cl_world;
class cl_camera;

// The world as undo gives it back; the object's vertices and faces are null without an object.
struct world_state {
  std::shared_ptr<const vertex_matrix> vertices;
  std::shared_ptr<const face_list> faces;
  std::uint64_t number_of_edges = 0, number_of_vertices = 0, number_of_faces = 0;
  long long resolution_increment = 0;
  std::optional<long long> resolution;
  std::string current_filename;
  std::vector<camera_values> cameras;
};

class history {
 public:
  static constexpr std::size_t default_byte_limit = std::size_t{512} << 20;
  explicit history(std::size_t byte_limit = default_byte_limit) : byte_limit_(byte_limit) {}

  // A command in two calls: `begin` before it changes anything, `commit` after it (also after
  // it failed or was stopped part-way, since the steps done stay). A command that changed
  // nothing adds no step; a new step drops the steps that could be redone.
  void begin(const cl_world& world);
  void commit(const cl_world& world, const std::string& what);
  bool recording() const { return static_cast<bool>(pending_); }

  // Runs `command` as one step called `what`, passing on its failure.
  template <class F> void record(cl_world& world, const std::string& what, F&& command) {
    begin(world);
    try {
      command();
    } catch (...) {
      commit(world, what);
      throw;
    }
    commit(world, what);
  }

  bool can_undo() const { return cursor_ > 0; }
  bool can_redo() const { return cursor_ < steps_.size(); }
  const std::string& undo_name() const;  // what undo would take back ("" when nothing)
  const std::string& redo_name() const;
  // Give the world back its state before / after that step, and draw it. A failure to draw
  // leaves the state given back.
  void undo(cl_world& world);
  void redo(cl_world& world);

  void clear();
  std::size_t size() const { return steps_.size(); }
  std::size_t bytes() const { return bytes_; }
  std::size_t byte_limit() const { return byte_limit_; }

 private:
  struct step {
    std::string what;
    world_state before, after;
  };
  world_state capture(const cl_world& world, const world_state* like) const;
  const world_state* latest() const;
  void push(step s);
  void count(const step& s, int sign);
  void count_buffer(const void* buffer, std::size_t size, int sign);
  void restore(cl_world& world, const world_state& state) const;

  std::size_t byte_limit_;
  std::deque<step> steps_;
  std::size_t cursor_ = 0;  // steps_[0 .. cursor_) are done, the rest can be redone
  std::unique_ptr<world_state> pending_;
  int depth_ = 0;                                         // begin calls not yet committed
  std::unordered_map<const void*, std::size_t> holders_;  // shared buffers, counted once
  std::size_t bytes_ = 0;
};

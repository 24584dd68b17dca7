/*
 * Captures the world before and after each outermost command, and puts one of the two states back
 * on undo or redo. A begin fills pending_, sharing buffers with the state that latest picks; the
 * matching commit captures again against pending_, and push stores the pair if they differ.
 * cursor_ parts the done steps from those that can be redone, and count adjusts bytes_ whenever a
 * step enters or leaves. Every begin needs its commit, because depth_ tells which pair is the
 * outermost.
 */
#include "graphic_05/world/history.h"

#include <cstring>
#include <new>

#include "graphic_05/render/cl_camera.h"
#include "graphic_05/world/cl_world.h"

namespace {

// Compares bits, not values: 0.0 and -0.0 differ here, so sharing a buffer on this test cannot
// alter a coordinate. Sizes are compared first to keep memcmp inside both buffers, and empty
// vectors skip it because their data() may be null.
template <class T> bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_faces(const face_list& a, const face_list& b) {
  return same_bytes(a.index, b.index) && same_bytes(a.stored_offsets(), b.stored_offsets());
}

std::size_t vertex_bytes(const vertex_matrix& v) { return v.columns.size() * sizeof(hpoint); }

std::size_t face_bytes(const face_list& f) {
  return f.index.size() * sizeof(f.index[0]) + f.stored_offsets().size() * sizeof(std::uint64_t);
}

// The object's data, shared with `like` where it holds the same bytes, and otherwise with the
// object itself, which copies its vertices before it next changes them. Data that could never
// stay within the budget counts as data there is no memory for.
std::shared_ptr<const vertex_matrix> kept_vertices(const cl_object_3D& object,
                                                   const world_state* like, std::size_t limit) {
  std::shared_ptr<const vertex_matrix> vertices = object.shared_vertices();
  // The pointer test comes first because it spares a pass over all the columns.
  if (like && like->vertices && like->vertices == vertices) return like->vertices;
  if (like && like->vertices && same_bytes(like->vertices->columns, vertices->columns)) {
    object.adopt_vertices(like->vertices);  // the same bytes held once
    return like->vertices;
  }
  // Tested only after sharing has failed, since a shared buffer adds no bytes. The throw ends in
  // begin or commit, which then empty the history.
  if (vertex_bytes(*vertices) > limit) throw std::bad_alloc();
  return vertices;
}

// Faces never change once made, so the object's own are kept, shared, without a copy.
std::shared_ptr<const face_list> kept_faces(const cl_object_3D& object, const world_state* like,
                                            std::size_t limit) {
  const std::shared_ptr<const face_list>& faces = object.shared_faces();
  if (like && like->faces && (like->faces == faces || same_faces(*like->faces, *faces)))
    return like->faces;
  if (face_bytes(*faces) > limit) throw std::bad_alloc();
  return faces;
}

bool same_state(const world_state& a, const world_state& b) {
  // Pointers are enough for the buffers: commit captures `after` with the earlier state as its
  // `like`, so equal bytes have already become one pointer.
  return a.vertices == b.vertices && a.faces == b.faces && a.number_of_edges == b.number_of_edges &&
         a.number_of_vertices == b.number_of_vertices && a.number_of_faces == b.number_of_faces &&
         a.resolution_increment == b.resolution_increment && a.resolution == b.resolution &&
         a.cameras == b.cameras;
}

// What a state holds beyond its shared buffers.
std::size_t own_bytes(const world_state& s) {
  std::size_t bytes = sizeof(world_state) + s.cameras.size() * sizeof(camera_values);
  for (const camera_values& c : s.cameras)
    bytes += c.camera_name.size() + c.projection_type.word().size();
  return bytes;
}

}  // namespace

world_state history::capture(const cl_world& world, const world_state* like) const {
  world_state state;
  if (!world.objects.empty()) {
    const cl_object_3D& object = *world.objects.front();
    state.vertices = kept_vertices(object, like, byte_limit_);
    state.faces = kept_faces(object, like, byte_limit_);
  }
  state.number_of_edges = world.number_of_edges;
  state.number_of_vertices = world.number_of_vertices;
  state.number_of_faces = world.number_of_faces;
  state.resolution_increment = world.resolution_increment;
  state.resolution = world.resolution;
  for (const auto& camera : world.cameras) state.cameras.push_back(camera->values());
  return state;
}

const world_state* history::latest() const {
  // With every step undone, the world matches the `before` of the first step instead. The result
  // is only a candidate for sharing: the capture still compares buffers, so a world changed
  // outside any step is recorded correctly.
  if (cursor_ > 0) return &steps_[cursor_ - 1].after;
  if (!steps_.empty()) return &steps_.front().before;
  return nullptr;
}

void history::begin(const cl_world& world) {
  if (depth_++ > 0) return;  // a command inside another is part of it
  try {
    // If this throws, pending_ stays null while depth_ stays raised, so the matching commit still
    // counts down and then records nothing.
    pending_ = std::make_unique<world_state>(capture(world, latest()));
  } catch (const std::bad_alloc&) {
    clear();
  }
}

void history::commit(const cl_world& world, const std::string& what) {
  // The order of the tests matters: depth_ is lowered before pending_ is looked at, so the nesting
  // stays balanced even when begin could not capture. A commit without a begin leaves depth_ at 0.
  if (depth_ == 0 || --depth_ > 0 || !pending_) return;
  try {
    world_state after = capture(world, pending_.get());
    if (!same_state(*pending_, after)) push({what, std::move(*pending_), std::move(after)});
  } catch (const std::bad_alloc&) {
    clear();
  }
  pending_.reset();
}

void history::push(step s) {
  // Steps beyond the cursor go before the new one is added. With 3 steps and cursor_ at 1, two are
  // dropped, and the push leaves 2 steps with cursor_ at 2. Each is uncounted while its states can
  // still be read.
  while (steps_.size() > cursor_) {
    count(steps_.back(), -1);
    steps_.pop_back();
  }
  steps_.push_back(std::move(s));
  ++cursor_;
  count(steps_.back(), +1);
  // cursor_ equals the number of steps here, so lowering it with each removal cannot pass below 0.
  // A step larger than the whole budget removes itself too.
  while (bytes_ > byte_limit_ && !steps_.empty()) {  // the oldest go first
    count(steps_.front(), -1);
    steps_.pop_front();
    --cursor_;
  }
}

void history::count(const step& s, int sign) {
  for (const world_state* state : {&s.before, &s.after}) {
    if (state->vertices) count_buffer(state->vertices.get(), vertex_bytes(*state->vertices), sign);
    if (state->faces) count_buffer(state->faces.get(), face_bytes(*state->faces), sign);
    const std::size_t own = own_bytes(*state);
    bytes_ = sign > 0 ? bytes_ + own : bytes_ - own;
  }
  const std::size_t name = sizeof(step) + s.what.size();
  bytes_ = sign > 0 ? bytes_ + name : bytes_ - name;
}

void history::count_buffer(const void* buffer, std::size_t size, int sign) {
  if (sign > 0) {
    // Only the first holder adds the size. A camera move whose two states share one vertex buffer
    // raises its count by 2 but bytes_ by its size at most once.
    if (holders_[buffer]++ == 0) bytes_ += size;
    return;
  }
  const auto it = holders_.find(buffer);
  // The size is given back only when the last state holding the buffer goes.
  if (it == holders_.end() || --it->second > 0) return;
  holders_.erase(it);
  bytes_ -= size;
}

// depth_ and pending_ are left alone, so this may run while a command is open without upsetting
// its commit.
void history::clear() {
  steps_.clear();
  cursor_ = 0;
  holders_.clear();
  bytes_ = 0;
}

const std::string& history::undo_name() const {
  // A static string, because the function returns a reference that must outlive the call. A
  // reference to a step's name lasts only as long as that step.
  static const std::string none;
  return can_undo() ? steps_[cursor_ - 1].what : none;
}

const std::string& history::redo_name() const {
  static const std::string none;
  return can_redo() ? steps_[cursor_].what : none;
}

void history::undo(cl_world& world) {
  if (!can_undo()) return;
  // The cursor moves before the restore, so if drawing throws, it already agrees with the state
  // given back. From cursor_ 3, undo restores steps_[2].before; redo then restores
  // steps_[2].after.
  --cursor_;
  restore(world, steps_[cursor_].before);
}

void history::redo(cl_world& world) {
  if (!can_redo()) return;
  ++cursor_;
  restore(world, steps_[cursor_ - 1].after);
}

// Only a changed face list rebuilds the cameras' line pools, as a load does.
void history::restore(cl_world& world, const world_state& state) const {
  // Must be read before the counts below are overwritten.
  bool rebuild = state.number_of_edges != world.number_of_edges;
  if (!state.vertices) {
    rebuild = rebuild || !world.objects.empty();
    world.del_objects();
  } else if (!world.objects.empty() && (world.objects.front()->shared_faces() == state.faces ||
                                        same_faces(world.objects.front()->faces, *state.faces))) {
    // The faces match, so the object stays and only its vertex buffer is swapped.
    world.objects.front()->share_vertices(state.vertices);
  } else {
    world.del_objects();
    world.objects.push_back(std::make_unique<cl_object_3D>(state.vertices, state.faces));
    rebuild = true;
  }
  world.number_of_edges = state.number_of_edges;
  world.number_of_vertices = state.number_of_vertices;
  world.number_of_faces = state.number_of_faces;
  world.resolution_increment = state.resolution_increment;
  world.resolution = state.resolution;
  // Cameras are matched by position; those beyond the shorter list keep their values.
  for (std::size_t i = 0; i < world.cameras.size() && i < state.cameras.size(); ++i)
    world.cameras[i]->set_values(state.cameras[i]);
  // The flag is raised for this one drawing and lowered on both ways out, so a failed drawing
  // cannot make a later one rebuild.
  world.new_objects_are_loaded_flag = rebuild;
  try {
    world.take_pictures();
  } catch (...) {
    world.new_objects_are_loaded_flag = false;
    throw;
  }
  world.new_objects_are_loaded_flag = false;
}

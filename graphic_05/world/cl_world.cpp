#include "graphic_05/world/cl_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/readers/model_file.h"
#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "graphic_05/world/command_amounts.h"
#include "graphic_05/world/framing.h"

namespace {

// An allocation that fails inside a command becomes the command's failure, reported as any
// other; what the command changed before it stays, as for any failure.
template <class Body> void within_memory(const std::string& doing, Body&& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    throw failure("not enough memory to " + doing);
  }
}

// The two vertices of edge `edge` of the object, in edge order.
std::pair<std::uint32_t, std::uint32_t> ends_of_edge(const face_list& faces, std::size_t edge) {
  return face_edge_ends(faces.index.data(), faces.offset_data(), faces.size(), edge);
}

// How far the camera's composite takes the vertex: its largest coordinate, or an infinity for
// one that is not finite. Of an edge's two ends, the farther is the one to blame.
double distance_in_view(const cl_camera& camera, const hpoint& vertex) {
  const matrix c = camera.projection_type.perspective() ? camera.composite_perspective().first
                                                        : camera.composite_parallel();
  const hpoint p = c * vertex;
  double largest = 0;
  for (const double v : {p.x, p.y, p.z, p.w})
    largest = std::isfinite(v) ? std::max(largest, std::fabs(v)) : HUGE_VAL;
  return largest;
}

}  // namespace

cl_world::cl_world(std::vector<std::unique_ptr<cl_object_3D>> objects,
                   std::vector<std::unique_ptr<cl_camera>> cameras,
                   std::vector<canvas_model*> canvases)
    : cameras(std::move(cameras)), canvases(std::move(canvases)) {
  this->objects = std::move(objects);
}

void cl_world::add_canvas(canvas_model* canvas) {
  canvases.push_back(canvas);
  canvas->world = this;
  canvas->workers = workers;
  load_cameras_file();
}

void cl_world::add_camera(const std::string& camera_name, const projection_word& projection_type,
                          point vrp, point vpn, point vup, point prp, std::array<double, 6> w,
                          std::array<double, 4> s, canvas_model* canvas) {
  cameras.push_back(
      std::make_unique<cl_camera>(camera_name, projection_type, vrp, vpn, vup, prp, w, s, canvas));
  cameras.back()->world = this;
}

void cl_world::add_camera(const camera_values& c, canvas_model* canvas) {
  add_camera(c.camera_name, c.projection_type, c.vrp, c.vpn, c.vup, c.prp, c.w, c.s, canvas);
}

void cl_world::del_cameras() {
  drop_camera_layers();  // their lines show these cameras
  cameras.clear();
}

void cl_world::del_objects() { objects.clear(); }

std::vector<std::string> cl_world::get_camera_list() const {
  std::vector<std::string> names;
  for (const auto& camera : cameras) names.push_back(camera->camera_name);
  return names;
}

void cl_world::load_cameras_file() {
  if (canvases.empty()) throw failure("the cameras have no canvas to draw on");
  const std::string text = read_text_file(camera_file_path);
  const std::vector<camera_values> records = parse_cameras(text, camera_file_path);
  del_cameras();
  for (const camera_values& c : records) add_camera(c, canvases.front());
  cameras_as_read = records;
  take_pictures();
}

void cl_world::take_pictures() {
  if (feature_lines) feature_lines->vertices_moved();  // whatever called, the object may have moved
  within_memory("draw the scene", [this] {
    for (const auto& camera : cameras) camera->take_picture();
  });
}

void cl_world::load_file(const std::string& filename) {
  within_memory("load '" + filename + "'", [&] { read_and_show(filename); });
}

void cl_world::read_and_show(const std::string& filename) {
  const long long increment_before = resolution_increment;
  resolution_fields fields{resolution_increment, resolution};
  scene_data scene;
  try {
    const std::size_t budget = static_cast<std::size_t>(
        std::min<std::uint64_t>(scene_memory_budget, address_space_for_a_load()));
    scene =
        load_model_file(filename, fields, budget, cost_of_drawing(),
                        {.time_limit = reader_time_limit, .go_on = while_reading}, workers.get());
  } catch (...) {
    // resolution records read before the failing line keep their effect
    resolution_increment = fields.resolution_increment;
    resolution = fields.resolution;
    throw;
  }
  resolution_increment = fields.resolution_increment;
  resolution = fields.resolution;
  check_drawing_fits(filename, scene);
  show_new_scene(filename, std::move(scene), increment_before);
}

// Per edge a line in every camera's pool; per vertex the edge walk's outcode and pixel, and
// the pixel every camera's pool keeps for its lines drawn by vertex.
drawing_cost cl_world::cost_of_drawing() const {
  if (cameras.empty()) return {};
  return {cameras.size() * canvas_model::bytes_per_run_line,
          sizeof(std::uint8_t) + sizeof(vertex_pixel) + cameras.size() * sizeof(vertex_pixel16)};
}

// What the address-space limit leaves a load: what is free now, and the cameras' lines, which
// a load's drawing gives back before it makes new ones.
std::uint64_t cl_world::address_space_for_a_load() const {
  std::uint64_t lines = 0;
  for (const auto& camera : cameras) lines += camera->line_handles.size();
  return saturating_add(address_space_left(),
                        saturating_mul(lines, canvas_model::bytes_per_run_line));
}

// Not every reader counts the cameras' lines in its budget, so every load is checked here,
// before any line is made, against what the budget and the address space have left.
void cl_world::check_drawing_fits(const std::string& filename, const scene_data& scene) const {
  const drawing_cost cost = cost_of_drawing();
  std::uint64_t needed = saturating_add(saturating_mul(scene.number_of_edges, cost.per_edge),
                                        saturating_mul(scene.vertices.size(), cost.per_vertex));
  if (feature_lines)
    needed = saturating_add(needed, feature_line_bytes(scene.vertices.size(), scene.faces.size(),
                                                       scene.number_of_edges));
  // counted as if every face kept its offset, so that the figures reported stay as they were
  const std::uint64_t held =
      scene_bytes(scene.vertices.size(), scene.faces.size() + 1, scene.faces.index.size());
  const std::uint64_t left = std::min<std::uint64_t>(
      scene_memory_budget > held ? scene_memory_budget - held : 0, address_space_for_a_load());
  if (needed <= left) return;
  throw failure("not enough memory to draw '" + filename + "': the lines of " +
                std::to_string(cameras.size()) + " cameras for " +
                std::to_string(scene.number_of_edges) + " edges need about " +
                std::to_string(needed) + " bytes, more than the " + std::to_string(left) +
                " bytes left");
}

// The new scene replaces the old one and every camera draws it. A drawing that fails puts the
// old scene back and draws it again, so that no viewport shows a mix of the two, and reports
// what could not be drawn.
void cl_world::show_new_scene(const std::string& filename, scene_data scene,
                              long long increment_before) {
  std::vector<std::unique_ptr<cl_object_3D>> previous = std::move(objects);
  const std::array<std::uint64_t, 3> previous_counts{number_of_vertices, number_of_edges,
                                                     number_of_faces};
  number_of_vertices = scene.vertices.size();
  number_of_edges = scene.number_of_edges;
  number_of_faces = scene.faces.size();
  del_objects();
  objects.push_back(
      std::make_unique<cl_object_3D>(std::move(scene.vertices), std::move(scene.faces)));
  new_objects_are_loaded_flag = true;
  try {
    take_pictures();
  } catch (...) {
    const std::string report =
        drawing_report(filename, std::current_exception(), *objects.front(), increment_before);
    objects = std::move(previous);
    number_of_vertices = previous_counts[0];
    number_of_edges = previous_counts[1];
    number_of_faces = previous_counts[2];
    try {
      take_pictures();  // the flag is still set, so every pool is made again for the old scene
    } catch (const failure&) {
      throw failure(report);  // the flag stays set, as after any failed drawing
    }
    new_objects_are_loaded_flag = false;
    throw failure(report);
  }
  new_objects_are_loaded_flag = false;
}

std::string cl_world::drawing_report(const std::string& filename, std::exception_ptr error,
                                     const cl_object_3D& scene, long long increment_before) const {
  const std::string stays = "; the previous scene stays";
  const std::string quoted = "'" + filename + "'";
  try {
    std::rethrow_exception(error);
  } catch (const edge_failure& e) {
    const cl_camera& camera = *e.camera;
    auto [culprit, other] = ends_of_edge(scene.faces, e.edge);
    const auto& columns = scene.vertices().columns;
    if (distance_in_view(camera, columns[other]) > distance_in_view(camera, columns[culprit]))
      std::swap(culprit, other);
    const hpoint& p = columns[culprit];
    const std::string what = "camera '" + camera.camera_name + "' cannot draw an edge of vertex " +
                             std::to_string(culprit + std::uint64_t{1}) + " " + format_point(p) +
                             ": " + e.what() + stays;
    const auto line = model_format_of(filename) == model_format::scene_text
                          ? line_of_vertex(filename, increment_before, culprit)
                          : std::nullopt;
    if (line) return file_failure(filename, *line, what).what();
    return "cannot draw " + quoted + ": " + what;
  } catch (const std::exception& e) {
    return "cannot draw " + quoted + ": " + e.what() + stays;
  } catch (...) {
    return "cannot draw " + quoted + stays;
  }
}

// The object commands work out their per-step amounts first, then step and redraw.
template <class Step> void cl_world::step_objects(const step_count& steps, Step step) {
  for (const auto& object : objects)
    for (std::uint64_t k = 0; k < steps.taken; ++k) {
      step(*object);
      take_pictures();
      if (!go_on(k + 1, steps.taken)) return;
    }
}

bool cl_world::go_on(std::uint64_t done, std::uint64_t total) const {
  return done >= total || !between_steps || between_steps(done, total);
}

void cl_world::rotate_around_line(const real_arg& angle_d, const step_count& steps,
                                  const real_triple& A, const real_triple& B) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  require_finite(angle_d.value(), "Degree");
  require_finite_point(A, "A");
  require_finite_point(B, "B");
  step_objects(steps, [&](cl_object_3D& o) { o.rotate_around_line(degreeInEachStep, A, B); });
}

void cl_world::rotate_around_axis(const real_arg& angle_d, const step_count& steps,
                                  const std::string& axis) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  require_finite(angle_d.value(), "Degree");
  step_objects(steps, [&](cl_object_3D& o) { o.rotate_around_axis(degreeInEachStep, axis); });
}

void cl_world::scale(const real_arg& sx, const real_arg& sy, const real_arg& sz,
                     const step_count& steps) {
  const double xscaleInEachStep = scale_step(sx, steps);
  const double yscaleInEachStep = scale_step(sy, steps);
  const double zscaleInEachStep = scale_step(sz, steps);
  require_finite({sx.value(), sy.value(), sz.value()}, "Scale");
  step_objects(steps, [&](cl_object_3D& o) {
    o.scale(xscaleInEachStep, yscaleInEachStep, zscaleInEachStep);
  });
}

void cl_world::translate(const real_arg& dx, const real_arg& dy, const real_arg& dz,
                         const step_count& steps) {
  const double dxInEachStep = divide_by_steps(dx.value(), steps);
  const double dyInEachStep = divide_by_steps(dy.value(), steps);
  const double dzInEachStep = divide_by_steps(dz.value(), steps);
  require_finite({dx.value(), dy.value(), dz.value()}, "Translation");
  step_objects(steps,
               [&](cl_object_3D& o) { o.translate(dxInEachStep, dyInEachStep, dzInEachStep); });
}

void cl_world::fly(int camera_number_to_fly, double x1, double y1, double z1, double x2, double y2,
                   double z2, const step_count& steps) {
  const double dx = divide_by_steps(x2 - x1, steps);
  const double dy = divide_by_steps(y2 - y1, steps);
  const double dz = divide_by_steps(z2 - z1, steps);
  require_finite({x1, y1, z1}, "Current VRP");
  require_finite({x2, y2, z2}, "VRP 2");
  if (cameras.empty()) return;
  cl_camera& camera = camera_at(camera_number_to_fly);
  if (steps.negative) return;
  for (std::uint64_t i = 0;; ++i) {
    // each position from the start point, so errors do not pile up along the way
    const double t = static_cast<double>(i);
    camera.vrp = finite_position({x1 + t * dx, y1 + t * dy, z1 + t * dz}, "VRP 2");
    take_pictures();
    if (i == steps.taken || !go_on(i + 1, steps.taken + 1)) break;
  }
}

void cl_world::move_camera_forward(int camera_number_to_fly) {
  move_camera(camera_number_to_fly, 0.5);
}

void cl_world::move_camera_backward(int camera_number_to_fly) {
  move_camera(camera_number_to_fly, -0.5);
}

void cl_world::move_camera(int camera_number_to_fly, double distance) {
  if (cameras.empty()) return;
  cl_camera& camera = camera_at(camera_number_to_fly);
  const std::optional<point> unit = unit_vector(camera.vpn);
  if (!unit) throw failure("division by zero: the camera's view plane normal is (0, 0, 0)");
  camera.vrp =
      finite_position({camera.vrp.x + distance * unit->x, camera.vrp.y + distance * unit->y,
                       camera.vrp.z + distance * unit->z},
                      distance > 0 ? "Forward" : "Backward");
  take_pictures();
  say({camera.vrp});
}

void cl_world::frame_scene() {
  if (!scene_extent(objects, workers.get()))
    throw failure("Frame Scene: there is nothing to frame; load a scene with vertices first");
  std::string refused;
  int refusals = 0;
  for (const auto& camera : cameras) {
    try {
      frame_camera(*camera, objects, workers.get());
    } catch (const failure& f) {
      refused += (refusals++ ? "; " : "") + std::string(f.what());
    }
  }
  take_pictures();
  if (refusals)
    throw failure("Frame Scene: " + refused +
                  (refusals > 1 ? "; they stay as they were" : "; it stays as it was"));
}

void cl_world::reset_cameras() {
  for (std::size_t k = 0; k < cameras.size() && k < cameras_as_read.size(); ++k)
    cameras[k]->set_values(cameras_as_read[k]);
  take_pictures();
}

cl_camera& cl_world::camera_at(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= cameras.size())
    throw failure("no camera number " + std::to_string(index) + "; there are " +
                  std::to_string(cameras.size()));
  return *cameras[index];
}

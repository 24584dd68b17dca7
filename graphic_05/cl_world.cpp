/*
 * Carries out commands on a world of objects, cameras and canvases. Object commands work out a
 * per-step amount and hand a small action to step_objects, which applies it and redraws; camera
 * commands change a camera's values directly and then redraw. Every redraw goes through
 * take_pictures, which covers all cameras even if one alone has moved. Loading parses its file
 * completely before the old objects or cameras are dropped. A canvas has to be added before
 * cameras can be loaded, since the loaded cameras draw on the first one.
 */
#include "graphic_05/cl_world.h"

#include <cmath>

#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/framing.h"
#include "graphic_05/model_file.h"
#include "graphic_05/text_file.h"

namespace {

// Commands call this before they touch an object or camera, so a step count of 0 fails with the
// world unchanged.
double divide_by_steps(double amount, const step_count& steps) {
  if (steps.real == 0) throw failure("division by zero: the step count is 0");
  return amount / steps.real;
}

// The steps-th root of a factor, as exp(ln s / steps).
double scale_step(const real_arg& factor, const step_count& steps) {
  // The steps multiply, so the factor is split by its logarithm: 8 in 3 steps gives exp(ln 8 / 3)
  // = 2, and 2 * 2 * 2 = 8.
  const double s = factor.value();
  // Zero and negative factors have no real logarithm to split. NaN passes this test and comes out
  // as a NaN step factor.
  if (!(s > 0) && !std::isnan(s))
    throw failure("math domain error: scale factor " + format_real(s) + " is not positive");
  return std::exp(divide_by_steps(std::log(s), steps));
}

}  // namespace

cl_world::cl_world(std::vector<std::unique_ptr<cl_object_3D>> objects,
                   std::vector<std::unique_ptr<cl_camera>> cameras,
                   std::vector<canvas_model*> canvases)
    : objects(std::move(objects)), cameras(std::move(cameras)), canvases(std::move(canvases)) {}

// The canvas is registered first because load_cameras_file throws when there is none. Each added
// canvas also rereads the camera file and replaces the current cameras.
void cl_world::add_canvas(canvas_model* canvas) {
  canvases.push_back(canvas);
  canvas->world = this;
  load_cameras_file();
}

void cl_world::add_camera(const std::string& camera_name, const std::string& projection_type,
                          point vrp, point vpn, point vup, point prp, std::array<double, 6> w,
                          std::array<double, 4> s, canvas_model* canvas) {
  cameras.push_back(std::make_unique<cl_camera>(camera_name, projection_type, vrp, vpn, vup, prp,
                                                w, s, canvas));
  cameras.back()->world = this;
}

void cl_world::add_camera(const camera_values& c, canvas_model* canvas) {
  add_camera(c.camera_name, c.projection_type, c.vrp, c.vpn, c.vup, c.prp, c.w, c.s, canvas);
}

void cl_world::del_cameras() {
  view_volumes.reset();  // its lines show these cameras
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
  // Reading and parsing are finished by now, so an unreadable file leaves the present cameras in
  // place.
  del_cameras();
  for (const camera_values& c : records) add_camera(c, canvases.front());
  // Kept in file order, because reset_cameras pairs these records with the cameras by position.
  cameras_as_read = records;
  take_pictures();
}

void cl_world::take_pictures() {
  for (const auto& camera : cameras) camera->take_picture();
}

void cl_world::load_file(const std::string& filename) {
  // The loader works on copies of the resolution values, which are written back on success and on
  // failure alike.
  resolution_fields fields{resolution_increment, resolution};
  scene_data scene;
  try {
    scene = load_model_file(filename, fields, scene_memory_budget);
  } catch (...) {
    // resolution records read before the failing line keep their effect
    resolution_increment = fields.resolution_increment;
    resolution = fields.resolution;
    throw;
  }
  resolution_increment = fields.resolution_increment;
  resolution = fields.resolution;
  // The counts are taken before the moves below: a moved-from face list has an empty offset array,
  // and its size() would wrap around.
  number_of_vertices = scene.vertices.size();
  number_of_edges = scene.number_of_edges;
  number_of_faces = scene.faces.size();
  del_objects();
  objects.push_back(
      std::make_unique<cl_object_3D>(std::move(scene.vertices), std::move(scene.faces)));
  new_objects_are_loaded_flag = true;
  take_pictures();
  new_objects_are_loaded_flag = false;
}

// The object commands work out their per-step amounts first, then step and redraw.
template <class Step> void cl_world::step_objects(const step_count& steps, Step step) {
  // One object finishes all its steps before the next one starts. With no objects or zero steps
  // taken nothing is drawn, and a step that throws leaves the earlier steps in effect.
  for (const auto& object : objects)
    for (std::uint64_t k = 0; k < steps.taken; ++k) {
      step(*object);
      take_pictures();
    }
}

void cl_world::rotate_around_line(const real_arg& angle_d, const step_count& steps,
                                  const real_triple& A, const real_triple& B) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  // A and B go on as unread text and are read again in each step, so a bad coordinate is reported
  // only if a step runs.
  step_objects(steps, [&](cl_object_3D& o) { o.rotate_around_line(degreeInEachStep, A, B); });
}

void cl_world::rotate_around_axis(const real_arg& angle_d, const step_count& steps,
                                  const std::string& axis) {
  const double degreeInEachStep = divide_by_steps(angle_d.value(), steps);
  // The axis name is checked inside the object: a wrong one fails at the first step, before any
  // vertex moves.
  step_objects(steps, [&](cl_object_3D& o) { o.rotate_around_axis(degreeInEachStep, axis); });
}

void cl_world::scale(const real_arg& sx, const real_arg& sy, const real_arg& sz,
                     const step_count& steps) {
  // All three factors are settled before the first step, so a bad sz cannot leave an object scaled
  // in x and y alone.
  const double xscaleInEachStep = scale_step(sx, steps);
  const double yscaleInEachStep = scale_step(sy, steps);
  const double zscaleInEachStep = scale_step(sz, steps);
  step_objects(steps, [&](cl_object_3D& o) {
    o.scale(xscaleInEachStep, yscaleInEachStep, zscaleInEachStep);
  });
}

void cl_world::translate(const real_arg& dx, const real_arg& dy, const real_arg& dz,
                         const step_count& steps) {
  // Translations add up, so plain division is enough: 6 in 3 steps moves by 2 each time.
  const double dxInEachStep = divide_by_steps(dx.value(), steps);
  const double dyInEachStep = divide_by_steps(dy.value(), steps);
  const double dzInEachStep = divide_by_steps(dz.value(), steps);
  step_objects(steps, [&](cl_object_3D& o) {
    o.translate(dxInEachStep, dyInEachStep, dzInEachStep);
  });
}

void cl_world::fly(int camera_number_to_fly, double x1, double y1, double z1, double x2,
                   double y2, double z2, const step_count& steps) {
  // The checks run in a fixed order: a zero step count fails even without cameras, no cameras is a
  // silent return, and a bad camera number fails even when the count is negative.
  const double dx = divide_by_steps(x2 - x1, steps);
  const double dy = divide_by_steps(y2 - y1, steps);
  const double dz = divide_by_steps(z2 - z1, steps);
  if (cameras.empty()) return;
  cl_camera& camera = camera_at(camera_number_to_fly);
  if (steps.negative) return;
  for (std::uint64_t i = 0;; ++i) {
    // each position from the start point, so errors do not pile up along the way
    const double t = static_cast<double>(i);
    camera.vrp = point{x1 + t * dx, y1 + t * dy, z1 + t * dz};
    take_pictures();
    // Tested after drawing, so both ends are shown: from 0 to 8 in 4 steps draws 0, 2, 4, 6 and 8,
    // five pictures.
    if (i == steps.taken) break;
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
  const point n = camera.vpn;
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Checked before vrp is assigned, so the camera stays put on failure.
  if (length == 0) throw failure("division by zero: the camera's view plane normal is (0, 0, 0)");
  // Dividing by the length makes the move independent of how long vpn is: (0, 3, 4) has length 5,
  // and a distance of 0.5 shifts vrp by (0, 0.3, 0.4).
  const point unit{n.x / length, n.y / length, n.z / length};
  camera.vrp = point{camera.vrp.x + distance * unit.x, camera.vrp.y + distance * unit.y,
                     camera.vrp.z + distance * unit.z};
  take_pictures();
  say({camera.vrp});
}

void cl_world::frame_scene() {
  if (!scene_extent(objects))
    throw failure("Frame Scene: there is nothing to frame; load a scene with vertices first");
  std::string refused;
  int refusals = 0;
  for (const auto& camera : cameras) {
    try {
      // Each camera is tried on its own, so one refusal does not keep the others from being
      // framed; the messages are joined and thrown at the end.
      frame_camera(*camera, objects);
    } catch (const failure& f) {
      refused += (refusals++ ? "; " : "") + std::string(f.what());
    }
  }
  // Redrawn before the throw, so the cameras that were framed show their new view.
  take_pictures();
  if (refusals)
    throw failure("Frame Scene: " + refused +
                  (refusals > 1 ? "; they stay as they were" : "; it stays as it was"));
}

void cl_world::reset_cameras() {
  // Stops at the shorter list: with five cameras and three records, the last two cameras keep
  // their values.
  for (std::size_t k = 0; k < cameras.size() && k < cameras_as_read.size(); ++k)
    set_camera_values(*cameras[k], cameras_as_read[k]);
  take_pictures();
}

// Numbers start at 0. The reference stays good while cameras are added, since the list holds
// pointers, but not past del_cameras.
cl_camera& cl_world::camera_at(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= cameras.size())
    throw failure("no camera number " + std::to_string(index) + "; there are " +
                  std::to_string(cameras.size()));
  return *cameras[index];
}

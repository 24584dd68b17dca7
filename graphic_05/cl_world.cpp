#include "graphic_05/cl_world.h"

#include <cmath>

#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/text_file.h"

cl_world::cl_world(std::vector<std::unique_ptr<cl_object_3D>> objects,
                   std::vector<std::unique_ptr<cl_camera>> cameras,
                   std::vector<canvas_model*> canvases)
    : objects(std::move(objects)), cameras(std::move(cameras)), canvases(std::move(canvases)) {}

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

void cl_world::take_pictures() {
  for (const auto& camera : cameras) camera->take_picture();
}

void cl_world::load_file(const std::string& filename) {
  resolution_fields fields{resolution_increment, resolution};
  scene_data scene;
  try {
    scene = load_scene_file(filename, fields, scene_memory_budget);
  } catch (...) {
    // resolution records read before the failing line keep their effect
    resolution_increment = fields.resolution_increment;
    resolution = fields.resolution;
    throw;
  }
  resolution_increment = fields.resolution_increment;
  resolution = fields.resolution;
  number_of_vertices = scene.vertices.size();
  number_of_edges = scene.number_of_edges;
  number_of_faces = scene.faces.size();
  del_objects();
  objects.push_back(std::make_unique<cl_object_3D>(std::move(scene.vertices), std::move(scene.faces)));
  new_objects_are_loaded_flag = true;
  take_pictures();
  new_objects_are_loaded_flag = false;
}

// The root of the scene: the one loaded object, the cameras in camera-file order and the
// canvas; the camera-file and scene-file readers and the animated commands.
// The step sizes degreeInEachStep, xscaleInEachStep .. zscaleInEachStep and dxInEachStep ..
// dzInEachStep (in cl_world.cpp) keep the names the viewer's interface gives them.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/mesh/scene_data.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/render/drawn_scene.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/read_time.h"

// What the cameras draw from (the object, its counts, the drawing modes) is its drawn_scene part.
class cl_world : public drawn_scene {
 public:
  cl_world(std::vector<std::unique_ptr<cl_object_3D>> objects = {},
           std::vector<std::unique_ptr<cl_camera>> cameras = {},
           std::vector<canvas_model*> canvases = {});
  cl_world(const cl_world&) = delete;
  cl_world& operator=(const cl_world&) = delete;

  void add_canvas(canvas_model* canvas);
  void add_camera(const std::string& camera_name, const projection_word& projection_type, point vrp,
                  point vpn, point vup, point prp, std::array<double, 6> w, std::array<double, 4> s,
                  canvas_model* canvas);
  void add_camera(const camera_values& values, canvas_model* canvas);
  void del_cameras();
  void del_objects();
  std::vector<std::string> get_camera_list() const;
  void load_cameras_file();
  void take_pictures();
  void load_file(const std::string& filename);

  void rotate_around_line(const real_arg& angle_d, const step_count& steps, const real_triple& A,
                          const real_triple& B);
  void rotate_around_axis(const real_arg& angle_d, const step_count& steps,
                          const std::string& axis);
  void scale(const real_arg& sx, const real_arg& sy, const real_arg& sz, const step_count& steps);
  void translate(const real_arg& dx, const real_arg& dy, const real_arg& dz,
                 const step_count& steps);
  void fly(int camera_number_to_fly, double x1, double y1, double z1, double x2, double y2,
           double z2, const step_count& steps);
  void move_camera_forward(int camera_number_to_fly);
  void move_camera_backward(int camera_number_to_fly);
  // Every camera moved and scaled to show the whole scene (see framing.h), then redrawn; a
  // camera that cannot be framed stays as it was and is named in the failure thrown after.
  void frame_scene();
  // Every camera as the camera file gave it at start-up, then redrawn.
  void reset_cameras();

  std::vector<std::unique_ptr<cl_camera>> cameras;
  std::vector<canvas_model*> canvases;
  long long resolution_increment = 0;
  std::optional<long long> resolution;
  std::string current_filename;

  // Where the camera file is read from; the working directory's "cameras_05.txt".
  std::string camera_file_path = "cameras_05.txt";
  // The cameras as that file gave them, in order.
  std::vector<camera_values> cameras_as_read;
  std::size_t scene_memory_budget = default_scene_memory_budget();
  // Called after each drawn step of a rotation, scale, translation or flight that has more
  // steps to go, with the steps done and the whole count; false ends the command there, and
  // the steps done stay. Empty: every command runs to its end.
  std::function<bool(std::uint64_t done, std::uint64_t total)> between_steps;
  // Called about 40 times a second while a load of a mesh-library format waits for its reader
  // (isolated_read.h); false stops the load there: the reader is killed, load_file throws
  // read_stopped and the world stays as it was. Empty: the read runs to its end.
  std::function<bool()> while_reading;
  // How long that reader may take before the load fails.
  std::chrono::milliseconds reader_time_limit = default_read_time_limit;

 private:
  void read_and_show(const std::string& filename);
  drawing_cost cost_of_drawing() const;
  std::uint64_t address_space_for_a_load() const;
  void check_drawing_fits(const std::string& filename, const scene_data& scene) const;
  void show_new_scene(const std::string& filename, scene_data scene, long long increment_before);
  std::string drawing_report(const std::string& filename, std::exception_ptr error,
                             const cl_object_3D& scene, long long increment_before) const;
  template <class Step> void step_objects(const step_count& steps, Step step);
  bool go_on(std::uint64_t done, std::uint64_t total) const;
  void move_camera(int camera_number_to_fly, double distance);
  cl_camera& camera_at(int index);
};

// What the cameras read of their world while they draw: the loaded object with its counts, the
// room their edge walks share and the drawing modes. The world is a drawn_scene (cl_world
// derives from it), so a camera reaches its world through its `world` reference without
// depending on the layer above.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/render/feature_lines.h"
#include "graphic_05/support/helper_thread.h"
#include "graphic_05/support/worker_pool.h"

class cl_camera;

// Told of every camera rendering once its viewport is placed, before its lines are drawn.
class rendering_listener {
 public:
  virtual ~rendering_listener() = default;
  virtual void camera_rendered(const cl_camera& camera) = 0;
};

struct drawn_scene {
  std::vector<std::unique_ptr<cl_object_3D>> objects;
  std::uint64_t number_of_edges = 0;
  std::uint64_t number_of_vertices = 0;
  std::uint64_t number_of_faces = 0;
  // Really "the line pools must be made anew": set by a load, or an undo that changes the
  // faces, while every camera draws the object once; a camera that draws while it is set
  // makes its pool again. A load whose drawing fails leaves it set.
  bool new_objects_are_loaded_flag = false;
  // Shared by the cameras, which render one at a time.
  edge_walk_workspace edge_walk;
  // The threads a command's work is shared out among (worker_pool.h); the world gives them to
  // its canvases, whose painters use them too.
  std::shared_ptr<worker_pool> workers = std::make_shared<worker_pool>();
  helper_thread feature_lines_helper{"feature lines"};  // the feature-line finder's second thread
  // While set, every camera draws only what no face covers (see hidden_lines.h); not saved.
  std::unique_ptr<hidden_line_finder> hidden_lines;
  // While set, every camera draws only the feature lines (see feature_lines.h), with hidden
  // lines too when they are hidden; not saved. The feature angle, in degrees, is kept while
  // the mode is off.
  std::unique_ptr<feature_line_finder> feature_lines;
  double feature_angle = default_feature_angle;
  // The cameras' view volumes drawn in each other's viewports (view_volume_layer.h); null
  // while they are not shown.
  std::unique_ptr<rendering_listener> view_volumes;
  // The world's axes drawn in a corner of every viewport (axes_layer.h); null while they are
  // not shown.
  std::unique_ptr<rendering_listener> axes;

  // The view volumes and the axes go, as before the cameras they show go.
  void drop_camera_layers() {
    view_volumes.reset();
    axes.reset();
  }
};

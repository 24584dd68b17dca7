// The view volumes on the canvas: every camera's volume in every other camera's viewport, as
// lines in a colour of the owning camera's own, stacked above the cameras' rectangles and texts
// and below the scene's lines. The lines do not answer the pointer, and they go with the layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/render/drawn_scene.h"

class cl_camera;

class view_volume_layer : public rendering_listener {
 public:
  // Creates the lines (hidden until drawn); the cameras must have been rendered once.
  view_volume_layer(canvas_model& canvas, const std::vector<std::unique_ptr<cl_camera>>& cameras);
  ~view_volume_layer() override;
  view_volume_layer(const view_volume_layer&) = delete;
  view_volume_layer& operator=(const view_volume_layer&) = delete;

  // Redraws what a rendering of this camera changes: its volume in the other viewports, and
  // the others' volumes in its own viewport. It leaves the flush to that rendering.
  void camera_rendered(const cl_camera& camera) override;
  void draw_all();

  // The lines of `owner`'s volume in `viewer`'s viewport (indices into the world's cameras).
  const item_handle* lines_of(std::size_t viewer, std::size_t owner) const;
  static const std::string& colour_of(std::size_t camera_index);

 private:
  std::size_t pair_index(std::size_t viewer, std::size_t owner) const;
  void draw(std::size_t viewer, std::size_t owner);

  canvas_model& canvas_;
  const std::vector<std::unique_ptr<cl_camera>>& cameras_;
  std::vector<item_handle> lines_;  // a fixed block per (viewer, owner) pair, viewer-major
};

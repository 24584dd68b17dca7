// View > Show Axes on the canvas: in the bottom-left corner of every viewport (the top corners
// hold the camera's name and status texts) a small triad of the world's x, y and z axes, in red,
// green and blue, each labelled, turned as that camera sees them. Its lines lie above the
// cameras' rectangles and below the scene's lines, its labels above everything; none of them
// answers the pointer, and they go with the layer.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/render/drawn_scene.h"

class cl_camera;

class axes_layer : public rendering_listener {
 public:
  // Creates the items (hidden until drawn); the cameras must have been rendered once.
  axes_layer(canvas_model& canvas, const std::vector<std::unique_ptr<cl_camera>>& cameras);
  ~axes_layer() override;
  axes_layer(const axes_layer&) = delete;
  axes_layer& operator=(const axes_layer&) = delete;

  // Redraws the triad of this camera; the rendering flushes.
  void camera_rendered(const cl_camera& camera) override;
  void draw_all();

  // Camera `index`'s lines of x, y and z, then their labels.
  const std::array<item_handle, 6>& items_of(std::size_t index) const { return items_[index]; }
  static const std::array<std::string, 3>& colours();

 private:
  void draw(std::size_t index);

  canvas_model& canvas_;
  const std::vector<std::unique_ptr<cl_camera>>& cameras_;
  std::vector<std::array<item_handle, 6>> items_;
};

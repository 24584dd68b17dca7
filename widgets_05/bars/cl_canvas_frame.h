// The canvas area: owns the canvas, places its widget below the bars so that it takes all the
// remaining space, re-renders the cameras on every size report, and binds the canvas's keys,
// its canvas-wide left press (which gives it keyboard focus), the middle button's orbit and pan,
// the wheel's zoom to the pointer and the digit keys' views of the camera under the pointer.
// R_key_pressed_callback keeps the name the viewer's interface gives it.
#pragma once

#include <QPointer>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/look_around.h"
#include "widgets_05/canvas/canvas_widget.h"

class QWidget;
class cl_world;

class cl_canvas_frame {
 public:
  explicit cl_canvas_frame(QWidget* master);
  ~cl_canvas_frame();
  cl_canvas_frame(const cl_canvas_frame&) = delete;
  cl_canvas_frame& operator=(const cl_canvas_frame&) = delete;

  canvas_model canvas{640, 640};
  QPointer<canvas_widget> widget;

  void up_arrow_pressed_callback();
  void down_arrow_pressed_callback();
  void right_arrow_pressed_callback();
  void left_arrow_pressed_callback();
  void shift_up_arrow_pressed_callback();
  void shift_down_arrow_pressed_callback();
  void shift_right_arrow_pressed_callback();
  void shift_left_arrow_pressed_callback();
  void f_key_pressed_callback();
  void b_key_pressed_callback();
  void r_key_pressed_callback();
  void R_key_pressed_callback();
  void home_key_pressed_callback();  // Frame Scene
  // View > Frame Scene and View > Reset Cameras, which say on the status line what they did.
  void frame_scene_callback();
  void reset_cameras_callback();
  void left_mouse_click_callback(const pointer_event& event);
  // The wheel over a viewport zooms that camera alone to the pointer; `units` as the widget's.
  void mouse_wheel_callback(int x, int y, int units);
  // A middle drag over a viewport orbits that camera about the scene's centre, or with Shift
  // pans it.
  void middle_mouse_click_callback(int x, int y, bool shift);
  void middle_mouse_down_motion_callback(int x, int y);
  void middle_mouse_release_callback();
  // A digit key: a view of the camera under the pointer (1, 3, 7, 0, 9), its projection
  // switched (5), or it alone framed (2); other digits do nothing.
  void digit_key_pressed_callback(int digit);
  void canvas_resized_callback(int width, int height);

 private:
  void bind_keys();
  void turn(double degrees, const char* axis);
  void shift(double dx, double dy);
  void move_first_camera(bool forward);
  void reload(long long change);
  cl_world& world();  // through the canvas's back-reference
  cl_camera* camera_under_pointer();

  look_around_drag middle_drag_;
};

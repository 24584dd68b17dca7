// The canvas area: owns the canvas, places its widget below the bars so that it takes all the
// remaining space, re-renders the cameras on every size report, and binds the canvas's keys,
// its canvas-wide left press (which gives it keyboard focus) and the wheel's zoom.
// R_key_pressed_callback keeps the name the viewer's interface gives it.
#pragma once

#include <QPointer>

#include "graphic_05/canvas/canvas_model.h"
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
  // The wheel over a viewport zooms that camera alone; `units` as mouse_wheel_callback's.
  void mouse_wheel_callback(int x, int y, int units);
  void canvas_resized_callback(int width, int height);

 private:
  void bind_keys();
  void turn(double degrees, const char* axis);
  void shift(double dx, double dy);
  void move_first_camera(bool forward);
  void reload(long long change);
  cl_world& world();  // through the canvas's back-reference
};

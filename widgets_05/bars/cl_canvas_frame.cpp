/*
 * Joins the canvas widget's input to the world. The constructor routes mouse, resize and key
 * events to callbacks, and those that change the world hand a change and its words to run_command,
 * except the middle-button drag, which goes to middle_drag_. The world is attached to the canvas
 * separately, so events can arrive before there is one: wheel, middle press and resize then do
 * without it, while key commands fail through world().
 */
#include "widgets_05/bars/cl_canvas_frame.h"

#include <QVBoxLayout>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"
#include "graphic_05/world/look_around.h"
#include "widgets_05/bars/camera_keys.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/busy_work.h"
#include "widgets_05/kit/window_title.h"

cl_canvas_frame::cl_canvas_frame(QWidget* master) : widget(new canvas_widget(canvas, master)) {
  // The master must already have a QVBoxLayout, as the cast is not checked. The stretch of 1 lets
  // the canvas take the height that rows without a stretch leave over.
  static_cast<QVBoxLayout*>(master->layout())->addWidget(widget, 1);
  widget->resized = [this](int width, int height) { canvas_resized_callback(width, height); };
  widget->wheeled = [this](int x, int y, int units) { mouse_wheel_callback(x, y, units); };
  widget->middle_pressed = [this](int x, int y, bool shift) {
    middle_mouse_click_callback(x, y, shift);
  };
  widget->middle_dragged = [this](int x, int y) { middle_mouse_down_motion_callback(x, y); };
  widget->middle_released = [this] { middle_mouse_release_callback(); };
  // The left press is bound on the canvas model, not on the widget as the other mouse events are.
  canvas.set_canvas_left_press([this](const pointer_event& e) { left_mouse_click_callback(e); });
  bind_keys();
}

// The widget paints this frame's canvas, so it must not outlive it.
cl_canvas_frame::~cl_canvas_frame() { delete widget.data(); }

void cl_canvas_frame::bind_keys() {
  canvas.bind_key("Up", [this] { up_arrow_pressed_callback(); });
  canvas.bind_key("Down", [this] { down_arrow_pressed_callback(); });
  canvas.bind_key("Right", [this] { right_arrow_pressed_callback(); });
  canvas.bind_key("Left", [this] { left_arrow_pressed_callback(); });
  canvas.bind_key("Shift-Up", [this] { shift_up_arrow_pressed_callback(); });
  canvas.bind_key("Shift-Down", [this] { shift_down_arrow_pressed_callback(); });
  canvas.bind_key("Shift-Right", [this] { shift_right_arrow_pressed_callback(); });
  canvas.bind_key("Shift-Left", [this] { shift_left_arrow_pressed_callback(); });
  // Letters are bound as characters, so r and R stay two separate commands.
  canvas.bind_char("f", [this] { f_key_pressed_callback(); });
  canvas.bind_char("b", [this] { b_key_pressed_callback(); });
  canvas.bind_char("r", [this] { r_key_pressed_callback(); });
  canvas.bind_char("R", [this] { R_key_pressed_callback(); });
  canvas.bind_key("Home", [this] { home_key_pressed_callback(); });
  // All ten digits are bound here; those without a camera key are dropped in the callback.
  for (int digit = 0; digit <= 9; ++digit)
    canvas.bind_key("Digit" + std::to_string(digit),
                    [this, digit] { digit_key_pressed_callback(digit); });
}

// Throws instead of returning null, so the callers can use the reference without a test.
cl_world& cl_canvas_frame::world() {
  if (!canvas.world) throw failure("the canvas has not been handed to a world");
  return *canvas.world;
}

// One step of the arrow keys' rotation about the x or y axis (the line from the origin).
void cl_canvas_frame::turn(double degrees, const char* axis) {
  cl_world& w = world();
  // Any axis text that does not begin with 'x' turns about y.
  const real_triple B = axis[0] == 'x' ? real_triple{1, 0, 0} : real_triple{0, 1, 0};
  // The words are made by a function that looks at the world when called, not at the time the key
  // is pressed. The axis pointer may be captured because the callers pass string literals.
  const auto said = [&w, degrees, axis] {
    return object_command_words(w, "Rotated " + number_words(degrees) + "\u00b0 about " + axis, 1);
  };
  run_command(widget, {"Rotate", "Rotating", said}, [&] {
    w.rotate_around_line(degrees, 1, {0, 0, 0}, B);
  });
}

// The step is in world units and lies in the x-y plane: Shift-Up passes (0, 0.1), and z gets 0.
void cl_canvas_frame::shift(double dx, double dy) {
  cl_world& w = world();
  const auto said = [&w, dx, dy] {
    return object_command_words(w, "Translated by " + point_words({dx, dy, 0}), 1);
  };
  run_command(widget, {"Translate", "Translating", said}, [&] { w.translate(dx, dy, 0, 1); });
}

// f and b: the first camera along its VPN.
void cl_canvas_frame::move_first_camera(bool forward) {
  cl_world& w = world();
  // The name is needed for the history entry before the command runs, so an empty camera list gets
  // a general word here and its own sentence in said.
  const std::string name = w.cameras.empty() ? "the camera" : w.cameras.front()->camera_name;
  const std::string way = forward ? "forward" : "back";
  const auto said = [&w, name, way]() -> std::string {
    if (w.cameras.empty()) return "There is no camera to move";
    // The VRP is read when the words are made, so they give the position after the move.
    return "Moved " + name + " " + way + " to " + point_words(w.cameras.front()->vrp);
  };
  run_command(widget, {"Move " + name + (forward ? " Forward" : " Back"), "Moving " + name, said},
              [&] {
                if (forward)
                  w.move_camera_forward(0);
                else
                  w.move_camera_backward(0);
                say({forward ? "f key was pressed" : "b key was pressed"});
              });
}

// r and R: the resolution one lower or higher, then the current file again.
void cl_canvas_frame::reload(long long change) {
  cl_world& w = world();
  // A copy, so that the words, the load and the window title all use the same name whatever
  // loading does to the world's own.
  const std::string filename = w.current_filename;
  const auto said = [&w, filename] { return loaded_words(true, filename, w); };
  run_command(widget, {"Reload", "Reloading", said}, [&] {
    // The change comes before the load, so that the file is read again with the new increment.
    // From 2, r gives 1 and R gives 3.
    w.resolution_increment += change;
    // The note lives until the end of this lambda and so spans the whole load.
    busy_work busy(loading_note(filename));
    w.load_file(filename);
    // Reached only when load_file returns; if it throws, the title and the key message are left
    // alone.
    name_loaded_file(widget, filename);
    say({change < 0 ? "r key was pressed" : "R key was pressed"});
  });
}

void cl_canvas_frame::up_arrow_pressed_callback() { turn(-4, "x"); }

void cl_canvas_frame::down_arrow_pressed_callback() { turn(4, "x"); }

void cl_canvas_frame::right_arrow_pressed_callback() { turn(4, "y"); }

void cl_canvas_frame::left_arrow_pressed_callback() { turn(-4, "y"); }

void cl_canvas_frame::shift_up_arrow_pressed_callback() { shift(0, 0.1); }

void cl_canvas_frame::shift_down_arrow_pressed_callback() { shift(0, -0.1); }

void cl_canvas_frame::shift_right_arrow_pressed_callback() { shift(0.1, 0); }

void cl_canvas_frame::shift_left_arrow_pressed_callback() { shift(-0.1, 0); }

void cl_canvas_frame::f_key_pressed_callback() { move_first_camera(true); }

void cl_canvas_frame::b_key_pressed_callback() { move_first_camera(false); }

void cl_canvas_frame::r_key_pressed_callback() { reload(-1); }

void cl_canvas_frame::R_key_pressed_callback() { reload(+1); }

void cl_canvas_frame::home_key_pressed_callback() { frame_scene_callback(); }

// Shared by the Home key and any other control that frames the scene, so both leave the same
// history entry.
void cl_canvas_frame::frame_scene_callback() {
  cl_world& w = world();
  run_command(widget,
              {"Frame Scene", "Framing the scene",
               [] { return std::string("Framed the scene in every camera"); }},
              [&] { w.frame_scene(); });
}

void cl_canvas_frame::reset_cameras_callback() {
  cl_world& w = world();
  run_command(widget,
              {"Reset Cameras", "Resetting the cameras",
               [] { return std::string("The cameras are as the camera file gave them"); }},
              [&] { w.reset_cameras(); });
}

// The canvas needs the focus for its key bindings to work, so a click anywhere on it takes the
// focus.
void cl_canvas_frame::left_mouse_click_callback(const pointer_event&) { canvas.focus_set(); }

void cl_canvas_frame::mouse_wheel_callback(int x, int y, int units) {
  if (!canvas.world) return;
  cl_world& w = *canvas.world;
  cl_camera* camera = camera_at_pixel(w.cameras, x, y);
  // A turn of the wheel outside every camera's viewport ends here and makes no command.
  if (!camera) return;
  const std::string name = camera->camera_name;
  run_command(widget,
              {"Zoom " + name, "Zooming " + name,
               [name, units] { return "Zoomed " + name + (units > 0 ? " in" : " out"); }},
              [&] {
                zoom_camera(*camera, units, x, y);
                // Only the zoomed camera changed, so the others are not drawn again.
                redraw_camera(w, *camera);
              });
}

// The drag is one step of the history, which the command runner keeps from press to release.
void cl_canvas_frame::middle_mouse_click_callback(int x, int y, bool shift) {
  // The press is what gives the drag its world; the motion and release callbacks pass on no world
  // of their own.
  if (canvas.world) middle_drag_.press(*canvas.world, x, y, shift);
}

void cl_canvas_frame::middle_mouse_down_motion_callback(int x, int y) { middle_drag_.drag(x, y); }

void cl_canvas_frame::middle_mouse_release_callback() { middle_drag_.release(); }

// Null when the widget is gone, has no pointer position or has no world, or when no camera lies at
// that pixel.
cl_camera* cl_canvas_frame::camera_under_pointer() {
  const std::optional<QPoint> at = widget ? widget->pointer_position() : std::nullopt;
  if (!at || !canvas.world) return nullptr;
  return camera_at_pixel(canvas.world->cameras, at->x(), at->y());
}

void cl_canvas_frame::digit_key_pressed_callback(int digit) {
  cl_world& w = world();
  cl_camera* camera = camera_under_pointer();
  // This test must precede camera_key_of: 4, 6 and 8 are bound too and would throw there.
  if (!camera || !camera_key_applies(digit)) return;
  const camera_key key = camera_key_of(digit);
  const std::string name = camera->camera_name;
  run_command(widget,
              {key.what(name), key.doing + " " + name, [camera, key] { return key.said(*camera); }},
              [&] {
                key.run(w, *camera);
                redraw_camera(w, *camera);
              });
}

void cl_canvas_frame::canvas_resized_callback(int width, int height) {
  // The widget is 4 pixels larger than the canvas each way, so 804 x 604 gives 800 x 600. The size
  // is set before the pictures are taken, as they depend on it, and is kept even when no world is
  // attached yet.
  canvas.set_size(width - 4, height - 4);
  if (canvas.world) canvas.world->take_pictures();
}

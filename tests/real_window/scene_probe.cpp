// What the core draws for a canvas size, a camera file and a list of commands, printed for
// the real-window tests to compare against the screen. Run in a folder holding cameras_05.txt.
// Usage: scene_probe WIDTH HEIGHT [COMMAND...], WIDTH x HEIGHT the canvas widget's size.
// Commands (the world's own operations, in order):
//   load FILE | rotate x|y|z DEGREES STEPS | scale SX SY SZ STEPS | translate DX DY DZ STEPS
//   fly CAMERA X1 Y1 Z1 X2 Y2 Z2 STEPS | forward CAMERA
//   press left|right X Y | drag X Y | release left|right X Y   (canvas pixels)
//   volumes   (View > Show View Volumes switched on)
//   hidden    (View > Hide Hidden Lines switched on: its pieces print as the camera's lines)
//   feature | angle DEGREES   (View > Feature Lines switched on; View > Feature Angle...)
//   turn x|y DEGREES   (an arrow key's turn of the object about that axis)
//   frame | reset   (View > Frame Scene, View > Reset Cameras)
//   wheel X Y UNITS   (the wheel over canvas pixel X, Y; 120 units a notch, away from the user)
//   orbit X0 Y0 X1 Y1 | pan X0 Y0 X1 Y1   (a middle drag, with Shift for pan, from X0 Y0 to X1 Y1)
//   preset front|right|top|iso|opposite X Y   (its digit key with the pointer at X, Y)
// Output, after the commands' own console lines, one line per camera and per drawn line:
//   probe camera INDEX viewport LEFT TOP RIGHT BOTTOM
//   probe camera INDEX line X1 Y1 X2 Y2
//   probe camera INDEX volume OWNER X1 Y1 X2 Y2   (a drawn line of OWNER's view volume)
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/geometry/view_volume.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/framing.h"
#include "graphic_05/world/look_around.h"
#include "graphic_05/world/view_presets.h"
#include "graphic_05/world/view_volume_layer.h"

namespace {

class arguments {
 public:
  arguments(int argc, char** argv) : list_(argv + 1, argv + argc) {}
  bool done() const { return next_ >= list_.size(); }
  std::string word() {
    if (done()) throw std::runtime_error("a command is missing its arguments");
    return list_[next_++];
  }
  double real() { return std::stod(word()); }
  int whole() { return std::stoi(word()); }

 private:
  std::vector<std::string> list_;
  std::size_t next_ = 0;
};

mouse_button button_named(const std::string& name) {
  if (name == "left") return mouse_button::left;
  if (name == "right") return mouse_button::right;
  throw std::runtime_error("no mouse button " + name);
}

view_preset preset_named(const std::string& name) {
  if (name == "front") return view_preset::front;
  if (name == "right") return view_preset::right;
  if (name == "top") return view_preset::top;
  if (name == "iso") return view_preset::iso;
  if (name == "opposite") return view_preset::opposite;
  throw std::runtime_error("no view preset " + name);
}

void run_command(const std::string& name, arguments& a, cl_world& world, canvas_model& canvas) {
  if (name == "load") return world.load_file(a.word());
  if (name == "rotate") {
    const std::string axis = a.word();
    const double degrees = a.real();
    return world.rotate_around_axis(degrees, a.whole(), axis);
  }
  if (name == "scale" || name == "translate") {
    const double x = a.real(), y = a.real(), z = a.real();
    const int steps = a.whole();
    return name == "scale" ? world.scale(x, y, z, steps) : world.translate(x, y, z, steps);
  }
  if (name == "fly") {
    const int camera = a.whole();
    const double x1 = a.real(), y1 = a.real(), z1 = a.real();
    const double x2 = a.real(), y2 = a.real(), z2 = a.real();
    return world.fly(camera, x1, y1, z1, x2, y2, z2, a.whole());
  }
  if (name == "forward") return world.move_camera_forward(a.whole());
  if (name == "press" || name == "release") {
    const mouse_button button = button_named(a.word());
    const int x = a.whole(), y = a.whole();
    return name == "press" ? canvas.press(button, x, y) : canvas.release(button, x, y);
  }
  if (name == "volumes") return show_view_volumes(world, true);
  if (name == "hidden") return show_hidden_lines(world, true);
  if (name == "feature") return show_feature_lines(world, true);
  if (name == "angle") return set_feature_angle(world, a.real());
  if (name == "turn") {
    const std::string axis = a.word();
    const real_triple through = axis == "x" ? real_triple{1, 0, 0} : real_triple{0, 1, 0};
    return world.rotate_around_line(a.real(), 1, {0, 0, 0}, through);
  }
  if (name == "frame") return world.frame_scene();
  if (name == "reset") return world.reset_cameras();
  if (name == "wheel") {
    const int x = a.whole(), y = a.whole(), units = a.whole();
    cl_camera* camera = camera_at_pixel(world.cameras, x, y);
    if (!camera) return;
    zoom_camera(*camera, units, x, y);
    return camera->take_picture();
  }
  if (name == "orbit" || name == "pan") {
    const int x0 = a.whole(), y0 = a.whole(), x1 = a.whole(), y1 = a.whole();
    look_around_drag drag;
    drag.press(world, x0, y0, name == "pan");
    drag.drag(x1, y1);
    return drag.release();
  }
  if (name == "preset") {
    const std::string which = a.word();
    const int x = a.whole(), y = a.whole();
    cl_camera* camera = camera_at_pixel(world.cameras, x, y);
    if (!camera) return;
    show_preset_view(*camera, world.objects, preset_named(which));
    return camera->take_picture();
  }
  if (name == "drag") {
    const int x = a.whole();
    return canvas.drag(x, a.whole());
  }
  throw std::runtime_error("unknown command " + name);
}

void print_volumes(const cl_world& world, const canvas_model& canvas, std::size_t viewer) {
  if (!world.view_volumes) return;
  for (std::size_t owner = 0; owner < world.cameras.size(); ++owner) {
    if (owner == viewer) continue;
    const item_handle* lines = view_volumes_of(world)->lines_of(viewer, owner);
    for (std::size_t k = 0; k < max_volume_segments; ++k) {
      const canvas_model::item_view v = canvas.view(lines[k]);
      if (v.state == item_state::hidden) continue;
      std::cout << "probe camera " << viewer << " volume " << owner << ' ' << v.x1 << ' ' << v.y1
                << ' ' << v.x2 << ' ' << v.y2 << '\n';
    }
  }
}

void print_pictures(const cl_world& world, const canvas_model& canvas) {
  for (std::size_t i = 0; i < world.cameras.size(); ++i) {
    const cl_camera& c = *world.cameras[i];
    std::cout << "probe camera " << i << " viewport " << c.viewportLeft << ' ' << c.viewportTop
              << ' ' << c.viewportRight << ' ' << c.viewportBottom << '\n';
    for (const line_range lines : {c.line_handles, c.hidden_pieces.lines})  // pieces: hidden lines
      for (item_handle line : lines) {
        const canvas_model::item_view v = canvas.view(line);
        if (v.state != item_state::normal) continue;
        std::cout << "probe camera " << i << " line " << v.x1 << ' ' << v.y1 << ' ' << v.x2 << ' '
                  << v.y2 << '\n';
      }
    print_volumes(world, canvas, i);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    arguments a(argc, argv);
    const int width = a.whole(), height = a.whole();
    // The canvas frame gives the model its widget's size less the 4-pixel border.
    canvas_model canvas(width - 4, height - 4);
    cl_world world;
    world.add_canvas(&canvas);
    while (!a.done()) {
      const std::string name = a.word();
      run_command(name, a, world, canvas);
    }
    print_pictures(world, canvas);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "scene_probe: " << e.what() << '\n';
    return 2;
  }
}

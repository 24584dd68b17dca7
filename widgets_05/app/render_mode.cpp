#include "widgets_05/app/render_mode.h"

#include <QFile>
#include <iostream>
#include <utility>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/safe_save.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/file_names.h"
#include "widgets_05/pictures/picture_export.h"

// A picture written over the scene or the camera file (by its name, a link or a second hard
// link) would destroy what it was made from.
void refuse_output_over_input(const cl_world& world, const std::string& out) {
  const std::pair<const std::string&, const char*> inputs[] = {
      {world.current_filename, "the scene file"}, {world.camera_file_path, "the camera file"}};
  for (const auto& [input, what] : inputs) {
    if (same_existing_file(out, input))
      throw failure("cannot write file '" + out + "': it is " + what + " '" + input + "'");
  }
}

namespace {

// The console's zmin line names no camera; a picture made without a window, whose viewports
// no one sees, says which camera drew nothing and why.
void tell_blank_cameras(const cl_world& world) {
  for (const auto& camera : world.cameras) {
    if (!camera->blank_zmin) continue;
    std::cout.flush();
    std::cerr << "Warning: camera '" << printable(camera->camera_name)
              << "' drew nothing: its zmin is " << format_real(*camera->blank_zmin)
              << ", not above 0, as its PRP lies on the front plane of its window (n = "
              << format_real(camera->prp.z) << ")" << std::endl;
  }
}

void render(const command_line& options) {
  const QString& out = options.render_output;
  if (!picture_format_of(out)) {
    throw failure(file_name_bytes(out) +
                  ": the picture format is not known; name the file .png, .svg or .pdf");
  }
  // The canvas as the window's canvas area holds it: its widget is 4 pixels larger.
  canvas_model canvas(options.size.width(), options.size.height());
  canvas_widget widget(canvas);
  widget.resize(options.size + QSize(4, 4));
  cl_world world;
  if (options.threads > 0) world.workers = std::make_shared<worker_pool>(options.threads);
  if (!options.cameras.isEmpty()) world.camera_file_path = file_name_bytes(options.cameras);
  world.current_filename = file_name_bytes(options.scene);
  refuse_output_over_input(world, file_name_bytes(out));
  world.add_canvas(&canvas);
  if (options.hidden_lines) show_hidden_lines(world, true);
  if (options.feature_angle) set_feature_angle(world, *options.feature_angle);
  if (options.feature_lines) show_feature_lines(world, true);
  world.load_file(world.current_filename);
  if (options.frame && world.number_of_vertices > 0) world.frame_scene();
  write_picture(widget, options.size, out);
  tell_blank_cameras(world);
}

}  // namespace

int render_picture(const command_line& options) {
  bool written = false;
  guarded([&] {
    render(options);
    written = true;
  });
  return written ? 0 : 1;
}

/*
 * Writes one picture for each stage of each camera's pipeline without opening a window. The
 * output's format is checked first, then the cameras and the scene are loaded with standard output
 * silenced, a stage set and an overview are built per camera, and the output names are compared
 * with the input files. Writing starts only after that, so a clash of names leaves nothing half
 * done.
 */
#include "widgets_05/app/render_stages.h"

#include <QFile>
#include <QFileInfo>
#include <iostream>
#include <memory>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/stage_overview.h"
#include "graphic_05/world/stage_set.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/render_mode.h"
#include "widgets_05/commands/stage_pictures.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

// The cameras' and the scene's console messages belong to the window; here they are not
// printed, while standard error still reports failures.
class quiet_console {
 public:
  // A null buffer puts std::cout in its bad state, so whatever is inserted is dropped until the
  // destructor gives the old buffer back, also when loading throws.
  quiet_console() : kept_(std::cout.rdbuf(nullptr)) {}
  ~quiet_console() {
    std::cout.rdbuf(kept_);
    std::cout.clear();
  }
  quiet_console(const quiet_console&) = delete;
  quiet_console& operator=(const quiet_console&) = delete;

 private:
  std::streambuf* kept_;
};

// Members are destroyed in reverse order, so the overview goes before the set whose stages it was
// built from.
struct camera_stages {
  std::unique_ptr<stage_set> set;
  std::unique_ptr<stage_overview> overview;
};

void load(cl_world& world, canvas_model& canvas, const command_line& options) {
  world.add_canvas(&canvas);
  if (options.hidden_lines) show_hidden_lines(world, true);
  if (options.feature_angle) set_feature_angle(world, *options.feature_angle);
  if (options.feature_lines) show_feature_lines(world, true);
  // Without a scene the cameras alone are kept, and their stages are still written.
  if (world.current_filename.empty()) return;
  world.load_file(world.current_filename);
  if (options.frame && world.number_of_vertices > 0) world.frame_scene();
}

void render(const command_line& options) {
  const QString& out = options.stages_output;
  if (!picture_format_of(out))
    throw failure(out.toStdString() +
                  ": the picture format is not known; name the file .png, .svg or .pdf");
  canvas_model canvas(options.size.width(), options.size.height());
  cl_world world;
  if (!options.cameras.isEmpty())
    world.camera_file_path = QFile::encodeName(options.cameras).toStdString();
  world.current_filename = QFile::encodeName(options.scene).toStdString();
  {
    const quiet_console quiet;
    load(world, canvas, options);
  }
  std::vector<camera_stages> cameras;
  for (const auto& camera : world.cameras) {
    auto set = std::make_unique<stage_set>(*camera, world);
    // This must come before set is moved from. The move hands over only the pointer, so the
    // stage_set keeps its address while the vector grows.
    auto overview = std::make_unique<stage_overview>(set->stages());
    cameras.push_back({std::move(set), std::move(overview)});
  }
  // every name is checked before any picture is written
  for (std::size_t k = 0; k < cameras.size(); ++k)
    for (std::size_t n = 0; n < cameras[k].set->stages().stages().size(); ++n)
      refuse_output_over_input(
          world, QFile::encodeName(stage_picture_name(out, int(k + 1), int(n + 1))).toStdString());
  for (std::size_t k = 0; k < cameras.size(); ++k)
    for (std::size_t n = 0; n < cameras[k].set->stages().stages().size(); ++n)
      write_stage_picture(*cameras[k].set, *cameras[k].overview, n, options.size,
                          stage_picture_name(out, int(k + 1), int(n + 1)));
}

}  // namespace

// For "a/car.png", camera 2 and stage 3, the suffix is "png", the stem is the first 9 - 3 - 1 = 5
// characters, and the result is "a/car-2-3.png". The name must have an extension, which the format
// check in render sees to.
QString stage_picture_name(const QString& out, int camera, int stage) {
  const QString extension = QFileInfo(out).suffix();
  const QString stem = out.left(out.size() - extension.size() - 1);
  return QString("%1-%2-%3.%4").arg(stem).arg(camera).arg(stage).arg(extension);
}

int render_stages(const command_line& options) {
  bool written = false;
  guarded([&] {
    render(options);
    written = true;
  });
  return written ? 0 : 1;
}

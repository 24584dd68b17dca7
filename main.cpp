// Start-up: the main window, the world and the window's contents, then the event loop; or, with
// --render or --render-stages, pictures written without a window.
#include <QApplication>
#include <memory>

#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/first_look.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/app/render_mode.h"
#include "widgets_05/app/render_stages.h"
#include "widgets_05/app/start_up.h"
#include "widgets_05/kit/dialogs.h"
#include "widgets_05/kit/file_names.h"
#include "widgets_05/kit/status_line.h"
#include "widgets_05/kit/window_title.h"

int main(int argc, char* argv[]) {
  // Every argument is read first: pictures, help and argument errors need no display, so they
  // get the offscreen platform before the application object picks one, and none of the
  // arguments, whose toolkit options (-platform) would override that.
  const command_line options = read_command_line(arguments_of(argc, argv));
  int application_argc = argc;
  if (options.needs_no_display()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_argc = 1;
  }
  QApplication app(application_argc, argv);
  QCoreApplication::setApplicationVersion(VIEWER_VERSION);
  QGuiApplication::setDesktopFileName(VIEWER_APP_ID);  // the desktop entry the windows belong to
  QApplication::setWindowIcon(program_icon());
  if (const auto status = answer_without_running(options)) return *status;
  if (options.what == command_line::action::render) return render_picture(options);
  if (options.what == command_line::action::render_stages) return render_stages(options);

  dialog_seam dialogs = standard_dialogs();
  main_window ob_root_window(dialogs);
  cl_world ob_world;
  if (options.threads > 0) ob_world.workers = std::make_shared<worker_pool>(options.threads);
  if (!options.cameras.isEmpty()) ob_world.camera_file_path = file_name_bytes(options.cameras);
  const std::unique_ptr<cl_widgets> contents =
      start_contents(&ob_root_window, ob_world, dialogs, screen_is_seen());
  if (!contents) return 1;
  ob_root_window.show();
  if (options.hidden_lines) contents->hide_hidden_lines->trigger();
  if (options.feature_angle) set_feature_angle(ob_world, *options.feature_angle);
  if (options.feature_lines) contents->feature_line_menu.show->trigger();
  if (!options.scene.isEmpty()) {
    contents->ob_loadfile_frame->load_named_file(options.scene, options.frame);
  } else {
    show_how_to_load(*contents->ob_status_line);
  }
  return QApplication::exec();
}

// Start-up: the main window, the world and the window's contents, then the event loop; or, with
// --render, a picture written without a window.
#include <QApplication>
#include <exception>
#include <memory>

#include "graphic_05/cl_world.h"
#include "widgets_05/cl_widgets.h"
#include "widgets_05/command_line.h"
#include "widgets_05/dialogs.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/main_window.h"
#include "widgets_05/render_mode.h"

int main(int argc, char* argv[]) {
  // Pictures, help and argument errors need no display: choose the offscreen platform before
  // the application object picks one.
  if (read_command_line(arguments_of(argc, argv)).needs_no_display())
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(VIEWER_VERSION);
  const command_line options = read_command_line(QCoreApplication::arguments());
  if (const auto status = answer_without_running(options)) return *status;
  if (options.what == command_line::action::render) return render_picture(options);

  dialog_seam dialogs = standard_dialogs();
  main_window ob_root_window(dialogs);
  cl_world ob_world;
  if (!options.cameras.isEmpty()) ob_world.camera_file_path = options.cameras.toStdString();
  std::unique_ptr<cl_widgets> contents;
  try {
    contents = std::make_unique<cl_widgets>(&ob_root_window, ob_world, dialogs);
  } catch (const std::exception& e) {
    report_failure(e);
    return 1;
  } catch (...) {
    report_unknown_failure();
    return 1;
  }
  ob_root_window.show();
  if (!options.scene.isEmpty())
    contents->ob_loadfile_frame->load_named_file(options.scene, options.frame);
  return QApplication::exec();
}

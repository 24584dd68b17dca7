// Start-up: the main window, the world and the window's contents, then the event loop.
#include <QApplication>
#include <exception>
#include <memory>

#include "graphic_05/cl_world.h"
#include "widgets_05/cl_widgets.h"
#include "widgets_05/dialogs.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  dialog_seam dialogs = standard_dialogs();
  main_window ob_root_window(dialogs);
  cl_world ob_world;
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
  return QApplication::exec();
}

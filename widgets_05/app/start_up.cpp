#include "widgets_05/app/start_up.h"

#include <QGuiApplication>
#include <exception>
#include <string>

#include "widgets_05/app/installed_files.h"
#include "widgets_05/kit/dispatcher.h"

namespace {

// The box shows the very line that standard error shows, and below it how to name a camera
// file: every start-up failure is one of the camera file.
void tell_person(dialog_seam& dialogs, const std::string& line, bool show_box) {
  if (show_box && dialogs.show_failure)
    dialogs.show_failure(nullptr, "Wireframe Viewer", QString::fromStdString(line),
                         how_to_name_cameras());
}

}  // namespace

std::unique_ptr<cl_widgets> start_contents(QWidget* window, cl_world& world, dialog_seam& dialogs,
                                           bool show_box) {
  try {
    return std::make_unique<cl_widgets>(window, world, dialogs);
  } catch (const std::exception& e) {
    report_failure(e);
    tell_person(dialogs, std::string("Error: ") + e.what(), show_box);
  } catch (...) {
    report_unknown_failure();
    tell_person(dialogs, "Error: unknown failure", show_box);
  }
  return nullptr;
}

bool screen_is_seen() {
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

/*
 * Provides the menu commands for saving the cameras and for showing their view volumes.
 * add_camera_commands puts one action in each of two menus and returns both. Saving runs from the
 * dialog through the file writer to a note for the console listener, while the toggle acts on the
 * world directly.
 */
#include "widgets_05/commands/camera_commands.h"

#include <QFileInfo>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/view_volume_layer.h"
#include "widgets_05/kit/menu_actions.h"

void save_cameras_callback(QWidget* root, cl_world& world, dialog_seam& dialogs) {
  // Tested when the command runs, so the menu can be built even if no save dialog was supplied.
  if (!dialogs.save_file) throw failure("no dialog to choose where to save the cameras");
  const QString path = dialogs.save_file(root, "Save Cameras", "cameras_05.txt",
                                         {"Camera files (*.txt)", "allfiles (*)"});
  if (path.isEmpty()) return;
  // Writing comes before the note below, so a write that throws reports nothing as saved.
  write_cameras_file(path.toStdString(), values_of(world.cameras));
  const std::size_t n = world.cameras.size();
  // One camera gives "Saved 1 camera to" and two give "Saved 2 cameras to", followed by the file
  // name without its folder.
  tell_console_listener(console_stream::note, "Saved " + std::to_string(n) +
                                                  (n == 1 ? " camera" : " cameras") + " to '" +
                                                  QFileInfo(path).fileName().toStdString() + "'");
}

camera_commands add_camera_commands(const menu_place& saving, const menu_place& showing,
                                    QWidget* root, cl_world& world, dialog_seam& dialogs) {
  camera_commands commands;
  // The action keeps the root pointer and references to the world and dialogs, so these must
  // outlive its last use.
  commands.save_cameras = add_menu_action(
      saving, {"Save &Cameras...",
               [root, &world, &dialogs] { save_cameras_callback(root, world, dialogs); },
               {},
               "Write every camera as it is now to a camera file"});
  // The second function reads the switch's state from the world instead of assuming that the
  // request worked.
  commands.show_view_volumes = add_menu_toggle(
      showing, {"Show &View Volumes", [&world](bool on) { show_view_volumes(world, on); },
                // a failure leaves them off
                [&world] { return static_cast<bool>(world.view_volumes); },
                "Draw every camera's view volume in the other cameras' viewports"});
  return commands;
}

/*
 * Adds two camera actions to the menus and carries them out on the world that the caller passes
 * in. Their handlers run inside guarded and keep references to the world and the dialogs, so both
 * must outlive the menus. Saving asks for a path, writes the file and then reports it; the view
 * volumes' check mark follows what the world holds after each attempt.
 */
#include "widgets_05/camera_commands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "graphic_05/camera_file.h"
#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/view_volume_layer.h"
#include "widgets_05/dispatcher.h"

namespace {

// Searches from the end. With no separator the result is null, and insertAction then appends the
// action to the menu.
QAction* last_separator(QMenu* menu) {
  const QList<QAction*> actions = menu->actions();
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if ((*it)->isSeparator()) return *it;
  return nullptr;
}

}  // namespace

void save_cameras_callback(QWidget* root, cl_world& world, dialog_seam& dialogs) {
  if (!dialogs.save_file) throw failure("no dialog to choose where to save the cameras");
  const QString path =
      dialogs.save_file(root, "Save Cameras", "cameras_05.txt", {"Camera files (*.txt)",
                                                                 "allfiles (*)"});
  if (path.isEmpty()) return;
  write_cameras_file(path.toStdString(), world.cameras);
  const std::size_t n = world.cameras.size();
  // Reached only if the write did not throw. One camera saved to "out/cameras_05.txt" gives "Saved
  // 1 camera to 'cameras_05.txt'", without the folder.
  tell_console_listener(console_stream::note,
                        "Saved " + std::to_string(n) +
                            (n == 1 ? " camera" : " cameras") + " to '" +
                            QFileInfo(path).fileName().toStdString() + "'");
}

camera_commands add_camera_commands(QMenu* file_menu, QMenu* view_menu, QWidget* root,
                                    cl_world& world, dialog_seam& dialogs) {
  camera_commands commands;
  commands.save_cameras = new QAction("Save &Cameras...", file_menu);
  file_menu->insertAction(last_separator(file_menu), commands.save_cameras);
  QObject::connect(commands.save_cameras, &QAction::triggered, file_menu,
                   [root, &world, &dialogs] {
                     guarded([&] { save_cameras_callback(root, world, dialogs); });
                   });

  QAction* volumes = view_menu->addAction("Show &View Volumes");
  commands.show_view_volumes = volumes;
  volumes->setCheckable(true);
  volumes->setChecked(false);
  // Qt flips a checkable action before it emits triggered, so `on` is the state just asked for.
  // The setChecked call below does not emit triggered, so correcting the mark cannot run this
  // handler again.
  QObject::connect(volumes, &QAction::triggered, view_menu, [volumes, &world](bool on) {
    guarded([&] { show_view_volumes(world, on); });
    volumes->setChecked(static_cast<bool>(world.view_volumes));  // a failure leaves them off
  });
  return commands;
}

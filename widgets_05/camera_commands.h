// The menu commands about the cameras themselves: View > Show View Volumes (checkable, off at
// start) and File > Save Cameras..., which writes every camera as it is now to a camera file.
#pragma once

#include <QString>

#include "widgets_05/dialogs.h"

class QAction;
class QMenu;
class QWidget;
class cl_world;

struct camera_commands {
  QAction* show_view_volumes = nullptr;
  QAction* save_cameras = nullptr;
};

// Adds Save Cameras... to the file menu just above its last separator (the one above Quit) and
// Show View Volumes to the view menu.
camera_commands add_camera_commands(QMenu* file_menu, QMenu* view_menu, QWidget* root,
                                    cl_world& world, dialog_seam& dialogs);

// Asks where to save; writes the cameras there unless the dialog was cancelled.
void save_cameras_callback(QWidget* root, cl_world& world, dialog_seam& dialogs);

// The menu commands about the cameras themselves: View > Show View Volumes (checkable, off at
// start) and File > Save Cameras..., which writes every camera as it is now to a camera file.
#pragma once

#include <QString>

#include "widgets_05/kit/dialogs.h"

class QAction;
class QWidget;
class cl_world;
struct menu_place;

struct camera_commands {
  QAction* show_view_volumes = nullptr;
  QAction* save_cameras = nullptr;
};

// Adds Save Cameras... at the bottom of `saving` (the File menu's opening and saving commands)
// and Show View Volumes at the bottom of `showing` (the View menu's switches).
camera_commands add_camera_commands(const menu_place& saving, const menu_place& showing,
                                    QWidget* root, cl_world& world, dialog_seam& dialogs);

// Asks where to save; writes the cameras there unless the dialog was cancelled.
void save_cameras_callback(QWidget* root, cl_world& world, dialog_seam& dialogs);

// The menu commands of the feature lines: View > Feature Lines (checkable, off at start), which
// draws only each camera's outline, the sharp edges and the borders of open surfaces, and View >
// Feature Angle..., which asks for the angle (in degrees, 0 to 180) that makes an edge sharp.
#pragma once

#include <QString>

#include "widgets_05/kit/dialogs.h"

class QAction;
class QWidget;
class cl_world;
struct menu_place;

struct feature_line_commands {
  QAction* show = nullptr;
  QAction* angle = nullptr;
};

// Both at the bottom of `showing` (the View menu's switches).
feature_line_commands add_feature_line_commands(const menu_place& showing, QWidget* root,
                                                cl_world& world, dialog_seam& dialogs);

// Asks for the angle, starting from the world's; a cancelled dialog changes nothing, and text
// that is not a number of degrees from 0 to 180 fails, naming it.
void feature_angle_callback(QWidget* root, cl_world& world, dialog_seam& dialogs);

// The window's start-up: the contents built into the main window, which reads the camera file
// and renders every camera once. A failure there ends the program: it is reported on standard
// error, as every failure is, and also in a critical message box when a person can see the
// screen, so that a start from a desktop launcher says why it ended.
#pragma once

#include <memory>

#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/kit/dialogs.h"

class QWidget;
class cl_world;

// The contents, or null after reporting the failure; the box only when `show_box`.
std::unique_ptr<cl_widgets> start_contents(QWidget* window, cl_world& world, dialog_seam& dialogs,
                                           bool show_box);

// False on the platforms that draw nowhere a person looks (offscreen, minimal).
bool screen_is_seen();

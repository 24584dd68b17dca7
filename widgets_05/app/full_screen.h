// View > Full Screen (F11): the main window on the whole screen and back, a resize like any
// other. Its check mark follows the window, also when the window manager or Escape (with
// nothing running, and the main window holding the keys) ends full screen.
#pragma once

#include "widgets_05/kit/menu_actions.h"

class QAction;
class QWidget;

QAction* add_full_screen_toggle(const menu_place& place, QWidget* window);

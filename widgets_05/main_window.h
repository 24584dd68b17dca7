// The main window: a column of rows (the bars, then the canvas) whose close request asks for
// confirmation first; on OK it goes, with every window it owns, and the event loop ends.
#pragma once

#include <QWidget>

#include "widgets_05/dialogs.h"

class main_window : public QWidget {
 public:
  explicit main_window(dialog_seam& dialogs);

  // Opens at the size the contents ask for, not at Qt's default cap of part of the screen.
  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  dialog_seam& dialogs_;
};

// Asks "Do you really wish to quit?"; on OK hides the root window and its child windows and
// ends the event loop. Cancel changes nothing.
void close_window_callback(QWidget* root, dialog_seam& dialogs);

// The main window: a column of rows (the bars, then the canvas) whose close request asks for
// confirmation first; on OK it goes, with every window it owns, and the event loop ends. A
// close request that arrives while a modal dialog is open is held and asked once it has gone.
// It stays at least at the size that shows every control of every bar whole.
#pragma once

#include <QWidget>
#include <memory>

#include "widgets_05/kit/dialogs.h"

class held_close_request;

class main_window : public QWidget {
 public:
  explicit main_window(dialog_seam& dialogs);
  ~main_window() override;

  // Opens at the size the contents ask for, not at Qt's default cap of part of the screen;
  // on a screen too small for it, at the screen's available area (see opening_size).
  void setVisible(bool visible) override;

  // A close request that a modal dialog kept from the window; ignored while the quit question
  // itself is open.
  void hold_close_request();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  dialog_seam& dialogs_;
  bool asking_ = false;
  bool close_held_ = false;
  std::unique_ptr<held_close_request> x_close_requests_;
};

// Asks "Do you really wish to quit?"; on OK hides the root window and its child windows and
// ends the event loop. Cancel changes nothing.
void close_window_callback(QWidget* root, dialog_seam& dialogs);

// A close request that the toolkit would drop: the window manager's close button pressed while a
// modal dialog (such as Browse's file dialog) blocks the main window. This filter notices it on
// the X connection and hands it to the main window, which asks its quit question as soon as the
// dialog has gone. Other platforms and unblocked windows go on as the toolkit handles them.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

class QWidget;

class held_close_request : public QAbstractNativeEventFilter {
 public:
  // Watches `window`'s X window, if the program runs on X; `hold` is called with each request
  // that arrives while a modal dialog is open.
  held_close_request(QWidget* window, std::function<void()> hold);
  ~held_close_request() override;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QWidget* window_;
  std::function<void()> hold_;
  std::uint32_t wm_protocols_ = 0;
  std::uint32_t wm_delete_window_ = 0;
};

#include "widgets_05/app/full_screen.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Switches the window, and watches it: its state for the check mark, and an Escape that no
// control took.
class full_screen_switch : public QObject {
 public:
  explicit full_screen_switch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

  QAction* toggle = nullptr;

  // Back to the state before, so that a maximized window comes back maximized.
  void set(bool on) {
    if (on == window_->isFullScreen()) return;
    if (on) before_ = window_->windowState();
    window_->setWindowState(on ? Qt::WindowFullScreen : before_ & ~Qt::WindowFullScreen);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::WindowStateChange && toggle)
      toggle->setChecked(window_->isFullScreen());
    if (event->type() == QEvent::KeyPress && window_->isFullScreen()) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        set(false);
        return true;
      }
    }
    return false;
  }

 private:
  QWidget* window_;
  Qt::WindowStates before_;
};

}  // namespace

QAction* add_full_screen_toggle(const menu_place& place, QWidget* window) {
  auto* full_screen = new full_screen_switch(window);
  full_screen->toggle =
      add_menu_toggle(place, {"F&ull Screen", [full_screen](bool on) { full_screen->set(on); },
                              [window] { return window->isFullScreen(); },
                              "Show the window on the whole screen; F11 or Escape brings it back"});
  full_screen->toggle->setShortcut(Qt::Key_F11);
  return full_screen->toggle;
}

#include "widgets_05/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/held_close_request.h"
#include "widgets_05/kit/minimum_size_keeper.h"
#include "widgets_05/kit/opening_size.h"
#include "widgets_05/kit/window_title.h"

main_window::main_window(dialog_seam& dialogs)
    : dialogs_(dialogs),
      x_close_requests_(
          std::make_unique<held_close_request>(this, [this] { hold_close_request(); })) {
  setWindowTitle(program_name());
  new minimum_size_keeper(this);
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(4, 4, 4, 4);
  rows->setSpacing(2);
  // The window itself holds the keys until a click gives them to a control or the canvas;
  // otherwise activation hands them to the first entry and a typed key edits the file name.
  setFocus();
}

// On a screen too small for the natural size (a laptop's 1366 x 768), the window takes the
// available area, maximized so that a window manager fits its frame in too.
void main_window::setVisible(bool visible) {
  if (visible && !testAttribute(Qt::WA_Resized)) {
    layout()->activate();  // the minimum size follows from the layout
    const QRect available = screen()->availableGeometry();
    const QSize size = opening_size(sizeHint(), minimumSize(), available.size());
    resize(size);
    if (size != sizeHint()) {
      move(available.topLeft());
      setWindowState(windowState() | Qt::WindowMaximized);
    }
  }
  QWidget::setVisible(visible);
}

main_window::~main_window() = default;

void main_window::hold_close_request() {
  if (!asking_) close_held_ = true;
}

// The held request is asked after the handler that opened the dialog has returned.
bool main_window::event(QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked && close_held_) {
    close_held_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  return QWidget::event(event);
}

// The window never closes on its own: the confirmation decides.
void main_window::closeEvent(QCloseEvent* event) {
  event->ignore();
  asking_ = true;
  guarded([this] { close_window_callback(this, dialogs_); });
  asking_ = false;
}

void close_window_callback(QWidget* root, dialog_seam& dialogs) {
  if (!dialogs.confirm(root, "Quit", "Do you really wish to quit?")) return;
  // Child windows such as fly dialogs go too; their owner frees them when the program ends.
  for (QWidget* child : root->findChildren<QWidget*>())
    if (child->isWindow()) child->hide();
  root->hide();
  QCoreApplication::quit();
}

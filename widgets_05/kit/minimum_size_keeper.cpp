#include "widgets_05/kit/minimum_size_keeper.h"

#include <QEvent>
#include <QWidget>

minimum_size_keeper::minimum_size_keeper(QWidget* window) : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool minimum_size_keeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Resize) return false;
  const QSize least = window_->minimumSize();
  const QSize now = window_->size();
  if (now.width() >= least.width() && now.height() >= least.height()) {
    asked_ = false;
    return false;
  }
  if (!asked_) {
    asked_ = true;
    // After the event: the window takes its new size first, then is asked for the least.
    QMetaObject::invokeMethod(
        this, [this] { window_->resize(window_->size().expandedTo(window_->minimumSize())); },
        Qt::QueuedConnection);
  }
  return false;
}

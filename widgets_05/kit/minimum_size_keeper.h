// Keeps a window at least at its minimum size, where every control is whole, when the platform
// gives it less: an X server without a window manager grants any size asked of it. A smaller
// size is answered with one request back to the minimum; a window manager that insists on the
// smaller size is not asked again until the window has had a size that fits.
#pragma once

#include <QObject>

class QWidget;

class minimum_size_keeper : public QObject {
 public:
  explicit minimum_size_keeper(QWidget* window);  // a child of the window, watching it

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool asked_ = false;
};

// A secondary window that offers the world's cameras by name (a Fly Camera dialog). It stays
// open while a command runs, since its own button may be running it, and lists the cameras
// again when one was added, removed or renamed.
#pragma once

#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

class camera_list_window : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Lists the world's cameras again.
  virtual void cameras_changed() = 0;
  // Camera `index` has been removed: the window keeps to the camera it had chosen, or, when
  // that was the one removed, takes the first camera and shows what it shows of a camera anew.
  virtual void camera_removed(std::size_t index) = 0;

  std::vector<std::string> cameras_name;  // the names it lists, in camera order
};

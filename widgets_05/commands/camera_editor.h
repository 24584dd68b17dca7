// View > Edit Cameras...: one non-modal window, "Cameras", beside the main window, that shows
// every value of a chosen camera and applies an edited field on Enter or on leaving it, each as
// one command of the undo history. A refused value is marked on its field and leaves the camera
// as it was. The fields follow the camera whenever a command, an undo or a drag moved it.
// Add Camera and Remove Camera change the set of cameras.
#pragma once

#include <QWidget>
#include <map>

#include "graphic_05/world/camera_edit.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class cl_world;

class camera_editor : public QWidget {
  Q_OBJECT

 public:
  // A window belonging to `main_window`, deleted on close.
  camera_editor(QWidget* main_window, cl_world& world);

  // The editor of that main window, opened beside it or raised when it is open already.
  static camera_editor* open(QWidget* main_window, cl_world& world);

  void choose(int index);          // shows that camera's values
  void apply(camera_field field);  // throws `failure` when the field's text is refused
  // The chooser's entries and the chosen camera's values; a field typed in and not yet applied,
  // or holding a refused value, keeps its text.
  void refresh();
  bool refused(camera_field field) const;
  // A copy of the chosen camera, named "Camera N", chosen then; the chosen camera removed
  // (never the last one). Each redraws the canvas and the fly dialogs' lists, and drops the
  // undo history, whose steps are kept camera by camera.
  void add_camera();
  void remove_camera();

  QComboBox* chooser;
  QComboBox* projection;
  std::map<camera_field, QLineEdit*> entries;  // every field but the projection
  QPushButton* add_button;
  QPushButton* remove_button;

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // Escape closes the window, as a dialog's

 private:
  QWidget* field_widget(camera_field field) const;
  void mark(camera_field field, bool refused);
  void show_value(camera_field field);

  cl_world& world_;
  int chosen_ = -1;
};

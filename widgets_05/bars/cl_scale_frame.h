// The scale bar: scales the loaded object by one factor for all axes (mode 0) or by three
// factors given as triple text (mode 1), in a number of equal geometric steps.
// ZoomMode and Steps keep the names the viewer's interface gives them.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "graphic_05/support/numbers.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class bar_row;
class cl_world;
class list_spin_box;

class cl_scale_frame : public QObject {
  Q_OBJECT
 public:
  // Adds its row to master's column, centred; the bar belongs to master.
  cl_scale_frame(QWidget* master, cl_world& world);

  // Sets the controls for the mode, prints the factors and works out `zoom_ratio`.
  void ZoomMode();
  void Steps();
  void scale();  // throws `failure` on unreadable input, before the object changes

  std::string zoom_factor_all() const;
  std::string zoom_factor_xyz() const;
  std::string var_steps() const;

  cl_world& world;
  int var_zoom_mode = 0;
  // Mode 0: the factor three times; mode 1: the entry's fields as text, however many.
  std::vector<real_arg> zoom_ratio;

  QWidget* frame;
  QRadioButton* radio_all;
  QRadioButton* radio_xyz;
  list_spin_box* zoomfactor_all;
  QLineEdit* zoomfactor_xyz;
  list_spin_box* spinbox_steps;
  QPushButton* button_scale;

 private:
  QRadioButton* add_mode_button(bar_row& row, const QString& text, int mode, const QString& tip);
};

// The rotate bar: turns the loaded object about the x, y or z axis or about the line through
// two points A and B, by a total angle in a number of equal steps.
// GetAxis, Degrees, Steps, Point_A and Point_B keep the names the viewer's interface gives them.
#pragma once

#include <QObject>
#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class bar_row;
class cl_world;
class list_spin_box;

class cl_rotate_frame : public QObject {
  Q_OBJECT
 public:
  // Adds its row to master's column, centred; the bar belongs to master.
  cl_rotate_frame(QWidget* master, cl_world& world);

  void GetAxis();  // prints the axis and enables A and B only for "line"
  void Degrees();  // the degree spin box's arrow message
  void Steps();    // the step spin box's arrow message
  void rotate();   // throws `failure` on unreadable input, before the object changes

  // The controls' texts as they stand now.
  std::string var_A() const;
  std::string var_B() const;
  std::string var_degree() const;
  std::string var_steps() const;

  cl_world& world;
  std::string var_rotation_axis = "z";

  QWidget* frame;
  QRadioButton* radio_x;
  QRadioButton* radio_y;
  QRadioButton* radio_z;
  QRadioButton* radio_line;
  QLineEdit* Point_A;
  QLineEdit* Point_B;
  list_spin_box* spinbox_degree;
  list_spin_box* spinbox_steps;
  QPushButton* button_rotate;

 private:
  QRadioButton* add_axis_button(bar_row& row, const QString& text, const std::string& value,
                                const QString& tip);
};

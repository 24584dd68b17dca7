// The translate bar: moves the loaded object by an offset given as triple text, in a number of
// equal steps.
// Steps keeps the name the viewer's interface gives it.
#pragma once

#include <QObject>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QWidget;
class cl_world;
class list_spin_box;

class cl_translate_frame : public QObject {
  Q_OBJECT
 public:
  // Adds its row to master's column, centred; the bar belongs to master.
  cl_translate_frame(QWidget* master, cl_world& world);

  void Steps();
  void translate();  // throws `failure` on unreadable input, before the object changes

  std::string translation_xyz() const;
  std::string var_steps() const;

  cl_world& world;
  std::vector<std::string> translation_values;  // the entry's fields as last split

  QWidget* frame;
  QLineEdit* translation_box;
  list_spin_box* spinbox_steps;
  QPushButton* button_translate;
};

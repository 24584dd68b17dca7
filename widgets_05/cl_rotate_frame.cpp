/*
 * Builds the rotation bar and turns its settings into one of two cl_world calls. The axis buttons
 * store their choice as text in var_rotation_axis; GetAxis uses it to enable the A and B boxes,
 * and rotate() uses it to choose between an axis and a line. Angle, steps and points stay as text
 * in their widgets until rotate() reads them. The spin box handlers just report the new value.
 */
#include "widgets_05/cl_rotate_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/list_spin_box.h"

namespace {

// A point of the rotation line: the first three fields of the triple text; later ones are
// ignored.
real_triple read_line_point(const std::string& name, const std::string& text) {
  const std::vector<std::string> fields = split_triple_text(text);
  // Fewer than three fields must stop here, before the indexing below; with four, the fourth is
  // dropped.
  if (fields.size() < 3)
    throw failure(needs_numbers("point " + name, 3, fields.size()));
  return {read_real(fields[0]), read_real(fields[1]), read_real(fields[2])};
}

}  // namespace

cl_rotate_frame::cl_rotate_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world), frame(new QWidget(master)) {
  // The row has to exist before the first add_axis_button call, which adds its button through
  // frame->layout().
  auto* row = new QHBoxLayout(frame);
  row->addWidget(new QLabel("Rotation Axis:", frame));
  radio_x = add_axis_button("X", "x");
  radio_y = add_axis_button("Y", "y");
  radio_z = add_axis_button("Z", "z");
  radio_line = add_axis_button("Line AB", "line");
  // setChecked does not emit clicked, so neither GetAxis nor the assignment to var_rotation_axis
  // runs here. The variable's initial value has to agree with this button.
  radio_z->setChecked(true);

  row->addWidget(new QLabel("A:", frame));
  Point_A = make_entry(frame, "[0.0,0.0,0.0]", 10);
  // Both point boxes start disabled because the initial choice is Z; GetAxis enables them for
  // "line".
  Point_A->setEnabled(false);
  row->addWidget(Point_A);
  row->addWidget(new QLabel("B:", frame));
  Point_B = make_entry(frame, "[1.0,1.0,1.0]", 10);
  Point_B->setEnabled(false);
  row->addWidget(Point_B);

  row->addWidget(new QLabel("Degree:", frame));
  spinbox_degree = new list_spin_box(whole_number_texts(0, 350, 10), "90", 3, frame);
  row->addWidget(spinbox_degree);
  row->addWidget(new QLabel("Steps:", frame));
  spinbox_steps = new list_spin_box(whole_number_texts(0, 10), "5", 3, frame);
  row->addWidget(spinbox_steps);
  button_rotate = make_blue_button(frame, "Rotate");
  row->addWidget(button_rotate);

  connect(spinbox_degree, &list_spin_box::stepped, this,
          [this] { guarded([this] { Degrees(); }); });
  connect(spinbox_steps, &list_spin_box::stepped, this, [this] { guarded([this] { Steps(); }); });
  connect(button_rotate, &QPushButton::clicked, this, [this] { guarded([this] { rotate(); }); });
  // Needs a QVBoxLayout on the window already, as the cast does not check.
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);
}

// `value` is the word that rotate() passes on or compares with "line", whereas `text` is just the
// label. The buttons share one parent, so Qt unchecks the others when one is chosen.
QRadioButton* cl_rotate_frame::add_axis_button(const QString& text, const std::string& value) {
  auto* button = new QRadioButton(text, frame);
  button->setFocusPolicy(Qt::TabFocus);  // a click leaves the keyboard with the canvas
  frame->layout()->addWidget(button);
  // `value` is captured by copy because the connection outlives this call and the reference it was
  // given.
  connect(button, &QRadioButton::clicked, this, [this, value] {
    guarded([this, &value] {
      var_rotation_axis = value;
      GetAxis();
    });
  });
  return button;
}

// Expects var_rotation_axis to be set already, which is why the click handler assigns it first.
void cl_rotate_frame::GetAxis() {
  say({"Rotation Axis " + var_rotation_axis + " is selected!"});
  const bool line = var_rotation_axis == "line";
  Point_A->setEnabled(line);
  Point_B->setEnabled(line);
}

void cl_rotate_frame::Degrees() { say({"Degree ", var_degree(), " is selected!"}); }

void cl_rotate_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

// Reads the widgets afresh on each press, so typed values count even if no spin box step was
// reported. Angle and steps are needed in both cases and are read before the world is called.
void cl_rotate_frame::rotate() {
  const double angle = read_real(var_degree());
  const step_count steps(read_whole_number(var_steps()));
  // The points are parsed for a line alone, so unreadable text left in the disabled boxes cannot
  // stop a rotation about x, y or z.
  if (var_rotation_axis != "line") {
    world.rotate_around_axis(angle, steps, var_rotation_axis);
    return;
  }
  const real_triple A = read_line_point("A", var_A());
  const real_triple B = read_line_point("B", var_B());
  world.rotate_around_line(angle, steps, A, B);
}

std::string cl_rotate_frame::var_A() const { return Point_A->text().toStdString(); }
std::string cl_rotate_frame::var_B() const { return Point_B->text().toStdString(); }
std::string cl_rotate_frame::var_degree() const { return spinbox_degree->text().toStdString(); }
std::string cl_rotate_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

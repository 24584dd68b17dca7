/*
 * Turns the object by the angle and step count in the bar's controls, about a coordinate axis or
 * the line through two typed points. The radio buttons store their choice in var_rotation_axis,
 * which decides both whether the point entries are enabled and which world call rotate makes. The
 * other values are read from the controls at the moment of the press, so typed text counts even if
 * no arrow was used.
 */
#include "widgets_05/bars/cl_rotate_frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/bar_row.h"
#include "widgets_05/kit/busy_work.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

// A point of the rotation line: the first three fields of the triple text; later ones are
// ignored.
real_triple read_line_point(const std::string& name, const std::string& text) {
  const std::vector<std::string> fields = split_triple_text(text);
  // A fourth field passes: "[1,2,3,1]" gives 1, 2, 3, while "[1,2]" is refused with the count 2.
  if (fields.size() < 3) throw failure(needs_numbers("point " + name, 3, fields.size()));
  return {read_real(fields[0]), read_real(fields[1]), read_real(fields[2])};
}

// Only the status words use this conversion; rotate_around_line gets the triples as they were
// read.
point point_of(const real_triple& p) { return {p[0].value(), p[1].value(), p[2].value()}; }

// The returned words keep a reference to the world, which must outlive them, and read it only when
// they are called. The other values are copied, since `about` is a local string of rotate.
command_words rotate_words(const cl_world& world, double angle, const step_count& steps,
                           const std::string& about) {
  return {"Rotate", "Rotating", [&world, angle, taken = steps.taken, about] {
            return object_command_words(
                world, "Rotated " + number_words(angle) + "\u00b0 about " + about, taken);
          }};
}

}  // namespace

cl_rotate_frame::cl_rotate_frame(QWidget* master, cl_world& world) : QObject(master), world(world) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  row.label("Rotation Axis:");
  radio_x = add_axis_button(row, "X", "x", "Rotate about the x axis");
  radio_y = add_axis_button(row, "Y", "y", "Rotate about the y axis");
  radio_z = add_axis_button(row, "Z", "z", "Rotate about the z axis");
  radio_line = add_axis_button(row, "Line AB", "line", "Rotate about the line through A and B");
  // The checked button, the initial "z" of var_rotation_axis and the disabled entries below have
  // to agree, so a different starting axis means changing them together.
  radio_z->setChecked(true);

  row.label("A:");
  Point_A =
      row.entry("[0.0,0.0,0.0]", 10, "A", "Point A of the line AB, as [x, y, z] or [x, y, z, w]");
  Point_A->setEnabled(false);
  row.label("B:");
  Point_B =
      row.entry("[1.0,1.0,1.0]", 10, "B", "Point B of the line AB, as [x, y, z] or [x, y, z, w]");
  Point_B->setEnabled(false);

  row.label("Degree:");
  spinbox_degree = row.spin_box(whole_number_texts(0, 350, 10), "90", 3, "Degree",
                                "The whole angle in degrees; any number may be typed");
  row.label("Steps:");
  spinbox_steps = row.spin_box(whole_number_texts(0, 10), "5", 3, "Steps", steps_tip);
  button_rotate = row.button("Rotate", Qt::blue, "Turn the object by the angle in equal steps");

  connect_guarded(spinbox_degree, &list_spin_box::stepped, this, &cl_rotate_frame::Degrees);
  connect_guarded(spinbox_steps, &list_spin_box::stepped, this, &cl_rotate_frame::Steps);
  connect_guarded(button_rotate, &QPushButton::clicked, this, &cl_rotate_frame::rotate);
}

QRadioButton* cl_rotate_frame::add_axis_button(bar_row& row, const QString& text,
                                               const std::string& value, const QString& tip) {
  // `text` is only the label; `value` is what rotate compares with "line" or hands to the world.
  // It is stored before GetAxis, which reads it.
  return row.radio(text, tip, this, [this, value] {
    var_rotation_axis = value;
    GetAxis();
  });
}

void cl_rotate_frame::GetAxis() {
  say({"Rotation Axis " + var_rotation_axis + " is selected!"});
  const bool line = var_rotation_axis == "line";
  Point_A->setEnabled(line);
  Point_B->setEnabled(line);
}

void cl_rotate_frame::Degrees() { say({"Degree ", var_degree(), " is selected!"}); }

void cl_rotate_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

void cl_rotate_frame::rotate() {
  const double angle = read_real(var_degree());
  const step_count steps(read_whole_number(var_steps()));
  // For a plain axis, A and B are not read at all, so unreadable text left in their disabled
  // entries cannot stop the rotation.
  if (var_rotation_axis != "line") {
    run_command(this, rotate_words(world, angle, steps, var_rotation_axis), [&] {
      busy_work busy;
      world.rotate_around_axis(angle, steps, var_rotation_axis);
    });
    return;
  }
  const real_triple A = read_line_point("A", var_A());
  const real_triple B = read_line_point("B", var_B());
  const std::string about =
      "the line from " + point_words(point_of(A)) + " to " + point_words(point_of(B));
  run_command(this, rotate_words(world, angle, steps, about), [&] {
    busy_work busy;
    // The whole angle goes to the world beside the step count: 90 degrees in 5 steps is passed as
    // 90 and 5, not as 18.
    world.rotate_around_line(angle, steps, A, B);
  });
}

std::string cl_rotate_frame::var_A() const { return Point_A->text().toStdString(); }
std::string cl_rotate_frame::var_B() const { return Point_B->text().toStdString(); }
std::string cl_rotate_frame::var_degree() const { return spinbox_degree->text().toStdString(); }
std::string cl_rotate_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

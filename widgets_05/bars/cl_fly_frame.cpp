/*
 * Flies a camera's VRP between two typed points from a dialog, and builds the bar whose button
 * opens such dialogs. The dialog keeps its choice as an index into world.cameras, so
 * cameras_changed and camera_removed must run when that list changes, to keep the index and the
 * selector in step. A flight reads and checks its input first, runs world.fly inside run_command,
 * then swaps the two entries for the way back.
 */
#include "widgets_05/bars/cl_fly_frame.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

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
#include "widgets_05/kit/minimum_size_keeper.h"

namespace {

// Exactly three fields of triple text, not yet read as reals.
std::vector<std::string> three_fields(const std::string& what, const std::string& text) {
  std::vector<std::string> fields = split_triple_text(text);
  if (fields.size() != 3) throw failure(needs_numbers(what, 3, fields.size()));
  return fields;
}

// Needs at least three fields, as three_fields ensures, because the indexing is unchecked. The
// braces read x, then y, then z.
point read_point(const std::vector<std::string>& fields) {
  return {read_real(fields[0]), read_real(fields[1]), read_real(fields[2])};
}

// The fields joined again with ",": the triple text without its brackets.
std::string join_fields(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += ',';
    text += fields[i];
  }
  return text;
}

// "[x,y,z]" with each component written as the console writes a real.
QString triple_text(const point& p) {
  return QString("[%1,%2,%3]")
      .arg(QString::fromStdString(format_real(p.x)), QString::fromStdString(format_real(p.y)),
           QString::fromStdString(format_real(p.z)));
}

// Sets a minimum width that fits `chars` zeros in the button's font plus what the style adds
// around a push button's text. If a zero is 7 pixels wide, 10 chars ask for 70 pixels before that
// addition.
void set_width_in_chars(QPushButton* button, int chars) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QSize text(button->fontMetrics().horizontalAdvance(QString(chars, u'0')),
                   button->fontMetrics().height());
  button->setMinimumWidth(
      button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button).width());
}

}  // namespace

cl_fly_dialog::cl_fly_dialog(QWidget* main_window, cl_world& world)
    : camera_list_window(main_window, Qt::Window), world(world) {
  cameras_name = world.get_camera_list();
  // Closing destroys the dialog, so code that may outlive it holds a QPointer, as fly and
  // cl_fly_frame::top do.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Select Camera");
  new minimum_size_keeper(this);
  bar_row row = bar_row::in_window(this);
  row.frame->layout()->setContentsMargins(QMargins(6, 6, 6, 6));
  row.label("Select Camera to Fly:");
  camera_selector = row.add(new QComboBox(this), "Select Camera to Fly",
                            "The camera to fly; choosing one shows its VRP");
  for (const std::string& name : cameras_name)
    camera_selector->addItem(QString::fromStdString(name));
  // With cameras, index 0 matches the row QComboBox makes current when first filled. Without them
  // the number stays empty and fly refuses to start.
  if (cameras_name.empty())
    camera_selector->setPlaceholderText("load file first!");
  else
    camera_number_to_fly = 0;

  row.label("Current VRP([x,y,z]):");
  fly_1_box = row.entry("[0,0,0]", 10, "Current VRP", "Where the flight starts, as [x, y, z]");
  row.label("VRP 2([x,y,z]):");
  fly_2_box = row.entry("[1,1,1]", 10, "VRP 2", "Where the flight ends, as [x, y, z]");
  row.label("Steps");
  spinbox_steps = row.spin_box(whole_number_texts(0, 10), "10", 3, "Steps", steps_tip);
  fly_button = row.button("Fly", Qt::blue,
                          "Fly the camera's VRP from the start to the end; then the two swap");
  set_width_in_chars(fly_button, 10);

  connect_guarded(camera_selector, &QComboBox::textActivated, this, &cl_fly_dialog::combo_selected);
  connect_guarded(spinbox_steps, &list_spin_box::stepped, this, &cl_fly_dialog::Steps);
  connect_guarded(fly_button, &QPushButton::clicked, this, &cl_fly_dialog::fly);
}

void cl_fly_dialog::combo_selected(const QString& name) {
  for (std::size_t i = 0; i < world.cameras.size(); ++i) {
    if (world.cameras[i]->camera_name != name.toStdString()) continue;
    camera_number_to_fly = static_cast<int>(i);
    fly_1_box->setText(triple_text(world.cameras[i]->vrp));
    return;
  }
}

void cl_fly_dialog::cameras_changed() {
  cameras_name = world.get_camera_list();
  const int count = static_cast<int>(cameras_name.size());
  // Keeps the old index while it still fits, else takes the last camera: index 3 with three
  // cameras left becomes 2. An empty list gives -1, which leaves the choice empty below.
  const int chosen = std::min(camera_number_to_fly.value_or(0), count - 1);
  camera_selector->clear();
  for (const std::string& name : cameras_name)
    camera_selector->addItem(QString::fromStdString(name));
  camera_number_to_fly.reset();
  // setCurrentIndex does not emit textActivated, so combo_selected does not run and a start point
  // already typed is kept.
  if (chosen >= 0) camera_selector->setCurrentIndex(*(camera_number_to_fly = chosen));
}

// Expects the world to have dropped the camera already, since the new list is read from it here.
// The index must move before cameras_changed, which would otherwise keep the old number: with
// camera 2 chosen and 0 removed, the same camera is now 1.
void cl_fly_dialog::camera_removed(std::size_t index) {
  const int removed = static_cast<int>(index);
  const bool was_chosen = camera_number_to_fly == removed;
  if (was_chosen)
    camera_number_to_fly = 0;
  else if (camera_number_to_fly && *camera_number_to_fly > removed)
    --*camera_number_to_fly;
  cameras_changed();
  if (was_chosen && !world.cameras.empty())
    fly_1_box->setText(triple_text(world.cameras.front()->vrp));
}

void cl_fly_dialog::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

void cl_fly_dialog::fly() {
  const std::string start_text = fly_1();
  const std::vector<std::string> start_fields = three_fields("current VRP", start_text);
  const std::vector<std::string> end_fields = three_fields("VRP 2", fly_2());
  const point start = read_point(start_fields);
  const point end = read_point(end_fields);
  const step_count steps(read_whole_number(var_steps()));
  if (!camera_number_to_fly) throw failure("no camera to fly");
  const int number = *camera_number_to_fly;
  const std::string name = number >= 0 && static_cast<std::size_t>(number) < world.cameras.size()
                               ? world.cameras[number]->camera_name
                               : "camera " + std::to_string(number);
  // Holds copies and no pointer to the dialog, so the words can still be made after the dialog has
  // closed.
  const auto said = [end, name, taken = steps.taken] {
    return "Flew " + name + " to " + point_words(end) + " in " + steps_words(taken);
  };
  const QPointer<cl_fly_dialog> self(this);  // the dialog may be closed while the flight runs
  run_command(this, {"Fly " + name, "Flying " + name, said}, [&] {
    busy_work busy;
    world.fly(number, start.x, start.y, start.z, end.x, end.y, end.z, steps);
  });
  if (!self) return;
  // The way back is ready: the destination becomes the start, and the old start the destination.
  fly_2_box->setText(QString::fromStdString(start_text));
  // From "[0,0,0]" and "[1,1,1]" the entries end as "1,1,1" and "[0,0,0]": the old start goes back
  // as typed, the old end is joined from its fields.
  fly_1_box->setText(QString::fromStdString(join_fields(end_fields)));
}

std::string cl_fly_dialog::camera_var() const {
  const QString shown = camera_selector->currentIndex() < 0 ? camera_selector->placeholderText()
                                                            : camera_selector->currentText();
  return shown.toStdString();
}
std::string cl_fly_dialog::fly_1() const { return fly_1_box->text().toStdString(); }
std::string cl_fly_dialog::fly_2() const { return fly_2_box->text().toStdString(); }
std::string cl_fly_dialog::var_steps() const { return spinbox_steps->text().toStdString(); }

cl_fly_frame::cl_fly_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world), master(master) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  button = row.button("Fly Camera...", Qt::blue,
                      "Open a window that flies a camera's VRP from one point to another");
  connect_guarded(button, &QPushButton::clicked, this, &cl_fly_frame::fly_window);
}

QPoint fly_dialog_position(const QRect& screen, const QRect& main_frame, int bars_bottom,
                           const QSize& size) {
  // QRect::right() and bottom() name the last pixel inside, hence the + 1. A main frame at x 100,
  // 800 wide, has right() 899, so the dialog goes to 900. The order of the list is the order of
  // preference.
  const QRect candidates[] = {
      QRect(QPoint(main_frame.right() + 1, main_frame.top()), size),
      QRect(QPoint(main_frame.left() - size.width(), main_frame.top()), size),
      QRect(QPoint(main_frame.left(), main_frame.bottom() + 1), size),
  };
  for (const QRect& place : candidates)
    if (screen.contains(place)) return place.topLeft();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. On a screen from 0 to 1919 a dialog 400 wide is held to x 1520 at most; one 2000
  // wide gives -80, raised to 0.
  const int left = std::clamp(main_frame.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - size.width()));
  return {left, bars_bottom + 1};
}

void cl_fly_frame::fly_window() {
  top = new cl_fly_dialog(master, world);
  top->adjustSize();
  const QWidget* window = master->window();
  const QRect screen = window->screen()->availableGeometry();
  const int bars_bottom = frame->mapToGlobal(QPoint(0, frame->height())).y();
  top->move(fly_dialog_position(screen, window->frameGeometry(), bars_bottom, top->size()));
  top->show();
}

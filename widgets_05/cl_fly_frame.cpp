/*
 * Adds a "Fly Camera..." bar to the main window; its button opens a separate window where a
 * camera, two points and a step count are chosen for cl_world::fly. The entries stay plain text
 * until fly() parses them together and hands them to the world. The combo box is filled once, when
 * the window is built, whereas a selection is looked up among the world's cameras at that moment.
 * After a flight the two point boxes trade places, so pressing Fly again goes back.
 */
#include "widgets_05/cl_fly_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/list_spin_box.h"

namespace {

// Exactly three fields of triple text, not yet read as reals.
std::vector<std::string> three_fields(const std::string& what, const std::string& text) {
  // The count is checked here so that read_point can index the fields without a test of its own.
  std::vector<std::string> fields = split_triple_text(text);
  if (fields.size() != 3)
    throw failure(needs_numbers(what, 3, fields.size()));
  return fields;
}

// Reads fields 0 to 2 unchecked, so the caller must pass what three_fields returned.
point read_point(const std::vector<std::string>& fields) {
  return {read_real(fields[0]), read_real(fields[1]), read_real(fields[2])};
}

// The fields joined again with ",": the triple text without its brackets.
std::string join_fields(const std::vector<std::string>& fields) {
  std::string text;
  // The comma goes before each field but the first, so three fields get two commas and an empty
  // list gives an empty text.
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

// Measures a string of `chars` zeros in the button's font and lets the style add its own frame and
// margins. The result is a minimum, so the layout may still make the button wider.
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
    : QWidget(main_window, Qt::Window), world(world), cameras_name(world.get_camera_list()) {
  // Closing the window destroys it, so its entries and chosen camera do not carry over to the next
  // one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Select Camera");
  auto* row = new QHBoxLayout(this);
  row->addWidget(new QLabel("Select Camera to Fly:", this));
  camera_selector = new QComboBox(this);
  for (const std::string& name : cameras_name)
    camera_selector->addItem(QString::fromStdString(name));
  // A combo box shows its first item once it has been filled, so index 0 matches what the user
  // sees. Without cameras no index is set, and fly() relies on that to refuse.
  if (cameras_name.empty())
    camera_selector->setPlaceholderText("load file first!");
  else
    camera_number_to_fly = 0;
  row->addWidget(camera_selector);

  row->addWidget(new QLabel("Current VRP([x,y,z]):", this));
  fly_1_box = make_entry(this, "[0,0,0]", 10);
  row->addWidget(fly_1_box);
  row->addWidget(new QLabel("VRP 2([x,y,z]):", this));
  fly_2_box = make_entry(this, "[1,1,1]", 10);
  row->addWidget(fly_2_box);
  row->addWidget(new QLabel("Steps", this));
  spinbox_steps = new list_spin_box(whole_number_texts(0, 10), "10", 3, this);
  row->addWidget(spinbox_steps);
  fly_button = make_blue_button(this, "Fly");
  set_width_in_chars(fly_button, 10);
  row->addWidget(fly_button);

  // textActivated comes from a user's choice, even of the item already shown, so picking the same
  // camera again refreshes its VRP. The handlers run inside guarded because Qt does not support
  // exceptions passing through its signal delivery.
  connect(camera_selector, &QComboBox::textActivated, this,
          [this](const QString& name) { guarded([this, &name] { combo_selected(name); }); });
  connect(spinbox_steps, &list_spin_box::stepped, this, [this] { guarded([this] { Steps(); }); });
  connect(fly_button, &QPushButton::clicked, this, [this] { guarded([this] { fly(); }); });
}

// Finds the camera by name and remembers its index in world.cameras, then shows its VRP as the
// start point. With duplicate names the first match is taken; with no match the earlier choice and
// text stay as they are.
void cl_fly_dialog::combo_selected(const QString& name) {
  for (std::size_t i = 0; i < world.cameras.size(); ++i) {
    if (world.cameras[i]->camera_name != name.toStdString()) continue;
    camera_number_to_fly = static_cast<int>(i);
    fly_1_box->setText(triple_text(world.cameras[i]->vrp));
    return;
  }
}

void cl_fly_dialog::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

// Everything is read and checked before the world is called, so an entry that fails to parse stops
// the flight before it starts. The start text is kept as typed because it moves to the other box
// afterwards.
void cl_fly_dialog::fly() {
  const std::string start_text = fly_1();
  const std::vector<std::string> start_fields = three_fields("current VRP", start_text);
  const std::vector<std::string> end_fields = three_fields("VRP 2", fly_2());
  const point start = read_point(start_fields);
  const point end = read_point(end_fields);
  const step_count steps(read_whole_number(var_steps()));
  // Must precede the dereference in the call below; the optional is empty when no camera was there
  // to choose.
  if (!camera_number_to_fly) throw failure("no camera to fly");
  world.fly(*camera_number_to_fly, start.x, start.y, start.z, end.x, end.y, end.z, steps);
  // The way back is ready: the destination becomes the start, and the old start the destination.
  fly_2_box->setText(QString::fromStdString(start_text));
  // After a flight from [0,0,0] to [1,1,1] this box reads 1,1,1 and the other [0,0,0]. If the
  // flight throws, neither box changes.
  fly_1_box->setText(QString::fromStdString(join_fields(end_fields)));
}

// An index below zero means nothing is selected; the box then displays its placeholder, so that
// text is returned.
std::string cl_fly_dialog::camera_var() const {
  const QString shown = camera_selector->currentIndex() < 0 ? camera_selector->placeholderText()
                                                            : camera_selector->currentText();
  return shown.toStdString();
}
std::string cl_fly_dialog::fly_1() const { return fly_1_box->text().toStdString(); }
std::string cl_fly_dialog::fly_2() const { return fly_2_box->text().toStdString(); }
std::string cl_fly_dialog::var_steps() const { return spinbox_steps->text().toStdString(); }

cl_fly_frame::cl_fly_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world), master(master), frame(new QWidget(master)) {
  auto* row = new QHBoxLayout(frame);
  button = make_blue_button(frame, "Fly Camera...");
  row->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this] { guarded([this] { fly_window(); }); });
  // The cast is unchecked: the window must already have a QVBoxLayout. cl_widgets gives it one
  // before building the bars if it has no layout.
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);
}

// Each click builds another window, and `top` refers to the latest. show() returns at once, so the
// main window stays usable meanwhile.
void cl_fly_frame::fly_window() {
  top = new cl_fly_dialog(master, world);
  top->show();
}

/*
 * Builds the translation bar: a box for the three offsets, a step count and a button. Stepping the
 * spin box just reports the value. The button runs translate(), which splits the offsets, checks
 * that there are three and passes them to cl_world::translate.
 */
#include "widgets_05/cl_translate_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/list_spin_box.h"

cl_translate_frame::cl_translate_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world), frame(new QWidget(master)) {
  auto* row = new QHBoxLayout(frame);
  row->addWidget(new QLabel("Translation ([dx, dy, dz]):", frame));
  translation_box = make_entry(frame, "[10,10,10]", 10);
  row->addWidget(translation_box);
  row->addWidget(new QLabel("Steps", frame));
  spinbox_steps = new list_spin_box(whole_number_texts(0, 10), "4", 3, frame);
  row->addWidget(spinbox_steps);
  button_translate = make_blue_button(frame, "Translate");
  row->addWidget(button_translate);

  connect(spinbox_steps, &list_spin_box::stepped, this, [this] { guarded([this] { Steps(); }); });
  connect(button_translate, &QPushButton::clicked, this,
          [this] { guarded([this] { translate(); }); });
  // The window's layout must already be a QVBoxLayout, since the cast is unchecked; the bar
  // becomes its next row.
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);
}

void cl_translate_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

// Reads both widgets at the moment of the press, so later typing has no effect on the call already
// made.
void cl_translate_frame::translate() {
  // Reported before any check, so the console shows the text as typed even when it is then
  // refused.
  say({"Translation Ratio = ", translation_xyz(), " is selected!"});
  translation_values = split_triple_text(translation_xyz());
  const step_count steps(read_whole_number(var_steps()));
  // Must come before the indexing below. Two fields end with "translation needs 3 offsets, found
  // 2", and four are refused as well.
  if (translation_values.size() != 3)
    throw failure("translation needs 3 offsets, found " +
                  std::to_string(translation_values.size()));
  // The offsets go on as they were split, with no read_real here.
  world.translate(translation_values[0], translation_values[1], translation_values[2], steps);
}

std::string cl_translate_frame::translation_xyz() const {
  return translation_box->text().toStdString();
}
std::string cl_translate_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

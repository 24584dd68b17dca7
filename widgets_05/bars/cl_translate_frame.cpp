/*
 * Lays out one row of controls for an offset and a step count, and moves the world's object when
 * the button is clicked. The handlers read the controls' text afresh on each call, so typed text
 * is not checked before the click. A click splits the offset into translation_values, checks the
 * number of fields and passes run_command two callables, one that moves and one that words the
 * result.
 */
#include "widgets_05/bars/cl_translate_frame.h"

#include <QLineEdit>
#include <QPushButton>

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

cl_translate_frame::cl_translate_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  row.label("Translation ([dx, dy, dz]):");
  translation_box =
      row.entry("[10,10,10]", 10, "Translation", "The offset along x, y and z, as [dx, dy, dz]");
  row.label("Steps");
  spinbox_steps = row.spin_box(whole_number_texts(0, 10), "4", 3, "Steps", steps_tip);
  button_translate =
      row.button("Translate", Qt::blue, "Move the object by the offset in equal steps");

  // Connected once the row is built, so a signal sent while the controls are being filled reaches
  // no handler.
  connect_guarded(spinbox_steps, &list_spin_box::stepped, this, &cl_translate_frame::Steps);
  connect_guarded(button_translate, &QPushButton::clicked, this, &cl_translate_frame::translate);
}

void cl_translate_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

void cl_translate_frame::translate() {
  say({"Translation Ratio = ", translation_xyz(), " is selected!"});
  translation_values = split_triple_text(translation_xyz());
  const step_count steps(read_whole_number(var_steps()));
  // Both callables below index fields 0 to 2, so the count must be checked first. An entry split
  // into two fields stops here with "found 2", and translation_values keeps those two.
  if (translation_values.size() != 3)
    throw failure("translation needs 3 offsets, found " +
                  std::to_string(translation_values.size()));
  // The step count is copied, while the offsets are read through `this` when the callable runs, so
  // translation_values must still hold this click's fields then.
  const auto said = [this, taken = steps.taken] {
    const point by{read_real(translation_values[0]), read_real(translation_values[1]),
                   read_real(translation_values[2])};
    return object_command_words(world, "Translated by " + point_words(by), taken);
  };
  run_command(this, {"Translate", "Translating", said}, [&] {
    // Lives until this callable ends, by return or by exception, so it spans the whole move.
    busy_work busy;
    world.translate(translation_values[0], translation_values[1], translation_values[2], steps);
  });
}

std::string cl_translate_frame::translation_xyz() const {
  return translation_box->text().toStdString();
}
std::string cl_translate_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

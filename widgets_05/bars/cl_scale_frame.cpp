/*
 * Scales the object by one factor for every axis or by three separate ones. The radio buttons set
 * var_zoom_mode, and ZoomMode turns that mode and the matching control's text into zoom_ratio,
 * which scale then checks and passes to the world. So ZoomMode has to run before zoom_ratio is
 * used.
 */
#include "widgets_05/bars/cl_scale_frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/bar_row.h"
#include "widgets_05/kit/busy_work.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

const QStringList uniform_factors{"0.25", "0.5", "0.75", "1", "1.25", "1.5", "1.75", "2",
                                  "2.25", "2.5", "2.75", "3", "3.25", "3.5", "3.75", "4"};

}  // namespace

cl_scale_frame::cl_scale_frame(QWidget* master, cl_world& world) : QObject(master), world(world) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  row.label("Scale Ratio:");
  radio_all = add_mode_button(row, "All", 0, "Scale every axis by one factor");
  radio_all->setChecked(true);
  zoomfactor_all = row.spin_box(uniform_factors, "1", 4, "Factor for All",
                                "The factor for every axis; any number may be typed");
  radio_xyz = add_mode_button(row, "[Sx,Sy,Sz]", 1, "Scale each axis by its own factor");
  zoomfactor_xyz = row.entry("[1,1,1]", 10, "Factors [Sx,Sy,Sz]",
                             "The factors along x, y and z, as [Sx, Sy, Sz]");
  // Starts disabled to match the checked All button; ZoomMode switches the two controls from then
  // on.
  zoomfactor_xyz->setEnabled(false);
  row.label("Steps");
  spinbox_steps = row.spin_box(whole_number_texts(0, 10), "4", 3, "Steps", steps_tip);
  button_scale = row.button("Scale", Qt::blue, "Scale the object in equal geometric steps");

  connect_guarded(zoomfactor_all, &list_spin_box::stepped, this, &cl_scale_frame::ZoomMode);
  connect_guarded(spinbox_steps, &list_spin_box::stepped, this, &cl_scale_frame::Steps);
  connect_guarded(button_scale, &QPushButton::clicked, this, &cl_scale_frame::scale);
}

QRadioButton* cl_scale_frame::add_mode_button(bar_row& row, const QString& text, int mode,
                                              const QString& tip) {
  return row.radio(text, tip, this, [this, mode] {
    var_zoom_mode = mode;
    ZoomMode();
  });
}

void cl_scale_frame::ZoomMode() {
  const bool uniform = var_zoom_mode == 0;
  zoomfactor_xyz->setEnabled(!uniform);
  zoomfactor_all->setEnabled(uniform);
  // A single factor fills all three places, so 2 becomes {2, 2, 2}. It is read before zoom_ratio
  // is assigned, so a text that read_real refuses leaves the old factors in place.
  if (uniform) {
    const double r = read_real(zoom_factor_all());
    say({"Scale Ratio = ", r, " is selected for all dimensions!"});
    zoom_ratio = {r, r, r};
  } else {
    say({"Scale Ratio = ", zoom_factor_xyz(), " is selected!"});
    const std::vector<std::string> fields = split_triple_text(zoom_factor_xyz());
    // Takes however many fields there are; the count is left for scale to check, so "[2,1]" is
    // stored as two factors here and refused there.
    zoom_ratio.assign(fields.begin(), fields.end());
  }
}

void cl_scale_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

void cl_scale_frame::scale() {
  // Reads the factors afresh, because text typed since the last arrow or radio press is not yet in
  // zoom_ratio. This also prints the selection message again.
  ZoomMode();
  const step_count steps(read_whole_number(var_steps()));
  // Has to come before the indexing of places 0 to 2 in the words and in the command below.
  if (zoom_ratio.size() != 3)
    throw failure("scale needs 3 factors, found " + std::to_string(zoom_ratio.size()));
  // The factors and the mode are read through `this` when the words are made; only the step count
  // is copied now.
  const auto said = [this, taken = steps.taken] {
    const point by{zoom_ratio[0].value(), zoom_ratio[1].value(), zoom_ratio[2].value()};
    const std::string factors = var_zoom_mode == 0 ? number_words(by.x) : point_words(by);
    return object_command_words(world, "Scaled by " + factors, taken);
  };
  run_command(this, {"Scale", "Scaling", said}, [&] {
    busy_work busy;
    world.scale(zoom_ratio[0], zoom_ratio[1], zoom_ratio[2], steps);
  });
}

std::string cl_scale_frame::zoom_factor_all() const { return zoomfactor_all->text().toStdString(); }
std::string cl_scale_frame::zoom_factor_xyz() const { return zoomfactor_xyz->text().toStdString(); }
std::string cl_scale_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

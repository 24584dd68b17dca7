/*
 * Builds the scale bar, which offers one factor for all dimensions or a separate factor for each.
 * var_zoom_mode holds the choice, and ZoomMode() turns it and the matching box into zoom_ratio,
 * the three values that scale() passes to the world. ZoomMode() runs on a mode click, on a step of
 * the uniform factor and again at the start of scale().
 */
#include "widgets_05/cl_scale_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "graphic_05/cl_world.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/list_spin_box.h"

namespace {

// The uniform choices run from 0.25 to 4 in steps of 0.25; factors below 1 shrink and those above
// enlarge.
const QStringList uniform_factors{"0.25", "0.5", "0.75", "1", "1.25", "1.5", "1.75", "2",
                                  "2.25", "2.5", "2.75", "3", "3.25", "3.5", "3.75", "4"};

}  // namespace

cl_scale_frame::cl_scale_frame(QWidget* master, cl_world& world)
    : QObject(master), world(world), frame(new QWidget(master)) {
  // The row must be in place before add_mode_button, which reaches it through frame->layout().
  auto* row = new QHBoxLayout(frame);
  row->addWidget(new QLabel("Scale Ratio:", frame));
  radio_all = add_mode_button("All", 0);
  // This does not emit clicked, so ZoomMode() cannot run here, before the boxes it enables and
  // reads have been created.
  radio_all->setChecked(true);
  zoomfactor_all = new list_spin_box(uniform_factors, "1", 4, frame);
  row->addWidget(zoomfactor_all);
  radio_xyz = add_mode_button("[Sx,Sy,Sz]", 1);
  zoomfactor_xyz = make_entry(frame, "[1,1,1]", 10);
  // Disabled to match the initial "All" mode; ZoomMode() keeps just one of the two boxes enabled.
  zoomfactor_xyz->setEnabled(false);
  row->addWidget(zoomfactor_xyz);
  row->addWidget(new QLabel("Steps", frame));
  spinbox_steps = new list_spin_box(whole_number_texts(0, 10), "4", 3, frame);
  row->addWidget(spinbox_steps);
  button_scale = make_blue_button(frame, "Scale");
  row->addWidget(button_scale);

  connect(zoomfactor_all, &list_spin_box::stepped, this,
          [this] { guarded([this] { ZoomMode(); }); });
  connect(spinbox_steps, &list_spin_box::stepped, this, [this] { guarded([this] { Steps(); }); });
  connect(button_scale, &QPushButton::clicked, this, [this] { guarded([this] { scale(); }); });
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);
}

// Mode 0 means one factor for all dimensions; any other value makes ZoomMode() read the triple.
QRadioButton* cl_scale_frame::add_mode_button(const QString& text, int mode) {
  auto* button = new QRadioButton(text, frame);
  button->setFocusPolicy(Qt::TabFocus);  // a click leaves the keyboard with the canvas
  frame->layout()->addWidget(button);
  connect(button, &QRadioButton::clicked, this, [this, mode] {
    guarded([this, mode] {
      var_zoom_mode = mode;
      ZoomMode();
    });
  });
  return button;
}

// Enables the box that belongs to the mode, reports its value and stores it in zoom_ratio. The
// boxes are switched before any text is read, so they follow the mode even if reading then fails.
void cl_scale_frame::ZoomMode() {
  const bool uniform = var_zoom_mode == 0;
  zoomfactor_xyz->setEnabled(!uniform);
  zoomfactor_all->setEnabled(uniform);
  if (uniform) {
    const double r = read_real(zoom_factor_all());
    say({"Scale Ratio = ", r, " is selected for all dimensions!"});
    // A factor of 1.5 is stored as 1.5, 1.5, 1.5, so scale() needs no case for the mode.
    zoom_ratio = {r, r, r};
  } else {
    say({"Scale Ratio = ", zoom_factor_xyz(), " is selected!"});
    const std::vector<std::string> fields = split_triple_text(zoom_factor_xyz());
    // The fields are stored as split, without a count check, so choosing this mode accepts an
    // unfinished triple; scale() does the checking.
    zoom_ratio.assign(fields.begin(), fields.end());
  }
}

void cl_scale_frame::Steps() { say({"Step size ", var_steps(), " is selected!"}); }

void cl_scale_frame::scale() {
  // Typing in either box has no handler here, so the factors are read again; otherwise an edit
  // made since the last click or step would be missed.
  ZoomMode();
  const step_count steps(read_whole_number(var_steps()));
  // Guards the indexing below: a triple with two fields ends with "scale needs 3 factors, found
  // 2".
  if (zoom_ratio.size() != 3)
    throw failure("scale needs 3 factors, found " + std::to_string(zoom_ratio.size()));
  world.scale(zoom_ratio[0], zoom_ratio[1], zoom_ratio[2], steps);
}

std::string cl_scale_frame::zoom_factor_all() const { return zoomfactor_all->text().toStdString(); }
std::string cl_scale_frame::zoom_factor_xyz() const { return zoomfactor_xyz->text().toStdString(); }
std::string cl_scale_frame::var_steps() const { return spinbox_steps->text().toStdString(); }

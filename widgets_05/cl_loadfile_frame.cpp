#include "widgets_05/cl_loadfile_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphic_05/cl_world.h"
#include "widgets_05/dispatcher.h"

namespace {

// A button that keeps the keyboard focus where it was when clicked, so keys typed after a
// click still reach the canvas; Tab still reaches it.
QPushButton* coloured_button(const QString& text, Qt::GlobalColor colour, QWidget* row) {
  auto* button = new QPushButton(text, row);
  QPalette palette = button->palette();
  palette.setColor(QPalette::ButtonText, colour);
  button->setPalette(palette);
  button->setFocusPolicy(Qt::TabFocus);
  row->layout()->addWidget(button);
  return button;
}

QStringList scene_file_filters() {
  return {"allfiles (*)", "text files (*.txt)", "Wavefront OBJ (*.obj)"};
}

}  // namespace

cl_loadfile_frame::cl_loadfile_frame(QWidget* master, cl_world& world, dialog_seam& dialogs)
    : QObject(master), frame(new QWidget(master)), world(world), master_(master),
      dialogs_(dialogs) {
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  label = new QLabel("Filename: ", frame);
  row->addWidget(label);
  var_filename = new QLineEdit("patches_05.txt", frame);
  row->addWidget(var_filename);
  browse_button = coloured_button("Browse", Qt::blue, frame);
  world.current_filename = var_filename->text().toStdString();
  load_button = coloured_button("Load", Qt::red, frame);
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);

  connect(browse_button, &QPushButton::clicked, this, [this] { guarded([this] { browse_file(); }); });
  connect(load_button, &QPushButton::clicked, this, [this] { guarded([this] { load_callback(); }); });
}

void cl_loadfile_frame::browse_file() {
  const QString chosen = dialogs_.open_file(master_, scene_file_filters());
  var_filename->setText(chosen);
  world.current_filename = var_filename->text().toStdString();
}

void cl_loadfile_frame::open_callback() {
  const QString chosen = dialogs_.open_file(master_, scene_file_filters());
  if (chosen.isEmpty()) return;
  var_filename->setText(chosen);
  world.current_filename = var_filename->text().toStdString();
  load_callback();
}

void cl_loadfile_frame::load_callback() { world.load_file(var_filename->text().toStdString()); }

void cl_loadfile_frame::load_named_file(const QString& name) {
  var_filename->setText(name);
  world.current_filename = name.toStdString();
  guarded([this] { load_callback(); });
}

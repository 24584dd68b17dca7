/*
 * Builds the file name bar and turns a typed, picked or passed-in name into a cl_world::load_file
 * call. The text box is the source that load() reads, while world.current_filename is a copy
 * refreshed when a name is picked or passed in. Browsing just records a name; the Load button,
 * Enter, open_callback and load_named_file go on to load it.
 */
#include "widgets_05/cl_loadfile_frame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "graphic_05/cl_world.h"
#include "widgets_05/bar_row.h"
#include "widgets_05/busy_work.h"
#include "widgets_05/dispatcher.h"
#include "widgets_05/load_summary.h"

namespace {

QStringList scene_file_filters() {
  return {"allfiles (*)", "text files (*.txt)", "Wavefront OBJ (*.obj)"};
}

}  // namespace

cl_loadfile_frame::cl_loadfile_frame(QWidget* master, cl_world& world, dialog_seam& dialogs)
    : QObject(master), world(world), master_(master), dialogs_(dialogs) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  label = row.label("Filename: ");
  var_filename = row.add(new QLineEdit("patches_05.txt", frame), "Filename",
                         "The scene file that Load and Enter read");
  browse_button = row.button("Browse", Qt::blue,
                             "Pick a scene file; r and R then reload the file picked");
  // Makes the world's copy agree with the default text before anything is picked.
  world.current_filename = var_filename->text().toStdString();
  load_button = row.button("Load", Qt::red, "Read the file named here in place of the scene");

  connect_guarded(browse_button, &QPushButton::clicked, this, &cl_loadfile_frame::browse_file);
  connect_guarded(load_button, &QPushButton::clicked, this, &cl_loadfile_frame::load_callback);
  connect_guarded(var_filename, &QLineEdit::returnPressed, this,
                  &cl_loadfile_frame::load_callback);
}

void cl_loadfile_frame::browse_file() {
  const QString chosen = dialogs_.open_file(master_, scene_file_filters());
  var_filename->setText(chosen);
  world.current_filename = var_filename->text().toStdString();
}

void cl_loadfile_frame::open_callback() {
  const QString chosen = dialogs_.open_file(master_, scene_file_filters());
  // An empty choice ends here, before the box, the world's file name or the scene is touched.
  if (chosen.isEmpty()) return;
  var_filename->setText(chosen);
  world.current_filename = var_filename->text().toStdString();
  load_callback();
}

void cl_loadfile_frame::load_callback() { load(false); }

// The parameter `frame` hides the member widget of the same name.
void cl_loadfile_frame::load(bool frame) {
  const std::string filename = var_filename->text().toStdString();
  // `busy` lives to the end of the function, so it spans both loading and framing. Its lambda
  // refers to `filename`, which must therefore be declared first and so be destroyed after it.
  busy_work busy(loading_note(filename), [&] { return load_summary(world, filename); });
  world.load_file(filename);
  // Framing comes after the load because it needs the new vertices, and it is skipped for a scene
  // that has none.
  if (frame && world.number_of_vertices > 0) world.frame_scene();
}

// Goes through guarded itself, as the button handlers do through connect_guarded.
void cl_loadfile_frame::load_named_file(const QString& name, bool frame) {
  var_filename->setText(name);
  world.current_filename = name.toStdString();
  guarded([this, frame] { load(frame); });
}

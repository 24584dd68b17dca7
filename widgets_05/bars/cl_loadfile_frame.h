// The file bar: "Filename: ", the file-name entry, Browse (file-open dialog into the entry and
// the world's current_filename) and Load (loads the entry's text; Enter in the entry does the
// same). It sets current_filename while it is built, before anything reads it. A local file
// dropped anywhere on its window loads as if chosen with File > Open..., which frames every
// camera on the model it loaded, as a step of the history of its own (of several files, the
// first, and the status line says the others were not loaded); while a command runs, a drop is
// refused.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "widgets_05/kit/dialogs.h"

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class cl_world;

class cl_loadfile_frame : public QObject {
 public:
  cl_loadfile_frame(QWidget* master, cl_world& world, dialog_seam& dialogs);

  QWidget* frame;
  cl_world& world;
  QLabel* label;
  QLineEdit* var_filename;  // its text is the file name
  QPushButton* browse_button;
  QPushButton* load_button;

  void browse_file();
  void load_callback();
  // As if the name were typed and loaded, and also what r and R reload; a failure is reported.
  // The name is file-name text (file_names.h): the entry shows a byte that is not UTF-8 as
  // U+FFFD, and Load of that very text, r and R open the file by its own bytes.
  // With `frame`, a load that succeeds is followed by Frame Scene before it tells what it read.
  // While another command runs it is refused, and the file bar stays as it was.
  void load_named_file(const QString& name, bool frame = false);
  // File > Open...: the file-open dialog, then open_named_file with the chosen file; a
  // cancelled dialog changes nothing.
  void open_callback();
  // As load_named_file, then, when the load succeeded and the scene has a vertex, every camera
  // framed on it as View > Frame Scene frames it: one more step of Undo, whose words on the
  // status line are what the load read (with any camera that could not be framed).
  void open_named_file(const QString& name, const std::string& more = {});

 protected:
  // The window's (and the entry's) drags and drops of local files.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // `more` ends what the status line says of the load, whether it succeeds or fails; whether
  // the load ran and succeeded.
  bool load(bool frame, const std::string& more = {});
  bool load_named(const QString& name, bool frame, const std::string& more);
  void frame_opened(const std::string& more);
  bool command_running() const;
  void show_name(const QString& name);  // into the entry, as a person reads it
  std::string entry_name() const;       // the file the entry's text names, as bytes

  struct shown_name {
    QString shown, name;
  } named_;  // the name last put into the entry, and the text it shows there

  QWidget* master_;
  dialog_seam& dialogs_;
};

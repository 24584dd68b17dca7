/*
 * Puts the world's cameras into a window of editable fields and turns a changed field into a
 * command. Edits, additions and removals go through run_command; when its runner finishes one, or
 * an undo, redo or drag, it calls refresh, which writes the chosen camera's values back into the
 * fields. The index chosen_ says which camera that is. A line edit's modified flag and a field's
 * "refused" property each keep refresh from overwriting that field, so both must be cleared before
 * a refresh that is to show it anew, as choose and apply do.
 */
#include "widgets_05/commands/camera_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/commands/camera_list_window.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/dispatcher.h"

namespace {

constexpr const char* editor_name = "camera_editor";

const char* field_tip(camera_field field) {
  switch (field) {
    case camera_field::name:
      return "The camera's name, shown in its viewport";
    case camera_field::projection:
      return "Parallel or perspective projection";
    case camera_field::vrp:
      return "The view reference point, as [x, y, z]";
    case camera_field::vpn:
      return "The view plane normal, as [x, y, z]; not zero";
    case camera_field::vup:
      return "The view up vector, as [x, y, z]; not parallel to the VPN";
    case camera_field::prp:
      return "The projection reference point in view coordinates [u, v, n]";
    case camera_field::window:
      return "The 3-D window: umin umax vmin vmax nmin nmax";
    case camera_field::viewport:
      return "Where the camera draws: xmin ymin xmax ymax, fractions of the canvas";
  }
  return "";
}

// Counts from 1 for the reader: index 0 and "Front" give "1: Front". The name is filled in last,
// so a "%1" inside it is not taken for a placeholder.
QString chooser_text(int index, const std::string& name) {
  return QString("%1: %2").arg(index + 1).arg(QString::fromStdString(name));
}

}  // namespace

camera_editor::camera_editor(QWidget* main_window, cl_world& world)
    : QWidget(main_window, Qt::Window), world_(world) {
  // Closing destroys the editor, so open finds either a live one or none, and builds the next from
  // scratch.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(editor_name);
  setWindowTitle("Cameras");
  auto* form = new QFormLayout(this);
  chooser = new QComboBox(this);
  chooser->setAccessibleName("Camera");
  chooser->setToolTip("The camera whose values the fields show and change");
  form->addRow("Camera", chooser);
  for (const camera_field field : all_camera_fields) {
    QWidget* widget;
    if (field == camera_field::projection) {
      projection = new QComboBox(this);
      projection->addItems({"parallel", "perspective"});
      widget = projection;
      // textActivated comes only from a user's choice, so the setCurrentText in show_value does
      // not start a command.
      QObject::connect(projection, &QComboBox::textActivated, this,
                       [this] { guarded([this] { apply(camera_field::projection); }); });
    } else {
      auto* entry = new QLineEdit(this);
      entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QString(28, u'0')));
      entries[field] = entry;
      widget = entry;
      // Qt emits this on Enter and on loss of focus, even when nothing was typed; apply sorts out
      // the unchanged case.
      QObject::connect(entry, &QLineEdit::editingFinished, this,
                       [this, field] { guarded([this, field] { apply(field); }); });
    }
    widget->setAccessibleName(field_label(field));
    widget->setToolTip(field_tip(field));
    form->addRow(field_label(field), widget);
  }
  auto* buttons = new QHBoxLayout;
  add_button = new QPushButton("Add Camera", this);
  add_button->setToolTip("Add a copy of the chosen camera, named \"Camera N\"");
  remove_button = new QPushButton("Remove Camera", this);
  remove_button->setToolTip("Remove the chosen camera (not the last one)");
  buttons->addWidget(add_button);
  buttons->addWidget(remove_button);
  form->addRow(buttons);
  connect_guarded(add_button, &QPushButton::clicked, this, &camera_editor::add_camera);
  connect_guarded(remove_button, &QPushButton::clicked, this, &camera_editor::remove_camera);
  // Like textActivated, activated is silent when refresh sets the index itself, so choose and
  // refresh do not call each other in a loop.
  QObject::connect(chooser, &QComboBox::activated, this,
                   [this](int index) { guarded([this, index] { choose(index); }); });
  if (command_runner* runner = command_runner::of(main_window)) {
    // The runner keeps a QPointer to this widget beside the callback and skips it once the editor
    // is gone.
    runner->after_each_command(this, [this] { refresh(); });
    runner->add_control(this);  // no edit while another command runs
  }
  choose(0);
}

camera_editor* camera_editor::open(QWidget* main_window, cl_world& world) {
  auto* editor = main_window->findChild<camera_editor*>(editor_name, Qt::FindDirectChildrenOnly);
  if (!editor) {
    editor = new camera_editor(main_window, world);
    editor->adjustSize();
    const QRect frame = main_window->window()->frameGeometry();
    const QRect screen = main_window->window()->screen()->availableGeometry();
    QPoint place(frame.right() + 1, frame.top());
    // When the right side lacks room the editor goes to the left, but not past the screen's edge:
    // with the frame at 300, an editor 400 wide and a screen starting at 0, x is max(0, -100) = 0.
    if (!screen.contains(QRect(place, editor->size())))
      place = QPoint(std::max(screen.left(), frame.left() - editor->width()), frame.top());
    editor->move(place);
  }
  editor->show();
  editor->raise();
  editor->activateWindow();
  return editor;
}

void camera_editor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();
  else
    QWidget::keyPressEvent(event);
}

QWidget* camera_editor::field_widget(camera_field field) const {
  if (field == camera_field::projection) return projection;
  return entries.at(field);
}

// A field that was never marked has no such property; the invalid QVariant then reads as false.
bool camera_editor::refused(camera_field field) const {
  return field_widget(field)->property("refused").toBool();
}

void camera_editor::mark(camera_field field, bool refused) {
  QWidget* widget = field_widget(field);
  widget->setProperty("refused", refused);
  widget->setStyleSheet(refused ? "border: 2px solid red" : "");
}

void camera_editor::choose(int index) {
  chosen_ = index;
  // Marks and modified flags belong to the camera shown before. Left in place, they would make
  // refresh keep that camera's text under the new one.
  for (const camera_field field : all_camera_fields) mark(field, false);
  for (const auto& [field, entry] : entries) entry->setModified(false);
  refresh();
}

// Needs chosen_ to be a valid index, which refresh ensures by clamping first.
void camera_editor::show_value(camera_field field) {
  const cl_camera& camera = *world_.cameras[static_cast<std::size_t>(chosen_)];
  const QString text = QString::fromStdString(field_text(camera.values(), field));
  if (field == camera_field::projection) {
    projection->setCurrentText(text);
    return;
  }
  // setText also resets the modified flag, so a value put here by the program does not count as
  // typing. The cursor goes to the start so that a long value shows its beginning.
  entries.at(field)->setText(text);
  entries.at(field)->setCursorPosition(0);
}

void camera_editor::refresh() {
  const int count = static_cast<int>(world_.cameras.size());
  // Entries are rebuilt only when their number changed; a rename just rewrites the texts in place.
  if (chooser->count() != count) {
    chooser->clear();
    for (int i = 0; i < count; ++i) chooser->addItem({});
  }
  for (int i = 0; i < count; ++i)
    chooser->setItemText(i, chooser_text(i, world_.cameras[i]->camera_name));
  // an undone rename, or an added or removed camera, reaches the fly dialogs' lists too
  const std::vector<std::string> names = world_.get_camera_list();
  for (camera_list_window* dialog : parentWidget()->findChildren<camera_list_window*>())
    if (dialog->cameras_name != names) dialog->cameras_changed();
  if (count == 0) {
    chosen_ = -1;
    return;
  }
  // With two cameras left, a chosen_ of 2 becomes 1; a -1 from an empty world becomes 0 once there
  // is a camera again.
  chosen_ = std::clamp(chosen_, 0, count - 1);
  chooser->setCurrentIndex(chosen_);
  for (const camera_field field : all_camera_fields) {
    const QWidget* widget = field_widget(field);
    const auto* entry = qobject_cast<const QLineEdit*>(widget);
    const bool typing = entry && entry->isModified();  // typed in since last shown or applied
    if (!typing && !refused(field)) show_value(field);
  }
}

void camera_editor::apply(camera_field field) {
  if (chosen_ < 0 || chosen_ >= static_cast<int>(world_.cameras.size()))
    throw failure("no camera to edit");
  cl_camera& camera = *world_.cameras[static_cast<std::size_t>(chosen_)];
  const std::string text = field == camera_field::projection
                               ? projection->currentText().toStdString()
                               : entries.at(field)->text().toStdString();
  // Leaving an untouched field must not add an undo step. A refused field goes on even when its
  // text matches the camera again, since only an accepted run clears its mark.
  if (text == field_text(camera.values(), field) && !refused(field)) {
    if (auto it = entries.find(field); it != entries.end()) it->second->setModified(false);
    return;
  }
  const std::string name = camera.camera_name;
  const std::string label = field_label(field);
  // Called after the edit, so it reports the value as the camera now holds it and, after a rename,
  // the new name; the undo step's title uses the old name copied above.
  const auto said = [&camera, field, label] {
    return "Set " + label + " of " + camera.camera_name + " to " +
           field_text(camera.values(), field);
  };
  bool accepted = false;
  run_command(this, {"Edit " + name + " " + label, "Editing " + name, said}, [&] {
    try {
      edit_and_draw_camera(world_, static_cast<std::size_t>(chosen_), field, text);
    } catch (const failure&) {
      // Marked before the exception leaves the body, because the runner refreshes this window
      // while unwinding. The projection box has no modified flag, so the mark alone keeps its
      // refused choice.
      mark(field, true);
      throw;
    }
    accepted = true;
  });
  if (!accepted) return;  // another command was running: the field keeps its text
  mark(field, false);
  if (auto it = entries.find(field); it != entries.end()) it->second->setModified(false);
  // The runner's own refresh came while the field still counted as typed in and passed it over.
  // This one replaces the typed text with the camera's own wording of the value.
  refresh();
}

void camera_editor::add_camera() {
  if (chosen_ < 0) throw failure("no camera to copy");
  std::size_t added = 0;
  // Captures added by reference, as the index is known only once the body has run.
  const auto said = [this, &added] { return "Added " + world_.cameras[added]->camera_name; };
  bool done = false;
  run_command(this, {"Add Camera", "Adding a camera", said}, [&] {
    added = add_camera_copy(world_, static_cast<std::size_t>(chosen_));
    done = true;
  });
  // The runner drops a request that arrives while another command is letting events in; the body
  // has not run then, so history and choice stay.
  if (!done) return;
  if (command_runner* runner = command_runner::of(this)) runner->forget_history();
  choose(static_cast<int>(added));
}

void camera_editor::remove_camera() {
  if (chosen_ < 0) throw failure("no camera to remove");
  // Index and name are copied first: the camera is gone when the outcome is worded, and the
  // runner's refresh may already have clamped chosen_.
  const auto index = static_cast<std::size_t>(chosen_);
  const std::string name = world_.cameras[index]->camera_name;
  bool done = false;
  run_command(
      this, {"Remove Camera", "Removing " + name, [name] { return "Removed " + name; }}, [&] {
        ::remove_camera(world_, index);
        done = true;
        // before anything lists the cameras again, each fly dialog finds its own
        for (camera_list_window* dialog : parentWidget()->findChildren<camera_list_window*>())
          dialog->camera_removed(index);
      });
  if (!done) return;
  if (command_runner* runner = command_runner::of(this)) runner->forget_history();
  // The camera after the removed one moves into its index and is shown next. Removing index 2 of
  // three gives min(2, 1) = 1, the new last one.
  choose(std::min(chosen_, static_cast<int>(world_.cameras.size()) - 1));
}

#include "widgets_05/bars/cl_loadfile_frame.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "graphic_05/readers/model_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/bar_row.h"
#include "widgets_05/kit/busy_work.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/window_title.h"
#include "widgets_05/kit/file_names.h"

namespace {

// "Meshes (*.obj *.ply *.stl *.3d ...)": every model format a load reads.
QString meshes_filter() {
  QStringList patterns;
  for (const std::string& extension : model_extensions()) {
    patterns << "*." + QString::fromStdString(extension);
  }
  return "Meshes (" + patterns.join(' ') + ")";
}

QStringList scene_file_filters() { return {"allfiles (*)", "text files (*.txt)", meshes_filter()}; }

// The local file a drag carries (the first of several), or "" when it carries none.
QString dragged_file(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  return !urls.isEmpty() && urls.first().isLocalFile() ? file_name_of_url(urls.first()) : QString();
}

// What the status line adds when more files were dropped than the one loaded.
std::string left_out_words(qsizetype others) {
  if (others <= 0) return {};
  return others == 1 ? "; the other dropped file was not loaded: one scene loads at a time"
                     : "; the " + count_words(static_cast<std::uint64_t>(others)) +
                           " other dropped files were not loaded: one scene loads at a time";
}

}  // namespace

cl_loadfile_frame::cl_loadfile_frame(QWidget* master, cl_world& world, dialog_seam& dialogs)
    : QObject(master), world(world), master_(master), dialogs_(dialogs) {
  bar_row row = bar_row::in_column(master);
  frame = row.frame;
  label = row.label("Filename: ");
  var_filename = row.add(new QLineEdit("patches_05.txt", frame), "Filename",
                         "The scene file that Load and Enter read");
  browse_button =
      row.button("Browse", Qt::blue, "Pick a scene file; r and R then reload the file picked");
  world.current_filename = file_name_bytes(var_filename->text());
  load_button = row.button("Load", Qt::red, "Read the file named here in place of the scene");

  connect_guarded(browse_button, &QPushButton::clicked, this, &cl_loadfile_frame::browse_file);
  connect_guarded(load_button, &QPushButton::clicked, this, &cl_loadfile_frame::load_callback);
  connect_guarded(var_filename, &QLineEdit::returnPressed, this, &cl_loadfile_frame::load_callback);
  // The entry would take a dropped file's name as text; a file dropped there loads too.
  master->setAcceptDrops(true);
  master->installEventFilter(this);
  var_filename->installEventFilter(this);
}

bool cl_loadfile_frame::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return QObject::eventFilter(watched, event);
  }
  auto* drag = static_cast<QDropEvent*>(event);
  const QString name = dragged_file(drag->mimeData());
  if (name.isEmpty()) return QObject::eventFilter(watched, event);
  if (command_running()) {  // refused, as the cursor shows; nothing is kept for later
    drag->ignore();
    return true;
  }
  drag->acceptProposedAction();
  // Loaded once the drop has returned, so the program the file came from is not kept waiting.
  if (type == QEvent::Drop) {
    const std::string more = left_out_words(drag->mimeData()->urls().size() - 1);
    QMetaObject::invokeMethod(
        this, [this, name, more] { open_named_file(name, more); }, Qt::QueuedConnection);
  }
  return true;
}

void cl_loadfile_frame::browse_file() {
  show_name(dialogs_.open_file(master_, scene_file_filters()));
  world.current_filename = entry_name();
}

void cl_loadfile_frame::open_callback() {
  const QString chosen = dialogs_.open_file(master_, scene_file_filters());
  if (chosen.isEmpty()) return;
  open_named_file(chosen);
}

void cl_loadfile_frame::show_name(const QString& name) {
  named_ = {shown_file_name(name), name};
  var_filename->setText(named_.shown);
}

std::string cl_loadfile_frame::entry_name() const {
  const QString text = var_filename->text();
  return file_name_bytes(text == named_.shown ? named_.name : text);
}

void cl_loadfile_frame::load_callback() { load(false); }

bool cl_loadfile_frame::load(bool frame, const std::string& more) {
  const std::string filename = entry_name();
  const auto said = [this, filename, more] { return loaded_words(false, filename, world) + more; };
  bool loaded = false;
  run_command(this, {"Load", "Loading", said}, [&] {
    busy_work busy(loading_note(filename));
    world.load_file(filename);
    name_loaded_file(master_, filename);
    loaded = true;
    if (frame && world.number_of_vertices > 0) world.frame_scene();
  });
  return loaded;
}

void cl_loadfile_frame::open_named_file(const QString& name, const std::string& more) {
  if (load_named(name, false, more)) guarded([this, more] { frame_opened(more); });
}

// A camera that cannot be framed is named on the status line, not reported as a failure: the
// person asked for the file, and every other camera shows it.
void cl_loadfile_frame::frame_opened(const std::string& more) {
  if (!scene_extent(world.objects)) return;
  const std::string filename = world.current_filename;
  std::string refused;
  const auto said = [this, filename, &refused, more] {
    return loaded_words(false, filename, world) + refused + more;
  };
  run_command(this, {"Frame Scene", "Framing the scene", said}, [&] {
    busy_work busy;
    try {
      world.frame_scene();
    } catch (const failure& f) {
      refused = std::string("; ") + f.what();
    }
  });
}

void cl_loadfile_frame::load_named_file(const QString& name, bool frame) {
  load_named(name, frame, {});
}

bool cl_loadfile_frame::load_named(const QString& name, bool frame, const std::string& more) {
  bool loaded = false;
  guarded([&] {
    // a drop taken just before a command started: the file bar keeps what it loads
    if (command_running())
      throw failure("'" + file_name_bytes(name) +
                    "' was not loaded: another command was running; load it once it has ended" +
                    more);
    show_name(name);
    world.current_filename = entry_name();
    try {
      loaded = load(frame, more);
    } catch (const failure& f) {
      if (more.empty()) throw;
      throw failure(f.what() + more);
    }
  });
  return loaded;
}

bool cl_loadfile_frame::command_running() const {
  const command_runner* runner = command_runner::of(this);
  return runner && runner->running();
}

#include "widgets_05/commands/command_run.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <chrono>

#include "graphic_05/readers/isolated_read.h"
#include "graphic_05/support/console.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/commands/camera_list_window.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/status_line.h"

namespace {

void note(const std::string& text) { tell_console_listener(console_stream::note, text); }
void outcome(const std::string& text) { tell_console_listener(console_stream::outcome, text); }

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Progress shows at most this often, so a run of quick steps is not slowed by the status line.
constexpr std::int64_t progress_interval_ms = 100;

bool same_point(const point& a, const point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Disables `control` unless it is disabled already; true when it did.
template <class Control> bool hold(Control* control) {
  if (!control || !control->isEnabled()) return false;
  control->setEnabled(false);
  return true;
}

}  // namespace

command_runner::command_runner(QWidget* root, cl_world& world, status_line* status)
    : QObject(root), root_(root), world_(world) {
  if (!status) return;
  stop_button_ = new QToolButton(status);
  stop_button_->setText("Stop");
  stop_button_->setAccessibleName("Stop");
  stop_button_->setToolTip("End the running command after its current step (Escape)");
  stop_button_->setMaximumHeight(status->height());
  status->addPermanentWidget(stop_button_);
  stop_button_->hide();
  connect(stop_button_, &QToolButton::clicked, this, [this] { stop(); });
}

command_runner::~command_runner() {
  if (holding_) qApp->removeEventFilter(this);
}

command_runner* command_runner::of(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent())
    for (QObject* child : o->children())
      if (auto* runner = dynamic_cast<command_runner*>(child)) return runner;
  return nullptr;
}

// While it lives, a drag under way has no undo step open: what comes meanwhile is a step of
// its own, and the drag's motion after it another.
struct command_runner::drag_step_pause {
  command_runner& r;
  explicit drag_step_pause(command_runner& runner) : r(runner) { r.close_drag_step(); }
  ~drag_step_pause() {
    if (r.drag_button_ != 0) r.open_drag_step();
  }
};

void command_runner::run(const command_words& words, const std::function<void()>& body) {
  if (running_) {
    if (!in_events_) body();  // called by the running command itself
    return;
  }
  const drag_step_pause pause(*this);
  running_ = true;
  stop_asked_ = false;
  done_ = total_ = 0;
  doing_ = words.doing;
  last_progress_ms_ = -1;
  window_was_shown_ = root_->isVisible();
  world_.between_steps = [this](std::uint64_t done, std::uint64_t total) {
    return between_steps(done, total);
  };
  world_.while_reading = [this] { return let_window_answer(); };
  struct ending {
    command_runner& r;
    ~ending() {
      r.world_.between_steps = nullptr;
      r.world_.while_reading = nullptr;
      if (r.holding_) r.release_controls();
      r.running_ = false;
      r.show_history();
    }
  } end{*this};
  note(doing_ + "...");
  try {
    steps.record(world_, words.what, body);
  } catch (const read_stopped&) {  // the reader was killed, and the world is as it was
    outcome(doing_ + " stopped; the scene that was there stays");
    return;
  }
  // An outcome, not a note: nothing that comes later marks it "done".
  if (done_ < total_)
    outcome(doing_ + " stopped after step " + count_words(done_) + " of " + count_words(total_));
  else if (words.said)
    outcome(words.said());
}

// Lets the window answer, then says whether the command goes on.
bool command_runner::between_steps(std::uint64_t done, std::uint64_t total) {
  done_ = done;
  total_ = total;
  if (!holding_) hold_controls();
  const std::int64_t now = now_ms();
  if (last_progress_ms_ < 0 || now - last_progress_ms_ >= progress_interval_ms) {
    last_progress_ms_ = now;
    note(doing_ + ": step " + count_words(done) + " of " + count_words(total));
  }
  if (!let_window_answer()) return false;
  total_ = 0;  // a command that ends now was not stopped
  return true;
}

bool command_runner::let_window_answer() {
  if (!holding_) hold_controls();
  in_events_ = true;
  QCoreApplication::processEvents();
  in_events_ = false;
  const bool window_gone = window_was_shown_ && !root_->isVisible();  // the quit was confirmed
  return !stop_asked_ && !window_gone;
}

bool command_runner::pause_between_steps(std::uint64_t done, std::uint64_t total,
                                         std::chrono::steady_clock::time_point until) {
  if (!between_steps(done, total)) return false;
  QTimer wake;  // ends the wait for events at `until`
  wake.setSingleShot(true);
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    wake.start(static_cast<int>(left.count()));
    in_events_ = true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    in_events_ = false;
    if (stop_asked_ || (window_was_shown_ && !root_->isVisible())) {
      total_ = total;  // stopped, so the status line says after which step
      return false;
    }
  }
}

void command_runner::hold_controls() {
  holding_ = true;
  focus_before_ = QApplication::focusWidget();
  for (const QPointer<QWidget>& control : controls_)
    if (hold(control.data())) held_.push_back(control);
  for (camera_list_window* dialog : root_->findChildren<camera_list_window*>())
    if (hold(dialog)) held_.push_back(dialog);
  for (const QPointer<QAction>& action : actions_)
    if (hold(action.data())) held_actions_.push_back(action);
  if (stop_button_) stop_button_->show();
  qApp->installEventFilter(this);
}

void command_runner::release_controls() {
  holding_ = false;
  qApp->removeEventFilter(this);
  if (stop_button_) stop_button_->hide();
  for (const QPointer<QWidget>& control : held_)
    if (control) control->setEnabled(true);
  for (const QPointer<QAction>& action : held_actions_)
    if (action) action->setEnabled(true);
  held_.clear();
  held_actions_.clear();
  // Disabling moved the keys away from a control that had them.
  if (focus_before_ && focus_before_->isEnabled() && QApplication::focusWidget() != focus_before_)
    focus_before_->setFocus();
  focus_before_ = nullptr;
}

void command_runner::watch_canvas(canvas_widget* canvas) {
  canvas_ = canvas;
  canvas->installEventFilter(this);
}

bool command_runner::eventFilter(QObject* target, QEvent* event) {
  if (running_ && ignored_while_running(target, event)) return true;
  if (target == canvas_ && canvas_) {
    // a release the canvas missed ends its drag before this event starts or moves one
    if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event))
      canvas_->release_lost_buttons(*mouse);
    watch_drag(event);
  }
  return false;
}

// Escape stops the command unless a menu or a dialog of its own is open; the canvas's keys
// and gestures do nothing. A release still goes through, so a drag from before ends. A fly
// dialog stays until the command ends: its Fly button may be the one running it.
bool command_runner::ignored_while_running(QObject* target, QEvent* event) {
  if (event->type() == QEvent::Close && dynamic_cast<camera_list_window*>(target)) {
    event->ignore();
    return true;
  }
  const bool in_canvas =
      canvas_ && target->isWidgetType() &&
      (target == canvas_ || canvas_->isAncestorOf(static_cast<QWidget*>(target)));
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
          !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        stop();
        return true;
      }
      return in_canvas;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return in_canvas;
    default:
      return false;
  }
}

// A drag is one step of the history, from the press of a button to its release.
void command_runner::watch_drag(QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  if (!press && event->type() != QEvent::MouseButtonRelease) return;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const Qt::MouseButton pressed = mouse->button();
  const int button = pressed == Qt::LeftButton     ? 1
                     : pressed == Qt::RightButton  ? 2
                     : pressed == Qt::MiddleButton ? 3
                                                   : 0;
  if (button == 0) return;
  if (!press) {
    if (button == drag_button_) end_drag();
    return;
  }
  if (drag_button_ != 0) return;  // the other button joins the drag under way
  drag_button_ = button;
  drag_pans_ = button == 3 && mouse->modifiers() & Qt::ShiftModifier;
  open_drag_step();
}

void command_runner::end_drag() {
  close_drag_step();
  drag_button_ = 0;
}

void command_runner::open_drag_step() {
  if (drag_step_open_) return;
  drag_step_open_ = true;
  drag_start_ = values_of(world_.cameras);
  steps.begin(world_);
}

// Named after the camera it moved: a left or right drag by what it moved, a middle one by how.
void command_runner::close_drag_step() {
  if (!drag_step_open_) return;
  drag_step_open_ = false;
  const int button = drag_button_;
  std::string what = "Drag", said;
  for (std::size_t i = 0; i < world_.cameras.size() && i < drag_start_.size(); ++i) {
    const cl_camera& camera = *world_.cameras[i];
    if (camera.values() == drag_start_[i]) continue;
    const std::string& name = camera.camera_name;
    const bool vrp_moved = !same_point(camera.vrp, drag_start_[i].vrp);
    if (button == 3) {
      what = (drag_pans_ ? "Pan " : "Orbit ") + name;
      said = drag_pans_ ? "Panned " + name + " to VRP " + point_words(camera.vrp)
                        : "Turned " + name + " about the scene's centre";
      break;
    }
    what = "Drag " + name;
    said = button == 1 || vrp_moved ? "Moved " + name + "'s VRP to " + point_words(camera.vrp)
                                    : "Moved " + name + "'s PRP to " + point_words(camera.prp);
    break;
  }
  steps.commit(world_, what);
  if (!said.empty()) outcome(said);
  show_history();
}

void command_runner::set_history_actions(QAction* undo, QAction* redo) {
  undo_ = undo;
  redo_ = redo;
  add_control(undo);
  add_control(redo);
  show_history();
}

void command_runner::show_history() {
  const auto show = [this](QAction* action, const QString& verb, bool can,
                           const std::string& name) {
    if (!action) return;
    action->setText(can ? verb + ' ' + QString::fromStdString(name) : verb);
    action->setEnabled(can && !running_);
  };
  show(undo_, "&Undo", steps.can_undo(), steps.undo_name());
  show(redo_, "&Redo", steps.can_redo(), steps.redo_name());
  std::erase_if(refreshes_, [](const auto& r) { return r.first.isNull(); });
  for (const auto& r : std::vector(refreshes_))
    if (r.first) r.second();
}

void command_runner::forget_history() {
  const drag_step_pause pause(*this);  // a drag under way starts again from the cameras now
  steps.clear();
  show_history();
}

void command_runner::after_each_command(QObject* owner, std::function<void()> refresh) {
  refreshes_.emplace_back(owner, std::move(refresh));
}

void command_runner::undo() {
  if (running_) return;
  const drag_step_pause pause(*this);
  if (steps.recording() || !steps.can_undo()) return;
  const std::string what = steps.undo_name();
  try {
    steps.undo(world_);
  } catch (...) {
    show_history();
    throw;
  }
  show_history();
  outcome("Undid " + what);
}

void command_runner::redo() {
  if (running_) return;
  const drag_step_pause pause(*this);
  if (steps.recording() || !steps.can_redo()) return;
  const std::string what = steps.redo_name();
  try {
    steps.redo(world_);
  } catch (...) {
    show_history();
    throw;
  }
  show_history();
  outcome("Redid " + what);
}

void run_command(const QObject* from, const command_words& words,
                 const std::function<void()>& body) {
  if (command_runner* runner = command_runner::of(from))
    runner->run(words, body);
  else
    body();
}

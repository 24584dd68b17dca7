// The window's way of running a command on the world: one at a time, each one step of the undo
// history, and stoppable. Between the steps of a long command, and while a load waits for the
// mesh library's reader, the window goes on answering (it repaints, menus open, a close
// request asks at once) while the controls that start commands are disabled and the canvas
// ignores its keys and gestures, so no input is queued for later or run inside the command.
// Escape or the status line's Stop button ends it after the current step, or kills the reader
// and keeps the scene that was there; the status line shows the progress and then, in words,
// what happened.
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/geometry/transforms.h"
#include "graphic_05/world/history.h"

class QToolButton;
class canvas_widget;
class cl_world;
class status_line;

// How a command is named: in the undo history ("Rotate"), while it runs ("Rotating"), and once
// it has succeeded (`said`, called then: "Rotated 30° about y in 3 steps").
struct command_words {
  std::string what;
  std::string doing;
  std::function<std::string()> said;
};

class command_runner : public QObject {
 public:
  // Belongs to `root`; shows its Stop button on `status` (which may be null).
  command_runner(QWidget* root, cl_world& world, status_line* status);
  ~command_runner() override;

  // The runner of the window that `object` belongs to (found through its parents), or null.
  static command_runner* of(const QObject* object);

  // Runs `body` as one command. A command asked for while another runs is ignored when the
  // request came from input meanwhile, and is part of the running one when the running one
  // calls it. A failure is passed on, after the steps done have been recorded.
  void run(const command_words& words, const std::function<void()>& body);
  bool running() const { return running_; }
  // Ends the running command after its current step.
  void stop() { stop_asked_ = running_; }
  // Between two steps of a command that keeps its own time (Play in the Pipeline window): the
  // window answers as between the steps of a world command, and goes on answering until
  // `until`. False when the command is to end there.
  bool pause_between_steps(std::uint64_t done, std::uint64_t total,
                           std::chrono::steady_clock::time_point until);

  // Disabled while a command runs between its steps, enabled again afterwards.
  void add_control(QWidget* control) { controls_.push_back(control); }
  void add_control(QAction* action) { actions_.push_back(action); }
  // The canvas: its keys and gestures are ignored while a command runs, and a drag in it from
  // press to release is one step of the history.
  void watch_canvas(canvas_widget* canvas);

  // Edit > Undo and Redo, which the runner names after the step they would take back or do
  // again, and disables when there is none.
  void set_history_actions(QAction* undo, QAction* redo);
  void undo();
  void redo();
  // Drops every step: for a change the steps cannot be replayed over (a camera added or removed).
  void forget_history();

  // Calls `refresh` after every command, undo, redo and drag for as long as `owner` lives, so
  // that a view of the cameras follows whatever moved them.
  void after_each_command(QObject* owner, std::function<void()> refresh);

  history steps;
  QToolButton* stop_button() const { return stop_button_; }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  bool between_steps(std::uint64_t done, std::uint64_t total);
  bool let_window_answer();  // false when the command is to end now
  void hold_controls();      // the first time a command lets events in
  void release_controls();
  bool ignored_while_running(QObject* target, QEvent* event);
  void watch_drag(QEvent* event);
  void end_drag();
  // A drag's undo step opens at the press and closes at the release, or when another command
  // starts meanwhile; the rest of the gesture is then a step of its own.
  void open_drag_step();
  void close_drag_step();
  struct drag_step_pause;
  void show_history();

  QWidget* root_;
  cl_world& world_;
  QToolButton* stop_button_ = nullptr;
  std::vector<QPointer<QWidget>> controls_;
  std::vector<QPointer<QAction>> actions_;
  QPointer<canvas_widget> canvas_;
  QPointer<QAction> undo_, redo_;

  bool running_ = false;
  bool in_events_ = false;  // inside the event processing between two steps
  bool stop_asked_ = false;
  bool window_was_shown_ = false;
  bool holding_ = false;
  std::string doing_;
  std::uint64_t done_ = 0, total_ = 0;
  std::int64_t last_progress_ms_ = -1;
  std::vector<QPointer<QWidget>> held_;  // what hold_controls disabled
  std::vector<QPointer<QAction>> held_actions_;
  QPointer<QWidget> focus_before_;

  int drag_button_ = 0;     // the drag under way: 1 left, 2 right, 3 middle; 0 for none
  bool drag_pans_ = false;  // a middle drag with Shift
  bool drag_step_open_ = false;
  std::vector<camera_values> drag_start_;  // each camera at the press
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> refreshes_;
};

// Runs `body` through the runner of `from`'s window, or as it is when there is none (a bar
// built on its own). A new command that changes the object or a camera joins the history and
// the one-at-a-time rule by this one call around it:
//   run_command(this, {"Frame Scene", "Framing", [] { return std::string("Framed"); }}, [&] {...});
void run_command(const QObject* from, const command_words& words,
                 const std::function<void()>& body);

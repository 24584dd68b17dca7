/*
 * Ties the wait cursor and the status line's note to an object's lifetime, so that leaving the
 * scope, normally or by an exception, ends both properly.
 */
#include "widgets_05/kit/busy_work.h"

#include <QCursor>
#include <QGuiApplication>
#include <exception>
#include <utility>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

busy_work::busy_work(const std::string& note, std::function<std::string()> outcome)
    : exceptions_(std::uncaught_exceptions()), outcome_(std::move(outcome)) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (!note.empty()) tell_console_listener(console_stream::note, note);
}

busy_work::~busy_work() {
  // Qt stacks override cursors, so each set needs one restore, and it comes first so that failed
  // work restores the cursor too.
  QGuiApplication::restoreOverrideCursor();
  // Compared with the count at the start, not with zero, so an object made while another exception
  // is unwinding still recognises success.
  if (std::uncaught_exceptions() != exceptions_) return;
  tell_console_listener(console_stream::note, "");
  if (!outcome_) return;
  try {
    tell_console_listener(console_stream::outcome, outcome_());
  } catch (...) {  // the work is done; only the telling of it failed
  }
}

std::string loading_note(const std::string& filename) {
  return "Loading '" + printable(filename) + "'...";
}

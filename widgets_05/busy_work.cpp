/*
 * Shows the wait cursor for an object's lifetime and sends the console listener an optional note,
 * blanked at the end.
 */
#include "widgets_05/busy_work.h"

#include <QCursor>
#include <QGuiApplication>
#include <exception>

#include "graphic_05/console.h"

busy_work::busy_work(const std::string& note) : exceptions_(std::uncaught_exceptions()) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (!note.empty()) tell_console_listener(console_stream::note, note);
}

busy_work::~busy_work() {
  QGuiApplication::restoreOverrideCursor();
  // A higher count than at construction means an exception is unwinding this scope, so the note
  // stays.
  if (std::uncaught_exceptions() == exceptions_) tell_console_listener(console_stream::note, "");
}

std::string loading_note(const std::string& filename) { return "Loading '" + filename + "'..."; }

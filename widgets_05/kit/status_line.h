// The status line at the foot of the main window: the newest console message in the normal
// colour, or the newest failure report (as on standard error) in the error colour; a note of
// work under way until something replaces it ("... done" once it succeeds, or what the work
// found, such as what a load read). It listens to the console while it lives and paints at
// once, so it shows during work that keeps the event loop busy; a run of printed lines is
// painted a few times a second, its newest line last. Its height is fixed and a long text
// never widens the window. While the pointer is on a menu item (or a control) that has a status
// tip, the line shows the tip instead, and the newest message comes back when the pointer
// leaves.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QStatusBar>
#include <cstdint>

#include "graphic_05/support/console.h"

class QLabel;

class status_line : public QStatusBar {
 public:
  explicit status_line(QWidget* parent);
  ~status_line() override;

  void show_line(console_stream stream, const QString& text);
  QString text() const;  // the newest message, also while a tip shows
  bool shows_failure() const { return failure_; }
  QString tip() const { return tip_; }  // empty when none shows

  static QColor failure_colour() { return {176, 0, 0}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // the window's status tips

 private:
  void show_label(bool printed_line = false);
  static constexpr std::int64_t printed_lines_interval_ms = 200;

  QLabel* label_;
  QElapsedTimer clock_;
  std::int64_t painted_at_ = 0;  // by clock_
  bool coloured_ = false;
  bool red_ = false;  // the label is in the failure colour
  console_listener previous_;
  QString message_;
  QString tip_;
  bool failure_ = false;
  bool note_shown_ = false;  // the text is a note of work under way
};

#include "widgets_05/kit/status_line.h"

#include <QLabel>
#include <QStatusTipEvent>

status_line::status_line(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this)) {
  setSizeGripEnabled(false);
  setAccessibleName("Status");
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label_->setTextFormat(Qt::PlainText);
  addWidget(label_, 1);
  setFixedHeight(sizeHint().height());
  // The tips come to the window the menu bar and the controls belong to.
  if (parent) parent->window()->installEventFilter(this);
  clock_.start();
  painted_at_ = -printed_lines_interval_ms;
  previous_ = set_console_listener([this](console_stream stream, const std::string& line) {
    show_line(stream, QString::fromStdString(line));
  });
}

status_line::~status_line() { set_console_listener(std::move(previous_)); }

void status_line::show_line(console_stream stream, const QString& text) {
  if (stream == console_stream::note && text.isEmpty()) {  // the work under way succeeded
    if (note_shown_) show_line(console_stream::out, message_ + " done");
    return;
  }
  note_shown_ = stream == console_stream::note;
  failure_ = stream == console_stream::err;
  message_ = text;
  message_.replace('\n', ' ');
  show_label(stream == console_stream::out);
}

QString status_line::text() const { return message_; }

// The tip while there is one, otherwise the newest message, a failure in its colour. A run of
// printed lines, such as a scene's many resolution records, is painted at once only a few times
// a second; anything else, and a line after a pause, at once.
void status_line::show_label(bool printed_line) {
  const QString& shown = tip_.isEmpty() ? message_ : tip_;
  const bool red = failure_ && tip_.isEmpty();
  if (red != red_ || !coloured_) {
    QPalette palette = this->palette();
    if (red) palette.setColor(QPalette::WindowText, failure_colour());
    label_->setPalette(palette);
    coloured_ = true;
    red_ = red;
  }
  label_->setText(shown);     // painted once the window gets back to its events
  label_->setToolTip(shown);  // the whole text when the line is too short for it
  const std::int64_t now = clock_.elapsed();
  if (!isVisible() || (printed_line && now - painted_at_ < printed_lines_interval_ms)) return;
  label_->repaint();
  painted_at_ = now;
}

bool status_line::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::StatusTip) return QStatusBar::eventFilter(watched, event);
  tip_ = static_cast<QStatusTipEvent*>(event)->tip();
  tip_.replace('\n', ' ');
  show_label();
  return true;
}

#include "widgets_05/kit/status_line.h"

#include <QLabel>

status_line::status_line(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this)) {
  setSizeGripEnabled(false);
  setAccessibleName("Status");
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label_->setTextFormat(Qt::PlainText);
  addWidget(label_, 1);
  setFixedHeight(sizeHint().height());
  clock_.start();
  painted_at_ = -printed_lines_interval_ms;
  previous_ = set_console_listener([this](console_stream stream, const std::string& line) {
    show_line(stream, QString::fromStdString(line));
  });
}

status_line::~status_line() { set_console_listener(std::move(previous_)); }

void status_line::show_line(console_stream stream, const QString& text) {
  if (stream == console_stream::note && text.isEmpty()) {  // the work under way succeeded
    if (note_shown_) show_line(console_stream::out, label_->text() + " done");
    return;
  }
  note_shown_ = stream == console_stream::note;
  const bool failure = stream == console_stream::err;
  if (failure != failure_ || !coloured_) {
    QPalette palette = this->palette();
    if (failure) palette.setColor(QPalette::WindowText, failure_colour());
    label_->setPalette(palette);
    coloured_ = true;
  }
  failure_ = failure;
  QString one_line = text;
  one_line.replace('\n', ' ');
  label_->setText(one_line);     // painted once the window gets back to its events
  label_->setToolTip(one_line);  // the whole text when the line is too short for it
  // A run of printed lines, such as a scene's many resolution records, is painted at once
  // only a few times a second; anything else, and a line after a pause, at once.
  const std::int64_t now = clock_.elapsed();
  if (!isVisible() ||
      (stream == console_stream::out && now - painted_at_ < printed_lines_interval_ms))
    return;
  label_->repaint();
  painted_at_ = now;
}

QString status_line::text() const { return label_->text(); }

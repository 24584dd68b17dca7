#include "widgets_05/kit/status_line.h"

#include <QLabel>

status_line::status_line(QWidget* parent) : QStatusBar(parent), label_(new QLabel(this)) {
  setSizeGripEnabled(false);
  setAccessibleName("Status");
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  label_->setTextFormat(Qt::PlainText);
  addWidget(label_, 1);
  setFixedHeight(sizeHint().height());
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
  failure_ = stream == console_stream::err;
  QPalette palette = this->palette();
  if (failure_) palette.setColor(QPalette::WindowText, failure_colour());
  label_->setPalette(palette);
  QString one_line = text;
  one_line.replace('\n', ' ');
  label_->setText(one_line);
  label_->setToolTip(one_line);  // the whole text when the line is too short for it
  if (isVisible()) label_->repaint();
}

QString status_line::text() const { return label_->text(); }

#include "widgets_05/kit/list_spin_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <algorithm>

namespace {

int text_width_in_chars(const QWidget* widget, int chars) {
  return widget->fontMetrics().horizontalAdvance(QString(chars, u'0'));
}

// How many list values read as numbers and satisfy `keep`.
template <class Pred> qsizetype count_values(const QStringList& values, Pred keep) {
  return std::count_if(values.begin(), values.end(), [&](const QString& v) {
    bool ok = false;
    const double number = v.toDouble(&ok);
    return ok && keep(number);
  });
}

}  // namespace

list_spin_box::list_spin_box(QStringList values, const QString& first, int width_in_chars,
                             QWidget* parent)
    : QAbstractSpinBox(parent), values_(std::move(values)), width_in_chars_(width_in_chars) {
  setWrapping(false);
  setKeyboardTracking(false);
  // A click on an arrow steps and leaves the keys where they were; a click in the text takes
  // them, as in any text field. A wheel passing over takes nothing.
  setFocusPolicy(Qt::TabFocus);
  lineEdit()->installEventFilter(this);
  set_text(first);
}

bool list_spin_box::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
    setFocus(Qt::MouseFocusReason);
  return QAbstractSpinBox::eventFilter(watched, event);
}

void list_spin_box::set_text(const QString& text) { lineEdit()->setText(text); }

// Steps from the shown text's place in the list. A typed number that is not in the list steps
// to its neighbour in the list in that direction; other typed text starts at the first value.
qsizetype list_spin_box::index_after(int steps) const {
  const qsizetype last = values_.size() - 1;
  const QString shown = text().trimmed();
  qsizetype at = values_.indexOf(shown);
  if (at < 0) {
    bool ok = false;
    const double typed = shown.toDouble(&ok);
    if (!ok)
      at = steps > 0 ? -1 : 0;
    else if (steps > 0)
      at = count_values(values_, [typed](double v) { return v <= typed; }) - 1;
    else
      at = count_values(values_, [typed](double v) { return v < typed; });
  }
  return std::clamp<qsizetype>(at + steps, 0, last);
}

void list_spin_box::stepBy(int steps) {
  if (!values_.isEmpty()) set_text(values_[index_after(steps)]);
  emit stepped();
}

// Only the arrows step: the wheel and page keys would step without an arrow press.
void list_spin_box::wheelEvent(QWheelEvent* event) { event->ignore(); }

void list_spin_box::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

QValidator::State list_spin_box::validate(QString&, int&) const { return QValidator::Acceptable; }

QAbstractSpinBox::StepEnabled list_spin_box::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

QSize list_spin_box::sizeHint() const {
  ensurePolished();
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  // Two pixels more leave room for the text cursor, as Qt's own spin boxes do.
  const QSize contents(text_width_in_chars(this, width_in_chars_) + 2,
                       lineEdit()->sizeHint().height());
  return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize list_spin_box::minimumSizeHint() const { return sizeHint(); }

QStringList whole_number_texts(int from, int to, int step) {
  QStringList texts;
  for (int value = from; value <= to; value += step) texts << QString::number(value);
  return texts;
}

QLineEdit* make_entry(QWidget* parent, const QString& text, int width_in_chars) {
  auto* entry = new QLineEdit(text, parent);
  const int frame = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, entry);
  // QLineEdit keeps a margin of two pixels on each side of its text.
  entry->setFixedWidth(text_width_in_chars(entry, width_in_chars) + 2 * frame + 4);
  return entry;
}

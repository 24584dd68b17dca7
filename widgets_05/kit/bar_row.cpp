/*
 * Builds a row of controls inside a frame with a horizontal layout. The two static functions set
 * up that layout, which must exist before a control is added; each control is then created as a
 * child of the frame and passes through add to place, which names it, gives it its tooltip and
 * appends it. Qt's parent ownership frees the widgets, so a bar_row is only a handle to its frame.
 */
#include "widgets_05/kit/bar_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

QHBoxLayout* compact_row(QWidget* frame) {
  // Constructing the layout with the frame also installs it there, so the frame must not have one
  // yet.
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(0, 0, 0, 0);
  return row;
}

// The label just before a control in the row, if it labels nothing yet.
QLabel* label_before(QWidget* frame) {
  QLayout* row = frame->layout();
  // An empty row has no last item, and the index below would be -1.
  if (row->count() == 0) return nullptr;
  // The cast gives null when the last item is another kind of control or no widget at all.
  auto* label = qobject_cast<QLabel*>(row->itemAt(row->count() - 1)->widget());
  return label && !label->buddy() ? label : nullptr;
}

}  // namespace

bar_row bar_row::in_column(QWidget* master) {
  auto* frame = new QWidget(master);
  compact_row(frame);
  // The cast is unchecked: master must already have a QVBoxLayout.
  static_cast<QVBoxLayout*>(master->layout())->addWidget(frame, 0, Qt::AlignHCenter);
  return bar_row(frame);
}

bar_row bar_row::in_window(QWidget* window) {
  compact_row(window);
  return bar_row(window);
}

// A named control is the buddy of the label before it, so assistive tools announce the label
// also where the toolkit names a control by its contents (a chooser by its choice).
void bar_row::place(QWidget* widget, const QString& name, const QString& tip) {
  if (!name.isEmpty()) {
    widget->setAccessibleName(name);
    // Must come before addWidget, as label_before looks at the row's last item, which would then
    // be the control itself.
    if (QLabel* label = label_before(frame)) label->setBuddy(widget);
  }
  widget->setToolTip(tip);
  frame->layout()->addWidget(widget);
}

// The empty name keeps a label from being tied to the label before it.
QLabel* bar_row::label(const QString& text) { return add(new QLabel(text, frame), {}, {}); }

QLineEdit* bar_row::entry(const QString& text, int width_in_chars, const QString& name,
                          const QString& tip) {
  return add(make_entry(frame, text, width_in_chars), name, tip);
}

list_spin_box* bar_row::spin_box(const QStringList& values, const QString& first,
                                 int width_in_chars, const QString& name, const QString& tip) {
  return add(new list_spin_box(values, first, width_in_chars, frame), name, tip);
}

QPushButton* bar_row::button(const QString& text, const QColor& colour, const QString& tip) {
  auto* button = new QPushButton(text, frame);
  QPalette palette = button->palette();
  // Read before the new colour is set, because setColor without a group changes the disabled state
  // too; the line after puts this grey back.
  const QColor greyed = palette.color(QPalette::Disabled, QPalette::ButtonText);
  palette.setColor(QPalette::ButtonText, colour);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);  // held while a command runs
  button->setPalette(palette);
  button->setFocusPolicy(Qt::TabFocus);
  return add(button, {}, tip);
}

QRadioButton* bar_row::radio(const QString& text, const QString& tip, QObject* context,
                             std::function<void()> chosen) {
  QRadioButton* button = radio(text, tip);
  // The connection ends when context is destroyed. The clicked signal comes from a click and not
  // from setChecked, so code can select the button without running chosen.
  QObject::connect(button, &QRadioButton::clicked, context,
                   [chosen = std::move(chosen)] { guarded(chosen); });
  return button;
}

QRadioButton* bar_row::radio(const QString& text, const QString& tip) {
  // Radio buttons with the same parent exclude one another by default in Qt, so those of one row
  // form a single choice.
  auto* button = new QRadioButton(text, frame);
  button->setFocusPolicy(Qt::TabFocus);
  return add(button, {}, tip);
}

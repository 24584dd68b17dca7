// The one place that builds a control bar's row: a frame placed as the next row of the main
// window's column, centred and without margins, and the row's controls from left to right. Each
// control gets a tooltip saying what it does, and entries and spin boxes an accessible name equal
// to the label a person reads before them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QObject;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class list_spin_box;

// The tooltip of every step-count spin box.
inline constexpr const char* steps_tip = "The number of equal steps, with a redraw after each";

class bar_row {
 public:
  // A new frame in master's column.
  static bar_row in_column(QWidget* master);
  // The row is `window` itself, for a window that holds a single row.
  static bar_row in_window(QWidget* window);

  QWidget* frame;

  QLabel* label(const QString& text);
  QLineEdit* entry(const QString& text, int width_in_chars, const QString& name,
                   const QString& tip);
  list_spin_box* spin_box(const QStringList& values, const QString& first, int width_in_chars,
                          const QString& name, const QString& tip);
  // Buttons and radio buttons take no focus from a click, so the keys stay with the canvas.
  QPushButton* button(const QString& text, const QColor& colour, const QString& tip);
  QRadioButton* radio(const QString& text, const QString& tip);
  // A radio button whose click runs `chosen` through `guarded`, for as long as `context` lives.
  QRadioButton* radio(const QString& text, const QString& tip, QObject* context,
                      std::function<void()> chosen);
  template <class W> W* add(W* widget, const QString& name, const QString& tip);

 private:
  explicit bar_row(QWidget* frame) : frame(frame) {}
  void place(QWidget* widget, const QString& name, const QString& tip);
};

template <class W> W* bar_row::add(W* widget, const QString& name, const QString& tip) {
  place(widget, name, tip);
  return widget;
}

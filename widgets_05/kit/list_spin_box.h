// Controls shared by the bars: a spin box over a list of texts and entries sized in characters.
#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// A spin box over a fixed list of texts. Any typed text stays (it is read only when a command
// runs); the arrows never wrap, are always enabled, and each press emits `stepped`, also at an
// end where the text stays. Typing emits nothing. A click on an arrow leaves the keyboard focus
// where it was; a click in the text takes it.
class list_spin_box : public QAbstractSpinBox {
  Q_OBJECT
 public:
  list_spin_box(QStringList values, const QString& first, int width_in_chars,
                QWidget* parent = nullptr);

  void set_text(const QString& text);
  void stepBy(int steps) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void stepped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QValidator::State validate(QString& input, int& pos) const override;
  StepEnabled stepEnabled() const override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  qsizetype index_after(int steps) const;

  QStringList values_;
  int width_in_chars_;
};

// "from", "from + step", ... up to "to", as decimal whole numbers.
QStringList whole_number_texts(int from, int to, int step = 1);

// A single-line entry with the given text, about `width_in_chars` average characters wide.
QLineEdit* make_entry(QWidget* parent, const QString& text, int width_in_chars);

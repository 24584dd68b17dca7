/*
 * Makes sixteen labels once, in the constructor; show_matrix() then rewrites only their words, so
 * the same grid serves one matrix after another without a new layout.
 */
#include "widgets_05/commands/matrix_grid.h"

#include <QGridLayout>
#include <QLabel>

#include "widgets_05/commands/stage_words.h"

matrix_grid::matrix_grid(const QString& name, QWidget* parent)
    : QGroupBox(name, parent), name_(name) {
  setAccessibleName(name);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  // Room for a sign, five digits and an exponent, so that the columns keep a steady width as the
  // numbers change.
  const int width = fontMetrics().horizontalAdvance("-0.0000e-00");
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      auto* label = new QLabel(this);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      label->setMinimumWidth(width);
      label->setAccessibleName(
          QString("%1 row %2 column %3").arg(name).arg(row + 1).arg(column + 1));
      grid->addWidget(label, row, column);
      entries_[row * 4 + column] = label;
    }
  show_matrix(std::nullopt, name);
}

void matrix_grid::show_matrix(const std::optional<matrix>& m, const QString& title) {
  setTitle(title);
  // Entries lie row by row, as the constructor stored them: k = 6 is row 6 / 4 = 1, column 6 % 4 =
  // 2.
  for (int k = 0; k < 16; ++k) {
    QLabel* label = entries_[k];
    if (!m) {
      label->setText(QString());
      label->setToolTip(QString());
      label->setAccessibleDescription("none");
      continue;
    }
    const double value = m->m[k / 4][k % 4];
    label->setText(four_digits(value));
    label->setToolTip(exact_words(value));
    label->setAccessibleDescription(exact_words(value));
  }
  const QString exact = m ? exact_words(*m) : QString("none");
  setToolTip(title + ": " + exact);
  setAccessibleDescription(exact);
}

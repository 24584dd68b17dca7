// A 4x4 matrix as a grid of numbers under a title: each entry in four significant digits, its
// exact value (the shortest text that reads back to the same double) in its tooltip and
// accessible description, and the whole matrix exactly, row by row, in the grid's accessible
// description, so that assistive tools read what the eye rounds.
#pragma once

#include <QGroupBox>
#include <array>
#include <optional>

#include "graphic_05/geometry/transforms.h"

class QLabel;

class matrix_grid : public QGroupBox {
 public:
  // `name` is the grid's title and accessible name: "Factor", "Composite".
  matrix_grid(const QString& name, QWidget* parent = nullptr);

  // The matrix shown, under a title saying what it is; none shows an empty grid.
  void show_matrix(const std::optional<matrix>& m, const QString& title);
  QLabel* entry(int row, int column) const { return entries_[row * 4 + column]; }

 private:
  QString name_;
  std::array<QLabel*, 16> entries_{};
};

// Shared by the control-bar tests: console capture, a row described widget by widget, and
// comparisons of points within rounding.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "graphic_05/transforms.h"

struct console_output {
  std::string out, err;
};

template <class F> console_output capture(F&& action) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  action();
  console_output c;
  c.out = testing::internal::GetCapturedStdout();
  c.err = testing::internal::GetCapturedStderr();
  return c;
}

inline void expect_near(const point& actual, const point& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

inline void expect_near(const hpoint& actual, const hpoint& expected) {
  expect_near(point{actual.x, actual.y, actual.z}, point{expected.x, expected.y, expected.z});
  EXPECT_EQ(actual.w, 1.0);
}

// "kind:text[:disabled]" for each widget of a row, left to right.
inline std::vector<std::string> describe_row(const QWidget* frame) {
  std::vector<std::string> row;
  const QLayout* layout = frame->layout();
  for (int i = 0; i < layout->count(); ++i) {
    const QWidget* w = layout->itemAt(i)->widget();
    std::string text;
    if (auto* label = qobject_cast<const QLabel*>(w))
      text = "label:" + label->text().toStdString();
    else if (auto* radio = qobject_cast<const QRadioButton*>(w))
      text = "radio:" + radio->text().toStdString();
    else if (auto* button = qobject_cast<const QPushButton*>(w))
      text = "button:" + button->text().toStdString();
    else if (auto* entry = qobject_cast<const QLineEdit*>(w))
      text = "entry:" + entry->text().toStdString();
    else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
      text = "spin:" + spin->text().toStdString();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
      text = "combo:" + combo->currentText().toStdString();
    if (w && !w->isEnabled()) text += ":disabled";
    row.push_back(text);
  }
  return row;
}

// Shared by the control-bar tests: console capture, a row described widget by widget, a camera
// with a fresh record's values, and (from the core tests) comparisons of points within rounding.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <span>
#include <string>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/world/cl_world.h"
#include "tests/core/test_support.h"
#include "widgets_05/kit/list_spin_box.h"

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

// An arrow key on a spin box that starts at `start`: the text it then shows and the message.
struct spin_arrow_case {
  const char* name;
  list_spin_box* box;
  QString start;
  Qt::Key key;
  QString shown;
  std::string message;
};

inline void expect_arrow_steps(std::span<const spin_arrow_case> cases) {
  for (const spin_arrow_case& c : cases) {
    SCOPED_TRACE(c.name);
    c.box->set_text(c.start);
    const console_output output = capture([&] { QTest::keyClick(c.box, c.key); });
    EXPECT_EQ(c.box->text(), c.shown);
    EXPECT_EQ(output.out, c.message);
  }
}

// A bar's steps spin box: each arrow, also at either end of 0 to 10, prints the count shown.
inline void expect_step_count_arrows(list_spin_box* box) {
  const auto message = [](int shown) {
    return "Step size  " + std::to_string(shown) + "  is selected!\n";
  };
  const spin_arrow_case cases[] = {
      {"steps up", box, "5", Qt::Key_Up, "6", message(6)},
      {"steps down", box, "4", Qt::Key_Down, "3", message(3)},
      {"steps up at 10", box, "10", Qt::Key_Up, "10", message(10)},
      {"steps down at 0", box, "0", Qt::Key_Down, "0", message(0)},
  };
  expect_arrow_steps(cases);
}

// Adds a camera with the values of a fresh camera-file record but for its name and VRP.
inline void add_camera(cl_world& world, canvas_model& canvas, const std::string& name = "front",
                       point vrp = {0, 0, 0}) {
  camera_values values;
  values.camera_name = name;
  values.vrp = vrp;
  world.add_camera(values, &canvas);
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

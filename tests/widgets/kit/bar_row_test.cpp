// Every control says what it does and carries the name a person reads; the bars are compact and
// evenly spaced; coloured buttons draw their text in their colour.
#include "widgets_05/kit/bar_row.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "assembled_window.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"

namespace {

using Controls = assembled_window;

bool is_control(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

QString read_text(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

// The controls of each row: each has a tooltip; an entry, spin box or selector is named after
// the label or radio button before it, and is that label's buddy, so assistive tools announce
// the label even where they name the control by its contents; a button's name is its text.
void expect_rows_explain_themselves(const std::vector<QWidget*>& rows) {
  for (QWidget* row : rows) {
    QString before;
    QLabel* label_before = nullptr;
    for (int i = 0; i < row->layout()->count(); ++i) {
      QWidget* w = row->layout()->itemAt(i)->widget();
      const QString read = read_text(w).remove(':').trimmed();
      if (is_control(w)) {
        SCOPED_TRACE((before + " | " + read + " | " + w->accessibleName()).toStdString());
        EXPECT_FALSE(w->toolTip().isEmpty());
        if (qobject_cast<QAbstractButton*>(w)) {
          EXPECT_TRUE(w->accessibleName().isEmpty() || w->accessibleName() == read);
        } else {
          ASSERT_FALSE(w->accessibleName().isEmpty());
          EXPECT_TRUE(before.startsWith(w->accessibleName()) ||
                      w->accessibleName().contains(before));
          if (label_before) {
            EXPECT_EQ(label_before->buddy(), w);
          }
        }
      }
      before = read;
      label_before = qobject_cast<QLabel*>(w);
    }
  }
}

TEST_F(Controls, EveryControlHasATooltipAndTheNameAPersonReads) {
  expect_rows_explain_themselves({contents->ob_loadfile_frame->frame,
                                  contents->ob_rotate_frame->frame, contents->ob_scale_frame->frame,
                                  contents->ob_translate_frame->frame,
                                  contents->ob_fly_frame->frame});
  contents->ob_fly_frame->fly_window();
  expect_rows_explain_themselves({contents->ob_fly_frame->top.data()});
}

// An entry's tooltip gives the form its text takes.
TEST_F(Controls, EntriesTellTheFormTheyTake) {
  contents->ob_fly_frame->fly_window();
  cl_fly_dialog& fly = *contents->ob_fly_frame->top;
  const std::vector<std::pair<QLineEdit*, QString>> cases{
      {contents->ob_rotate_frame->Point_A, "[x, y, z] or [x, y, z, w]"},
      {contents->ob_rotate_frame->Point_B, "[x, y, z] or [x, y, z, w]"},
      {contents->ob_scale_frame->zoomfactor_xyz, "[Sx, Sy, Sz]"},
      {contents->ob_translate_frame->translation_box, "[dx, dy, dz]"},
      {fly.fly_1_box, "[x, y, z]"},
      {fly.fly_2_box, "[x, y, z]"},
  };
  for (const auto& [entry, form] : cases) {
    SCOPED_TRACE(entry->accessibleName().toStdString());
    EXPECT_TRUE(entry->toolTip().contains(form)) << entry->toolTip().toStdString();
  }
}

TEST_F(Controls, BarsAreCompactAndEvenlySpaced) {
  const std::vector<QWidget*> bars{
      contents->ob_loadfile_frame->frame, contents->ob_rotate_frame->frame,
      contents->ob_scale_frame->frame, contents->ob_translate_frame->frame,
      contents->ob_fly_frame->frame};
  std::vector<int> gaps;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    SCOPED_TRACE(i);
    int tallest = 0;
    for (QWidget* w : bars[i]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      tallest = std::max(tallest, w->height());
    EXPECT_EQ(bars[i]->height(), tallest);  // no margin above or below a row's controls
    if (i > 0) gaps.push_back(bars[i]->geometry().top() - bars[i - 1]->geometry().bottom());
  }
  EXPECT_EQ(std::count(gaps.begin(), gaps.end(), gaps.front()), static_cast<long>(gaps.size()));
}

TEST(BarRow, ButtonsDrawTheirTextInTheirColourAndTakeNoFocusFromAClick) {
  QWidget window;
  new QVBoxLayout(&window);
  bar_row row = bar_row::in_column(&window);
  for (const QColor colour : {QColor(Qt::blue), QColor(Qt::red)}) {
    const QPushButton* button = row.button("Load", colour, "tip");
    EXPECT_EQ(button->text(), "Load");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), colour);
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(button->parent(), row.frame);
  }
}

}  // namespace

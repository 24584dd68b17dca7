#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <string>

#include "assembled_window.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"

namespace {

std::string describe(const QRect& r) {
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ") " +
         std::to_string(r.width()) + " x " + std::to_string(r.height());
}

// Every control of the row at the full width it asks for (its size hint, or the width it is
// fixed at), inside the row and the row inside the window, and no control over the next one.
void expect_row_whole(const QWidget* row, const QWidget* window) {
  const QRect in_window(row->mapTo(window, QPoint(0, 0)), row->size());
  EXPECT_TRUE(window->rect().contains(in_window))
      << describe(in_window) << " outside " << describe(window->rect());
  const QLayout* layout = row->layout();
  ASSERT_GT(layout->count(), 0);
  int previous_right = -1;
  for (int i = 0; i < layout->count(); ++i) {
    const QWidget* control = layout->itemAt(i)->widget();
    const std::string what =
        control->metaObject()->className() + std::string(" '") +
        (control->accessibleName().isEmpty() ? control->property("text").toString()
                                             : control->accessibleName())
            .toStdString() +
        "'";
    SCOPED_TRACE(what);
    const QRect g = control->geometry();
    EXPECT_GE(g.width(), layout->itemAt(i)->sizeHint().width());
    EXPECT_GE(g.height(), layout->itemAt(i)->minimumSize().height());
    EXPECT_TRUE(row->rect().contains(g)) << describe(g) << " outside " << describe(row->rect());
    EXPECT_GT(g.left(), previous_right);
    previous_right = g.right();
  }
}

using WholeWindow = assembled_window;

// The size given as the platform gives it: through the window's native handle, which an X
// server without a window manager grants whatever the window's minimum size.
void give_size(QWidget& window, const QSize& size) {
  window.windowHandle()->setGeometry(QRect(window.windowHandle()->position(), size));
  QApplication::processEvents();  // the new size, then what the window does about it
  QApplication::processEvents();
}

// The window does not stay smaller than the size that shows every control of every bar whole;
// the canvas takes what is left.
TEST_F(WholeWindow, EveryBarStaysWholeAtEverySizeTheWindowCanTake) {
  const QSize natural = window.sizeHint();
  const QSize least = window.minimumSize();
  ASSERT_TRUE(least.isValid());
  const QSize sizes[] = {
      {500, 500}, {1, 1},      {least.width() - 1, 900}, {1000, least.height() - 1},
      natural,    {1600, 1000}};
  for (const QSize& given : sizes) {
    SCOPED_TRACE("given " + std::to_string(given.width()) + " x " + std::to_string(given.height()));
    give_size(window, given);
    EXPECT_EQ(window.size(), given.expandedTo(least));
    const QWidget* rows[] = {contents->ob_loadfile_frame->frame, contents->ob_rotate_frame->frame,
                             contents->ob_scale_frame->frame, contents->ob_translate_frame->frame,
                             contents->ob_fly_frame->frame};
    for (const QWidget* row : rows) expect_row_whole(row, &window);
    // the canvas is below the bars and takes what is left
    const QWidget* canvas = contents->ob_canvas_frame->widget;
    EXPECT_GT(canvas->y(), contents->ob_fly_frame->frame->geometry().bottom());
  }
  // the least size is no larger than it must be: the widest bar spans the window but for its
  // margins
  int widest = 0;
  for (const QWidget* row : {contents->ob_loadfile_frame->frame, contents->ob_rotate_frame->frame,
                             contents->ob_scale_frame->frame, contents->ob_translate_frame->frame})
    widest = std::max(widest, row->sizeHint().width());
  EXPECT_LE(least.width() - widest, 8);
}

TEST_F(WholeWindow, TheFlyDialogStaysWholeToo) {
  contents->ob_fly_frame->fly_window();
  QWidget* dialog = contents->ob_fly_frame->top;
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const QSize least = dialog->minimumSize();
  for (const QSize& given : {QSize(1, 1), QSize(300, 60), dialog->sizeHint(), QSize(1400, 90)}) {
    SCOPED_TRACE("given " + std::to_string(given.width()) + " x " + std::to_string(given.height()));
    give_size(*dialog, given);
    EXPECT_EQ(dialog->size(), given.expandedTo(least));
    expect_row_whole(dialog, dialog);
  }
}

}  // namespace

/*
 * Types amounts that are not finite into the rotate, scale, translate and fly controls, presses
 * each command's button and checks that the command is refused without effect. One vertex and the
 * first camera's VRP serve as the state that must not move. The first test reads standard error,
 * the status line and the canvas's flush count; the second reads what standard output shows before
 * the refusal. Within the first test the cases share one window, so fields and radio buttons set
 * by one case stay set for the next.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/kit/status_line.h"

namespace {

struct FiniteAmountsInTheBars : assembled_window {
  void SetUp() override {
    assembled_window::SetUp();
    // The vertex lies off the origin, so a turn about z or a change of scale would show in its
    // coordinates.
    world.load_file(write("v.txt", "v 1 0 0\nf 1\n"));
  }
  hpoint vertex() const { return world.objects[0]->vertices().columns[0]; }
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// A non-finite number typed into any amount field of any bar: the command fails naming the
// field, in the status line too, and neither the object nor a camera moves nor is redrawn.
TEST_F(FiniteAmountsInTheBars, ARefusedAmountNamesItsFieldAndChangesNothing) {
  cl_rotate_frame& rotate = *contents->ob_rotate_frame;
  cl_scale_frame& scale = *contents->ob_scale_frame;
  cl_translate_frame& translate = *contents->ob_translate_frame;
  // The dialog is opened before `top` is dereferenced on the next line.
  contents->ob_fly_frame->fly_window();
  cl_fly_dialog& fly = *contents->ob_fly_frame->top;
  const struct {
    const char* field;
    std::function<void()> type;
    QAbstractButton* press;
  } cases[] = {
      {"Degree",
       [&] {
         click(rotate.radio_z);
         rotate.spinbox_degree->set_text("nan");
       },
       rotate.button_rotate},
      {"A x",
       [&] {
         click(rotate.radio_line);
         rotate.spinbox_degree->set_text("90");
         // 1e400 is beyond the largest double, about 1.8e308, so an amount can fail to be finite
         // though it is written in digits.
         rotate.Point_A->setText("[1e400,0,0]");
       },
       rotate.button_rotate},
      {"B z",
       [&] {
         // A is made valid again so that B is the field named. The line mode and the 90 degrees
         // are still those of the case before, so these two cases must keep their order.
         rotate.Point_A->setText("[0,0,0]");
         rotate.Point_B->setText("[0,0,-inf]");
       },
       rotate.button_rotate},
      {"Scale x",
       [&] {
         click(scale.radio_all);
         scale.zoomfactor_all->set_text("inf");
       },
       scale.button_scale},
      {"Scale y",
       [&] {
         click(scale.radio_xyz);
         scale.zoomfactor_xyz->setText("[1,1e999,1]");
       },
       scale.button_scale},
      {"Translation x", [&] { translate.translation_box->setText("[nan,0,0]"); },
       translate.button_translate},
      {"Translation z", [&] { translate.translation_box->setText("[0,0,-1e400]"); },
       translate.button_translate},
      {"Current VRP y", [&] { fly.fly_1_box->setText("[0,inf,0]"); }, fly.fly_button},
      {"VRP 2 x",
       [&] {
         // Clears the infinity the previous case left in the first box, which would otherwise
         // still be there beside the bad second one.
         fly.fly_1_box->setText("[0,0,0]");
         fly.fly_2_box->setText("[NaN,1,1]");
       },
       fly.fly_button},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // What typing and choosing print is captured and dropped, and the flush count is read after
    // it, so the checks below see the effects of the press alone.
    capture(c.type);
    const std::uint64_t flushes = contents->ob_canvas_frame->canvas.flush_count();
    const QString start = fly.fly_1_box->text(), end = fly.fly_2_box->text();
    const console_output output = capture([&] { click(c.press); });
    const std::string report = std::string("Error: ") + c.field + " must be a finite number";
    // Searching backwards from position 0 can match only at the start, so 0 means that the output
    // begins with the report.
    EXPECT_EQ(output.err.rfind(report, 0), 0u) << output.err;
    EXPECT_TRUE(contents->ob_status_line->shows_failure());
    EXPECT_TRUE(contents->ob_status_line->text().startsWith(QString::fromStdString(report)));
    EXPECT_EQ(vertex(), (hpoint{1, 0, 0, 1}));
    EXPECT_EQ(world.cameras[0]->vrp, (point{0, 0, 0}));
    EXPECT_EQ(contents->ob_canvas_frame->canvas.flush_count(), flushes);
    EXPECT_EQ(fly.fly_1_box->text(), start);  // a refused flight does not swap its points
    EXPECT_EQ(fly.fly_2_box->text(), end);
  }
}

// The messages of a valid command are what they were: a refused one prints its own first.
TEST_F(FiniteAmountsInTheBars, MessagesBeforeTheRefusalStay) {
  contents->ob_translate_frame->translation_box->setText("[1e400,0,0]");
  const console_output output =
      capture([&] { click(contents->ob_translate_frame->button_translate); });
  // The text is echoed as typed, 1e400 and not inf, and the comparison is of the whole output, so
  // nothing may follow it there.
  EXPECT_EQ(output.out, "Translation Ratio =  [1e400,0,0]  is selected!\n");
  // No radio button is clicked first: the expected message relies on a new window scaling all
  // dimensions by one factor.
  contents->ob_scale_frame->zoomfactor_all->set_text("inf");
  EXPECT_EQ(capture([&] { click(contents->ob_scale_frame->button_scale); }).out,
            "Scale Ratio =  inf  is selected for all dimensions!\n");
}

}  // namespace

/*
 * Drives the scale and translate bars with mouse clicks and key events, then checks what they
 * print, which controls are enabled, where the object's vertex ends up and how often the canvas is
 * flushed. The press helpers load a single vertex, fill in the controls and click the bar's button
 * inside a capture of the output, with the flush count read before and after. Expected vertices
 * give the full effect of a press, while the step count shows up as the number of redraws. Rows of
 * a table run on the same bars, so state left by one row is still there for the next.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "bar_test_support.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

// A main window's column with the scale and translate bars, a world and one camera to count
// redraws.
class object_bars : public testing::Test {
 protected:
  // The layout has to be on the master before the bars are made, since they take their places in
  // it in the order of construction: scale at index 0, translate at index 1. The camera ties the
  // canvas to the world, which is what makes redraws countable.
  object_bars() {
    new QVBoxLayout(&master);
    scale_bar = new cl_scale_frame(&master, world);
    translate_bar = new cl_translate_frame(&master, world);
    master.show();
    add_camera(world, canvas);
  }

  // Clears the world first, so that the new one-vertex object without faces is the front one that
  // vertex() reads.
  void load_vertex(const hpoint& p) {
    world.del_objects();
    world.objects.push_back(std::make_unique<cl_object_3D>(vertex_matrix{{p}}, face_list{}));
  }
  // Needs a loaded object, because front() on an empty list is undefined; the test without a scene
  // checks world.objects instead.
  hpoint vertex() const { return world.objects.front()->vertices().columns.front(); }
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Runs the action and counts the redraws it made.
  console_output counting_redraws(const std::function<void()>& action, unsigned& redraws) {
    // The canvas keeps a running total, so the redraws of one action are the difference between
    // two readings.
    const auto flushes = canvas.flush_count();
    console_output output = capture(action);
    redraws = static_cast<unsigned>(canvas.flush_count() - flushes);
    return output;
  }

  // Scale with the mode, factor text and steps given, from the vertex (1, 2, 3).
  console_output press_scale(int mode, const QString& factor_text, const QString& steps,
                             unsigned& redraws) {
    load_vertex({1, 2, 3, 1});
    // Selecting a mode prints a message of its own, worked out from the text still in the control.
    // That output is captured and dropped, which leaves only the button's output in the result.
    // The new factor is set after this click, so the button press has to read the control again to
    // get it.
    capture([&] { click(mode == 0 ? scale_bar->radio_all : scale_bar->radio_xyz); });
    (mode == 0 ? scale_bar->zoomfactor_all->set_text(factor_text)
               : scale_bar->zoomfactor_xyz->setText(factor_text));
    scale_bar->spinbox_steps->set_text(steps);
    return counting_redraws([&] { click(scale_bar->button_scale); }, redraws);
  }
  // Translate by the entry text in the steps given, from the vertex (1, 0, 0).
  console_output press_translate(const QString& entry, const QString& steps, unsigned& redraws) {
    load_vertex({1, 0, 0, 1});
    translate_bar->translation_box->setText(entry);
    translate_bar->spinbox_steps->set_text(steps);
    return counting_redraws([&] { click(translate_bar->button_translate); }, redraws);
  }

  // Members are destroyed in reverse order: the master and its child widgets go first, then the
  // world, then the canvas.
  canvas_model canvas;
  cl_world world;
  QWidget master;
  cl_scale_frame* scale_bar;
  cl_translate_frame* translate_bar;
};

using ObjectBars = object_bars;

// The number is printed with a decimal part even when the control shows a plain 1.
const std::string mode_0_message_1 = "Scale Ratio =  1.0  is selected for all dimensions!\n";

TEST_F(ObjectBars, build_their_rows_in_order_with_the_first_values) {
  // Each entry reads kind, then text or value, then a disabled mark where it applies. The per-axis
  // entry starts disabled because the bar starts in mode 0.
  const std::vector<std::string> scale_row{
      "label:Scale Ratio:",     "radio:All",   "spin:1", "radio:[Sx,Sy,Sz]",
      "entry:[1,1,1]:disabled", "label:Steps", "spin:4", "button:Scale"};
  const std::vector<std::string> translate_row{
      "label:Translation ([dx, dy, dz]):", "entry:[10,10,10]", "label:Steps", "spin:4",
      "button:Translate"};
  EXPECT_EQ(describe_row(scale_bar->frame), scale_row);
  EXPECT_EQ(describe_row(translate_bar->frame), translate_row);
  EXPECT_TRUE(scale_bar->radio_all->isChecked());
  EXPECT_FALSE(scale_bar->radio_xyz->isChecked());
  EXPECT_EQ(scale_bar->var_zoom_mode, 0);
  for (const QPushButton* button : {scale_bar->button_scale, translate_bar->button_translate})
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::blue));
  // The cast holds because the fixture gave the master a QVBoxLayout.
  auto* column = static_cast<QVBoxLayout*>(master.layout());
  EXPECT_EQ(column->indexOf(scale_bar->frame), 0);
  EXPECT_EQ(column->indexOf(translate_bar->frame), 1);
  EXPECT_EQ(column->itemAt(1)->alignment(), Qt::AlignHCenter);
}

TEST_F(ObjectBars, mode_clicks_print_and_swap_the_enabled_controls) {
  struct click_case {
    const char* name;
    QRadioButton* button;
    std::string message;
    bool entry_enabled;
  };
  // The order matters, as each click starts from the mode the one before it left. The repeated
  // clicks show that a radio button already selected still prints its message.
  const click_case clicks[] = {
      {"to per-axis", scale_bar->radio_xyz, "Scale Ratio =  [1,1,1]  is selected!\n", true},
      {"per-axis again", scale_bar->radio_xyz, "Scale Ratio =  [1,1,1]  is selected!\n", true},
      {"back to all", scale_bar->radio_all, mode_0_message_1, false},
      {"all again", scale_bar->radio_all, mode_0_message_1, false},
  };
  for (const click_case& c : clicks) {
    SCOPED_TRACE(c.name);
    const console_output output = capture([&] { click(c.button); });
    EXPECT_EQ(output.out, c.message);
    EXPECT_EQ(scale_bar->zoomfactor_xyz->isEnabled(), c.entry_enabled);
    EXPECT_EQ(scale_bar->zoomfactor_all->isEnabled(), !c.entry_enabled);
    // Swapping the modes only enables and disables the controls; both texts survive it.
    EXPECT_EQ(scale_bar->zoom_factor_xyz(), "[1,1,1]");
    EXPECT_EQ(scale_bar->zoom_factor_all(), "1");
  }
}

TEST_F(ObjectBars, mode_update_works_out_the_ratio_from_the_controls) {
  scale_bar->zoomfactor_all->set_text("2.5");
  capture([&] { click(scale_bar->radio_all); });
  ASSERT_EQ(scale_bar->zoom_ratio.size(), 3u);
  // A uniform factor is spread over three equal entries, so 2.5 becomes 2.5, 2.5, 2.5.
  for (const real_arg& r : scale_bar->zoom_ratio) EXPECT_EQ(r.value(), 2.5);

  // Doubled brackets and a blank are accepted, and a mode click does not insist on three fields:
  // this text gives four ratios. The Scale button is stricter and fails on four fields.
  scale_bar->zoomfactor_xyz->setText("[[2, 3,4,5]]");
  const console_output output = capture([&] { click(scale_bar->radio_xyz); });
  EXPECT_EQ(output.out, "Scale Ratio =  [[2, 3,4,5]]  is selected!\n");
  ASSERT_EQ(scale_bar->zoom_ratio.size(), 4u);
  EXPECT_EQ(scale_bar->zoom_ratio[1].value(), 3.0);
  EXPECT_EQ(scale_bar->zoom_ratio[3].value(), 5.0);
}

TEST_F(ObjectBars, arrows_print_the_value_now_shown) {
  // Each row gives the box, its starting text, the key, the text expected afterwards and the
  // message. At the ends of the list, 0.25 and 4, the arrow leaves the value alone but still
  // prints it.
  const spin_arrow_case cases[] = {
      {"factor up", scale_bar->zoomfactor_all, "1", Qt::Key_Up, "1.25",
       "Scale Ratio =  1.25  is selected for all dimensions!\n"},
      {"factor up at 4", scale_bar->zoomfactor_all, "4", Qt::Key_Up, "4",
       "Scale Ratio =  4.0  is selected for all dimensions!\n"},
      {"factor down at 0.25", scale_bar->zoomfactor_all, "0.25", Qt::Key_Down, "0.25",
       "Scale Ratio =  0.25  is selected for all dimensions!\n"},
  };
  expect_arrow_steps(cases);
  expect_step_count_arrows(scale_bar->spinbox_steps);
  expect_step_count_arrows(translate_bar->spinbox_steps);
}

TEST_F(ObjectBars, typing_prints_nothing) {
  const std::vector<QWidget*> inputs{scale_bar->zoomfactor_all, scale_bar->spinbox_steps,
                                     translate_bar->translation_box, translate_bar->spinbox_steps};
  for (QWidget* input : inputs) {
    input->setFocus();
    // The typed text need not be a valid number; nothing is reported while it is being entered,
    // not even for a trailing comma.
    const console_output output = capture([&] { QTest::keyClicks(input, "7,"); });
    EXPECT_EQ(output.out, "");
  }
}

TEST_F(ObjectBars, scale_with_the_first_values_redraws_4_times_and_keeps_the_object) {
  load_vertex({1, 2, 3, 1});
  unsigned redraws = 0;
  const console_output output = counting_redraws([&] { click(scale_bar->button_scale); }, redraws);
  EXPECT_EQ(output.out, mode_0_message_1);
  EXPECT_EQ(output.err, "");
  expect_near(vertex(), {1, 2, 3, 1});
  // The factor is 1, so the vertex stays put, yet each of the 4 default steps still redraws.
  EXPECT_EQ(redraws, 4u);
}

TEST_F(ObjectBars, scale_uses_the_factors_of_the_current_mode) {
  struct scale_case {
    const char* name;
    int mode;
    QString factor_text, steps;
    hpoint expected;
    unsigned redraws;
  };
  // The factor is the total over all steps, not the factor of one step: 2 in 2 steps takes x from
  // 1 to 2, where doubling twice would give 4. Per axis, [2,0.5,1] turns (1,2,3) into (2,1,3).
  const scale_case cases[] = {
      {"per-axis factors", 1, "[2,0.5,1]", "4", {2, 1, 3, 1}, 4},
      {"per-axis without brackets, blanks around", 1, " 2 , 2 ,2", "1", {2, 4, 6, 1}, 1},
      {"uniform factor from the list", 0, "2", "2", {2, 4, 6, 1}, 2},
      {"uniform factor typed outside the list", 0, "5", "3", {5, 10, 15, 1}, 3},
      {"steps typed beyond the range", 0, "0.5", "12", {0.5, 1, 1.5, 1}, 12},
  };
  for (const scale_case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned redraws = 0;
    const console_output output = press_scale(c.mode, c.factor_text, c.steps, redraws);
    EXPECT_EQ(output.err, "");
    // Compared with a tolerance, since reaching the target in several steps can leave rounding
    // errors.
    expect_near(vertex(), c.expected);
    EXPECT_EQ(redraws, c.redraws);
  }
}

TEST_F(ObjectBars, scale_fails_on_bad_input_before_the_object_changes) {
  struct failure_case {
    const char* name;
    int mode;
    QString factor_text, steps;
    std::string message;  // printed before the failure
  };
  // Mode 1 echoes the entry as typed, so even an unreadable field appears in the message.
  const auto mode_1 = [&](const std::string& text) {
    return "Scale Ratio =  " + text + "  is selected!\n";
  };
  // In mode 0 the message shows the parsed number, 2 as 2.0, so a factor that cannot be read fails
  // before anything is printed. In mode 1 the raw text is printed first and the failure follows.
  const failure_case cases[] = {
      {"two fields", 1, "[2,2]", "4", mode_1("[2,2]")},
      {"four fields", 1, "[2,2,2,2]", "4", mode_1("[2,2,2,2]")},
      {"unreadable field", 1, "[2,two,2]", "4", mode_1("[2,two,2]")},
      {"factor 0", 1, "[0,1,1]", "4", mode_1("[0,1,1]")},
      {"negative factor", 1, "[1,1,-2]", "4", mode_1("[1,1,-2]")},
      {"zero steps in mode 1", 1, "[2,2,2]", "0", mode_1("[2,2,2]")},
      {"fractional steps", 0, "2", "2.5", "Scale Ratio =  2.0  is selected for all dimensions!\n"},
      {"zero steps in mode 0", 0, "2", "0",
       "Scale Ratio =  2.0  is selected for all dimensions!\n"},
      {"uniform factor 0 typed", 0, "0", "4",
       "Scale Ratio =  0.0  is selected for all dimensions!\n"},
      {"unreadable uniform factor prints nothing", 0, "big", "4", ""},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned redraws = 0;
    const console_output output = press_scale(c.mode, c.factor_text, c.steps, redraws);
    EXPECT_EQ(output.out, c.message);
    EXPECT_NE(output.err, "");
    // Exact equality, because a rejected press must not have touched the vertex at all; a scaling
    // that was undone could differ by rounding.
    EXPECT_EQ(vertex(), (hpoint{1, 2, 3, 1}));
    EXPECT_EQ(redraws, 0u);
    // A failed press leaves the mode as it was, with the same control enabled.
    EXPECT_EQ(scale_bar->zoomfactor_xyz->isEnabled(), c.mode == 1);
    EXPECT_EQ(scale_bar->zoomfactor_all->isEnabled(), c.mode == 0);
  }
}

TEST_F(ObjectBars, translate_with_the_first_values_moves_by_10_in_4_steps) {
  load_vertex({1, 0, 0, 1});
  unsigned redraws = 0;
  const console_output output =
      counting_redraws([&] { click(translate_bar->button_translate); }, redraws);
  EXPECT_EQ(output.out, "Translation Ratio =  [10,10,10]  is selected!\n");
  EXPECT_EQ(output.err, "");
  // The offset is the total for the press: x goes from 1 to 11 over 4 steps, not by 10 in each.
  expect_near(vertex(), {11, 10, 10, 1});
  EXPECT_EQ(redraws, 4u);
  // The fields are kept as text, not as numbers.
  EXPECT_EQ(translate_bar->translation_values, (std::vector<std::string>{"10", "10", "10"}));
}

TEST_F(ObjectBars, translate_without_a_scene_prints_and_changes_nothing) {
  // No vertex is loaded here, so the world has no objects. The 4 default steps then cause neither
  // a redraw nor an error.
  unsigned redraws = 0;
  const console_output output =
      counting_redraws([&] { click(translate_bar->button_translate); }, redraws);
  EXPECT_EQ(output.out, "Translation Ratio =  [10,10,10]  is selected!\n");
  EXPECT_EQ(output.err, "");
  EXPECT_TRUE(world.objects.empty());
  EXPECT_EQ(redraws, 0u);
}

// Every press prints the entry first; a bad entry or step count then fails before the object
// changes, and a negative step count of any size moves nothing and reports nothing.
TEST_F(ObjectBars, translate_reads_the_entry_and_the_typed_steps) {
  struct translate_case {
    const char* name;
    QString entry, steps;
    hpoint expected;
    unsigned redraws;
    bool fails = false;
  };
  const hpoint start{1, 0, 0, 1};
  // Offsets add to the start (1,0,0): -1, +2.5 and 3e1 give (0,2.5,30). The count -3000000000 does
  // not fit in 32 bits; cut down to them it would wrap to 1294967296, a huge positive number of
  // steps.
  const translate_case cases[] = {
      {"no brackets", "1,2,3", "4", {2, 2, 3, 1}, 4},
      {"blanks and signs", "[ -1 , +2.5 ,3e1 ]", "1", {0, 2.5, 30, 1}, 1},
      {"steps typed beyond the range", "[12,0,0]", "12", {13, 0, 0, 1}, 12},
      {"steps with blanks and a sign", "[1,1,1]", " +2 ", {2, 1, 1, 1}, 2},
      {"negative steps beyond 32 bits", "[1,1,1]", "-3000000000", start, 0},
      {"four fields", "[1,2,3,4]", "4", start, 0, true},
      {"two fields", "[1,2]", "4", start, 0, true},
      {"empty entry", "", "4", start, 0, true},
      {"unreadable field", "[1,x,3]", "4", start, 0, true},
      {"zero steps", "[1,2,3]", "0", start, 0, true},
      {"fractional steps", "[1,2,3]", "2.5", start, 0, true},
      {"no steps", "[1,2,3]", "", start, 0, true},
  };
  for (const translate_case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned redraws = 0;
    const console_output output = press_translate(c.entry, c.steps, redraws);
    EXPECT_EQ(output.out, "Translation Ratio =  " + c.entry.toStdString() + "  is selected!\n");
    EXPECT_EQ(output.err.empty(), !c.fails) << output.err;
    if (c.fails) {
      EXPECT_EQ(vertex(), start);  // untouched, not merely close
    }
    // Runs for failing rows as well, whose expected vertex is the start and whose redraw count is
    // 0.
    expect_near(vertex(), c.expected);
    EXPECT_EQ(redraws, c.redraws);
  }
}

}  // namespace

/*
 * Sets up the rotate bar by clicks and texts, presses Rotate and compares the position of a single
 * vertex with the expected one. The bar reads its fields when the button is pressed: the degree
 * and step count in every mode, the points A and B only in line mode. Input it cannot use is
 * reported on standard error before the vertex moves or the canvas is redrawn. Redraws are counted
 * as the difference in the canvas's flush_count() around a press, so what the setup draws does not
 * matter.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <numbers>

#include "bar_test_support.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

class rotate_bar : public testing::Test {
 protected:
  // The layout is installed on master first, because the bar places its frame in the layout it
  // finds there.
  rotate_bar() {
    new QVBoxLayout(&master);
    bar = new cl_rotate_frame(&master, world);
    master.show();
  }

  // Adds an object of one vertex and no faces directly to the world, without a file. vertex()
  // reads the first object, so a test that loops has to call del_objects() before loading the
  // next.
  void load_vertex(double x, double y, double z) {
    world.objects.push_back(
        std::make_unique<cl_object_3D>(vertex_matrix{{hpoint{x, y, z, 1}}}, face_list{}));
  }
  // The leading :: is required: inside the class the bare name would find this member, which takes
  // no arguments.
  void add_camera() { ::add_camera(world, canvas); }
  // Returns a copy, which stays valid after the object is deleted.
  hpoint vertex() const { return world.objects.front()->vertices().columns.front(); }
  void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  console_output press_rotate() {
    return capture([this] { click(bar->button_rotate); });
  }

  // Members are destroyed in reverse, so master goes before world and world before canvas; neither
  // loses what it was given while it still exists.
  canvas_model canvas;
  cl_world world;
  QWidget master;
  cl_rotate_frame* bar;
};

using RotateBar = rotate_bar;

// Each string gives a widget's kind, its text and, for the points, that it is disabled, since the
// bar starts with the z axis and not with the line.
TEST_F(RotateBar, builds_its_row_with_the_first_values) {
  const std::vector<std::string> expected{"label:Rotation Axis:",
                                          "radio:X",
                                          "radio:Y",
                                          "radio:Z",
                                          "radio:Line AB",
                                          "label:A:",
                                          "entry:[0.0,0.0,0.0]:disabled",
                                          "label:B:",
                                          "entry:[1.0,1.0,1.0]:disabled",
                                          "label:Degree:",
                                          "spin:90",
                                          "label:Steps:",
                                          "spin:5",
                                          "button:Rotate"};
  EXPECT_EQ(describe_row(bar->frame), expected);
  EXPECT_TRUE(bar->radio_z->isChecked());
  EXPECT_FALSE(bar->radio_x->isChecked() || bar->radio_y->isChecked() ||
               bar->radio_line->isChecked());
  EXPECT_EQ(bar->var_rotation_axis, "z");
  EXPECT_EQ(bar->button_rotate->palette().color(QPalette::ButtonText), QColor(Qt::blue));
  auto* column = static_cast<QVBoxLayout*>(master.layout());
  ASSERT_EQ(column->indexOf(bar->frame), 0);
  EXPECT_EQ(column->itemAt(0)->alignment(), Qt::AlignHCenter);
}

// Z and Line AB are each clicked twice in a row to show that choosing the selected axis again
// still prints. The text put into A beforehand must survive being disabled and enabled.
TEST_F(RotateBar, every_axis_click_prints_and_sets_the_entries) {
  bar->Point_A->setText("[2,3,4]");
  struct click_case {
    QRadioButton* button;
    std::string value;
  };
  const click_case clicks[] = {{bar->radio_line, "line"}, {bar->radio_x, "x"},
                               {bar->radio_z, "z"},       {bar->radio_z, "z"},
                               {bar->radio_y, "y"},       {bar->radio_line, "line"},
                               {bar->radio_line, "line"}};
  for (const click_case& c : clicks) {
    SCOPED_TRACE(c.value);
    const console_output output = capture([&] { click(c.button); });
    EXPECT_EQ(output.out, "Rotation Axis " + c.value + " is selected!\n");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(bar->var_rotation_axis, c.value);
    EXPECT_TRUE(c.button->isChecked());
    EXPECT_EQ(bar->Point_A->isEnabled(), c.value == "line");
    EXPECT_EQ(bar->Point_B->isEnabled(), c.value == "line");
    EXPECT_EQ(bar->var_A(), "[2,3,4]");
    EXPECT_EQ(bar->var_B(), "[1.0,1.0,1.0]");
  }
}

TEST_F(RotateBar, spin_box_arrows_print_the_value_now_shown) {
  // Each row gives a box, its starting text, the key, the text afterwards and the output. A degree
  // arrow moves by 10; at 0 and 350 the value neither wraps nor moves, yet the message is printed
  // all the same.
  const spin_arrow_case cases[] = {
      {"degree up", bar->spinbox_degree, "90", Qt::Key_Up, "100", "Degree  100  is selected!\n"},
      {"degree down", bar->spinbox_degree, "90", Qt::Key_Down, "80", "Degree  80  is selected!\n"},
      {"degree up at 350", bar->spinbox_degree, "350", Qt::Key_Up, "350",
       "Degree  350  is selected!\n"},
      {"degree down at 0", bar->spinbox_degree, "0", Qt::Key_Down, "0",
       "Degree  0  is selected!\n"},
  };
  expect_arrow_steps(cases);
  expect_step_count_arrows(bar->spinbox_steps);
}

TEST_F(RotateBar, typing_into_a_spin_box_prints_nothing) {
  for (list_spin_box* box : {bar->spinbox_degree, bar->spinbox_steps}) {
    box->setFocus();
    // With everything selected, the typed text replaces the old value instead of being added to
    // it.
    box->selectAll();
    const console_output output = capture([&] { QTest::keyClicks(box, "45.5"); });
    EXPECT_EQ(box->text(), "45.5");
    EXPECT_EQ(output.out, "");
  }
}

// A quarter turn about z takes (1, 0, 0) to (0, 1, 0). The single camera makes one flush for each
// step, hence 5.
TEST_F(RotateBar, initial_settings_turn_90_degrees_about_z_in_5_redrawn_steps) {
  load_vertex(1, 0, 0);
  add_camera();
  const auto flushes = canvas.flush_count();
  const console_output output = press_rotate();
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, "");
  expect_near(vertex(), {0, 1, 0, 1});
  EXPECT_EQ(canvas.flush_count() - flushes, 5u);
}

// A typed step count of any size reads; a negative one takes no step and reports nothing.
TEST_F(RotateBar, negative_step_counts_of_any_size_rotate_nothing) {
  load_vertex(1, 0, 0);
  add_camera();
  // The second value is below the range of a 32-bit integer and the third below that of a 64-bit
  // one; both must still count as negative and not as unreadable.
  for (const char* steps : {"-1", " -3000000000 ", "-99999999999999999999"}) {
    SCOPED_TRACE(steps);
    bar->spinbox_steps->set_text(steps);
    const auto flushes = canvas.flush_count();
    const console_output output = press_rotate();
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    // Exact equality is right here, since a vertex that was never multiplied carries no rounding.
    EXPECT_EQ(vertex(), (hpoint{1, 0, 0, 1}));
    EXPECT_EQ(canvas.flush_count(), flushes);
  }
}

// The camera is there so that a redraw would be counted if one happened.
TEST_F(RotateBar, without_a_scene_rotate_changes_and_redraws_nothing) {
  add_camera();
  const auto flushes = canvas.flush_count();
  const console_output output = press_rotate();
  EXPECT_EQ(output.err, "");
  EXPECT_TRUE(world.objects.empty());
  EXPECT_EQ(canvas.flush_count(), flushes);
}

TEST_F(RotateBar, axis_rotations_use_the_typed_texts) {
  const double a = 45.5 * std::numbers::pi / 180;
  struct axis_case {
    const char* name;
    QRadioButton* axis;
    QString degree, steps;
    hpoint start, expected;
    unsigned redraws;
  };
  // The texts need not be values the arrows could reach: 45.5 lies between two entries and 12
  // steps are all taken. For 45.5 degrees the vertex ends near (0.701, 0.713, 0). The signs follow
  // the right-hand rule, so about y the point (0, 0, 1) goes to (1, 0, 0).
  const axis_case cases[] = {
      {"degree outside the list",
       bar->radio_z,
       "45.5",
       "5",
       {1, 0, 0, 1},
       {std::cos(a), std::sin(a), 0, 1},
       5},
      {"steps beyond the range", bar->radio_z, "90", "12", {1, 0, 0, 1}, {0, 1, 0, 1}, 12},
      {"signs and blanks", bar->radio_z, " -90 ", " +3 ", {1, 0, 0, 1}, {0, -1, 0, 1}, 3},
      {"about x", bar->radio_x, "90", "1", {0, 1, 0, 1}, {0, 0, 1, 1}, 1},
      {"about y", bar->radio_y, "90", "2", {0, 0, 1, 1}, {1, 0, 0, 1}, 2},
  };
  add_camera();
  for (const axis_case& c : cases) {
    SCOPED_TRACE(c.name);
    world.del_objects();
    load_vertex(c.start.x, c.start.y, c.start.z);
    // Captured only to keep the axis message out of the test's own output.
    capture([&] { click(c.axis); });
    bar->spinbox_degree->set_text(c.degree);
    bar->spinbox_steps->set_text(c.steps);
    const auto flushes = canvas.flush_count();
    const console_output output = press_rotate();
    EXPECT_EQ(output.err, "");
    expect_near(vertex(), c.expected);
    EXPECT_EQ(canvas.flush_count() - flushes, c.redraws);
  }
}

TEST_F(RotateBar, line_mode_reads_the_first_three_fields_of_A_and_B) {
  struct line_case {
    const char* name;
    QString A, B;
    hpoint start, expected;
  };
  // In the first row the line passes through (1, 0, 0) along z. The vertex (2, 0, 0) lies (1, 0,
  // 0) from it, a quarter turn makes that (0, 1, 0), and adding A back gives (1, 1, 0). With B at
  // (0, 0, -1) the direction is reversed, so (1, 0, 0) goes to (0, -1, 0).
  const line_case cases[] = {
      {"line through A parallel to z", "[1,0,0]", "[1,0,1]", {2, 0, 0, 1}, {1, 1, 0, 1}},
      {"fourth field of A ignored", "[0,0,0,5]", "[0,0,1]", {1, 0, 0, 1}, {0, 1, 0, 1}},
      {"fourth field of B ignored, even unreadable",
       "[0,0,0]",
       "[0,0,-1,x]",
       {1, 0, 0, 1},
       {0, -1, 0, 1}},
      {"no brackets and doubled brackets", "1,0,0", "[[1,0,1]]", {2, 0, 0, 1}, {1, 1, 0, 1}},
      {"blanks around fields", "[ 1 , 0 , 0 ]", "[1, 0, 1]", {2, 0, 0, 1}, {1, 1, 0, 1}},
  };
  // One click serves all the rows, as nothing in the loop changes the axis; degree and steps keep
  // their first values of 90 and 5.
  capture([&] { click(bar->radio_line); });
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    world.del_objects();
    load_vertex(c.start.x, c.start.y, c.start.z);
    bar->Point_A->setText(c.A);
    bar->Point_B->setText(c.B);
    const console_output output = press_rotate();
    EXPECT_EQ(output.err, "");
    expect_near(vertex(), c.expected);
  }
}

// The points are not parsed at all while an axis is selected. No camera is added either, so the
// rotation does not depend on one.
TEST_F(RotateBar, axis_mode_ignores_unreadable_points) {
  load_vertex(1, 0, 0);
  bar->Point_A->setText("garbage");
  bar->Point_B->setText("[1]");
  const console_output output = press_rotate();
  EXPECT_EQ(output.err, "");
  expect_near(vertex(), {0, 1, 0, 1});
}

TEST_F(RotateBar, bad_input_fails_before_the_object_changes) {
  struct failure_case {
    const char* name;
    std::function<void()> set_up;
    // An empty string is found in every report, so such a row checks only that something was
    // reported.
    std::string reported;  // a part of the error report
  };
  const auto line_mode = [this](QString A, QString B) {
    capture([&] { click(bar->radio_line); });
    bar->Point_A->setText(A);
    bar->Point_B->setText(B);
  };
  // Each row spoils one part of an otherwise good setting. Zero steps is an error, unlike a
  // negative count, which quietly does nothing. Where both points are too short the report names
  // A, which fixes the order of reading.
  const failure_case cases[] = {
      {"unreadable degree", [this] { bar->spinbox_degree->set_text("ninety"); }, "ninety"},
      {"empty degree", [this] { bar->spinbox_degree->set_text(""); }, ""},
      {"fractional steps", [this] { bar->spinbox_steps->set_text("2.5"); }, "2.5"},
      {"unreadable steps", [this] { bar->spinbox_steps->set_text("five"); }, "five"},
      {"zero steps", [this] { bar->spinbox_steps->set_text("0"); }, ""},
      {"A with two fields", [&] { line_mode("[0,0]", "[1,1,1]"); },
       "point A needs 3 numbers, found 2\n"},
      {"B with two fields", [&] { line_mode("[0,0,0]", "[1,1]"); },
       "point B needs 3 numbers, found 2\n"},
      {"A is read before B", [&] { line_mode("[0]", "[1]"); }, "point A needs 3 numbers, found 1"},
      {"unreadable field of A", [&] { line_mode("[0,zero,0]", "[1,1,1]"); }, "zero"},
      {"zero steps in line mode",
       [&] {
         line_mode("[0,0,0]", "[1,1,1]");
         bar->spinbox_steps->set_text("0");
       },
       ""},
  };
  add_camera();
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    world.del_objects();
    load_vertex(1, 2, 3);
    // Axis, degree and steps are put back to good values before set_up() spoils one, because the
    // previous row's bad text is still in the bar.
    capture([&] { click(bar->radio_z); });
    bar->spinbox_degree->set_text("90");
    bar->spinbox_steps->set_text("5");
    c.set_up();
    const auto flushes = canvas.flush_count();
    const console_output output = press_rotate();
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err, "");
    EXPECT_NE(output.err.find(c.reported), std::string::npos) << output.err;
    // The exact comparison would catch even a single step taken before the failure.
    EXPECT_EQ(vertex(), (hpoint{1, 2, 3, 1}));
    EXPECT_EQ(canvas.flush_count(), flushes);
  }
}

}  // namespace

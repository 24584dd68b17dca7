/*
 * Drives the Fly Camera bar with simulated clicks and keys and checks the dialogs it opens, the
 * cameras they move and the console output. Most tests share a fixture: cameras are added to the
 * world first, a press of the bar's button then builds a dialog from them, and Fly reads that
 * dialog's entries. A successful flight moves one camera and trades the two VRP entries, so the
 * state left by one flight is the start of the next. The last tests check where a dialog is
 * placed, first as plain arithmetic on rectangles and then in a shown window.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "bar_test_support.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

class fly_bar : public testing::Test {
 protected:
  // The layout is installed before the bar is built, because the bar puts its frame into the
  // parent's layout.
  fly_bar() {
    new QVBoxLayout(&master);
    bar = new cl_fly_frame(&master, world);
    master.show();
  }

  // Hides the shared helper of the same name, so the call needs the leading :: to reach the
  // helper; an unqualified call would find only this two-parameter member and not compile.
  void add_camera(const std::string& name, point vrp) { ::add_camera(world, canvas, name, vrp); }
  // The click is handled before mouseClick returns, so top already points to the new dialog. A
  // later call moves top on, so a test that needs an earlier dialog must keep the returned
  // pointer.
  cl_fly_dialog* open_dialog() {
    click(bar->button);
    return bar->top;
  }
  point vrp(int camera) const { return world.cameras[camera]->vrp; }
  // Presses Fly and counts the camera renderings it caused.
  console_output press_fly(cl_fly_dialog* dialog, unsigned& renderings) {
    // The canvas's count runs on from earlier work, so only the difference belongs to this press.
    // The result replaces what renderings held; it does not add to it.
    const auto flushes = canvas.flush_count();
    console_output output = capture([&] { click(dialog->fly_button); });
    renderings = static_cast<unsigned>(canvas.flush_count() - flushes);
    return output;
  }
  // Chooses a selector entry as the keyboard does, which shows it and then runs its handler.
  static void choose(cl_fly_dialog* dialog, int index) {
    // At most one of the two loops runs, and each key moves one entry, so going from 2 to 0 also
    // selects 1 on the way. If the entry is already current, no key is sent and no handler runs.
    // The index must exist in the selector, or the loop never ends.
    while (dialog->camera_selector->currentIndex() < index)
      QTest::keyClick(dialog->camera_selector, Qt::Key_Down);
    while (dialog->camera_selector->currentIndex() > index)
      QTest::keyClick(dialog->camera_selector, Qt::Key_Up);
  }

  // Members are destroyed in reverse order: the window with its dialogs goes first, then the world
  // they refer to, then the canvas its cameras were added with. Keep this order when adding
  // members.
  canvas_model canvas;
  cl_world world;
  QWidget master;
  cl_fly_frame* bar;
};

using FlyBar = fly_bar;

TEST_F(FlyBar, builds_one_blue_button_and_no_dialog) {
  EXPECT_EQ(describe_row(bar->frame), std::vector<std::string>{"button:Fly Camera..."});
  EXPECT_EQ(bar->button->palette().color(QPalette::ButtonText), QColor(Qt::blue));
  EXPECT_EQ(static_cast<QVBoxLayout*>(master.layout())->indexOf(bar->frame), 0);
  EXPECT_TRUE(bar->top.isNull());
}

TEST_F(FlyBar, each_press_opens_a_further_non_modal_dialog_with_the_first_values) {
  add_camera("front", {0, 0, 0});
  add_camera("side", {0, 0, 5});
  cl_fly_dialog* first = open_dialog();
  cl_fly_dialog* second = open_dialog();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The bar remembers only the newest dialog; the first stays open without it.
  EXPECT_EQ(bar->top, second);
  for (cl_fly_dialog* dialog : {first, second}) {
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Select Camera");
    EXPECT_EQ(dialog->parentWidget(), &master);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
  }
  const std::vector<std::string> expected{"label:Select Camera to Fly:",
                                          "combo:front",
                                          "label:Current VRP([x,y,z]):",
                                          "entry:[0,0,0]",
                                          "label:VRP 2([x,y,z]):",
                                          "entry:[1,1,1]",
                                          "label:Steps",
                                          "spin:10",
                                          "button:Fly"};
  EXPECT_EQ(describe_row(second), expected);
  EXPECT_EQ(second->cameras_name, (std::vector<std::string>{"front", "side"}));
  EXPECT_EQ(second->camera_selector->count(), 2);
  EXPECT_EQ(second->camera_var(), "front");
  EXPECT_EQ(second->camera_number_to_fly, 0);
  EXPECT_EQ(second->fly_button->palette().color(QPalette::ButtonText), QColor(Qt::blue));
  EXPECT_GE(second->fly_button->minimumWidth(),
            second->fly_button->fontMetrics().horizontalAdvance("0000000000"));
}

// The camera starts at 5,5,5 but the entry says [0,0,0], and the flight follows the entry.
// Afterwards the current entry holds the end point written without brackets, while the destination
// takes over the old current text unchanged. That is why [0,0,0] keeps its brackets after the
// first flight and 1,1,1 has none after the second.
TEST_F(FlyBar, flights_go_back_and_forth_as_the_entries_trade_places) {
  add_camera("front", {5, 5, 5});
  add_camera("side", {0, 0, 5});
  cl_fly_dialog* dialog = open_dialog();
  struct flight {
    point end;
    std::string current_after, destination_after;
  };
  const flight flights[] = {{{1, 1, 1}, "1,1,1", "[0,0,0]"},
                            {{0, 0, 0}, "0,0,0", "1,1,1"},
                            {{1, 1, 1}, "1,1,1", "0,0,0"}};
  for (const flight& f : flights) {
    SCOPED_TRACE(f.current_after);
    unsigned renderings = 0;
    const console_output output = press_fly(dialog, renderings);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    // The flown camera is compared within rounding, since its position is computed; the other
    // camera must not be touched at all, so it is compared exactly.
    expect_near(vrp(0), f.end);
    EXPECT_EQ(vrp(1), (point{0, 0, 5}));
    EXPECT_EQ(renderings, 11u * 2u);  // 11 positions, both cameras each time
    EXPECT_EQ(dialog->fly_1(), f.current_after);
    EXPECT_EQ(dialog->fly_2(), f.destination_after);
  }
}

TEST_F(FlyBar, typed_steps_beyond_the_range_are_used) {
  add_camera("front", {0, 0, 0});
  cl_fly_dialog* dialog = open_dialog();
  dialog->spinbox_steps->set_text(" 12 ");
  unsigned renderings = 0;
  const console_output output = press_fly(dialog, renderings);
  EXPECT_EQ(output.err, "");
  // 12 steps make 13 positions, both ends included, with a single camera to draw. The arrows stop
  // at 10, but typed text may go beyond that, and the spaces around it do no harm.
  EXPECT_EQ(renderings, 13u);
  expect_near(vrp(0), {1, 1, 1});
}

TEST_F(FlyBar, choosing_a_camera_shows_its_vrp_and_flies_it_from_there) {
  add_camera("front", {0, 0, 0});
  add_camera("side", {0, 0, 5});
  add_camera("top", {0.1, -2, 1e-05});
  cl_fly_dialog* dialog = open_dialog();
  struct choice {
    int index;
    std::string shown, vrp_text;
  };
  // Each index differs from the one before, so every case sends at least one key. The last case
  // leaves "side" chosen for the flight below.
  const choice choices[] = {{1, "side", "[0.0,0.0,5.0]"},
                            {2, "top", "[0.1,-2.0,1e-05]"},
                            {0, "front", "[0.0,0.0,0.0]"},
                            {1, "side", "[0.0,0.0,5.0]"}};
  for (const choice& c : choices) {
    SCOPED_TRACE(c.shown);
    // Makes sure the text checked afterwards was written by the selection and not left from the
    // previous case.
    dialog->fly_1_box->setText("typed over");
    const console_output output = capture([&] { choose(dialog, c.index); });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(dialog->camera_var(), c.shown);
    EXPECT_EQ(dialog->camera_number_to_fly, c.index);
    EXPECT_EQ(dialog->fly_1(), c.vrp_text);
  }
  dialog->fly_2_box->setText("[0,0,7]");
  dialog->spinbox_steps->set_text("2");
  unsigned renderings = 0;
  press_fly(dialog, renderings);
  expect_near(vrp(1), {0, 0, 7});
  EXPECT_EQ(vrp(0), (point{0, 0, 0}));
  EXPECT_EQ(dialog->fly_2(), "[0.0,0.0,5.0]");
  EXPECT_EQ(dialog->fly_1(), "0,0,7");
}

TEST_F(FlyBar, a_repeated_name_selects_the_first_camera_of_that_name) {
  add_camera("front", {0, 0, 1});
  add_camera("side", {0, 0, 2});
  add_camera("front", {0, 0, 3});
  cl_fly_dialog* dialog = open_dialog();
  struct choice {
    int entry, camera;
    std::string vrp_text;
  };
  // Entry 2 reads "front", and the camera is looked up by name, so it yields camera 0 at 0,0,1
  // rather than camera 2 at 0,0,3. The selector itself still stays on entry 2.
  const choice choices[] = {
      {2, 0, "[0.0,0.0,1.0]"}, {1, 1, "[0.0,0.0,2.0]"}, {2, 0, "[0.0,0.0,1.0]"}};
  for (const choice& c : choices) {
    SCOPED_TRACE(c.entry);
    choose(dialog, c.entry);
    EXPECT_EQ(dialog->camera_selector->currentIndex(), c.entry);
    EXPECT_EQ(dialog->camera_number_to_fly, c.camera);
    EXPECT_EQ(dialog->fly_1(), c.vrp_text);
  }
  unsigned renderings = 0;
  press_fly(dialog, renderings);
  expect_near(vrp(0), {1, 1, 1});
  EXPECT_EQ(vrp(2), (point{0, 0, 3}));
}

TEST_F(FlyBar, bad_input_fails_before_the_camera_moves_and_keeps_both_entries) {
  // The position 0,0,9 matches neither entry in any case, so even a move to the start of the
  // flight would show.
  add_camera("front", {0, 0, 9});
  cl_fly_dialog* dialog = open_dialog();
  struct failure_case {
    const char* name;
    QString current, destination, steps;
    std::string reported;  // a part of the error report
  };
  // In "current read first" both entries are too short and the report must name the current VRP,
  // which fixes the order in which they are read.
  const failure_case cases[] = {
      {"destination with four fields", "[0,0,0]", "[1,1,1,1]", "10", "VRP 2"},
      {"destination with two fields", "[0,0,0]", "[1,1]", "10", "VRP 2 needs 3 numbers, found 2"},
      {"empty destination", "[0,0,0]", "", "10", "VRP 2"},
      {"current with four fields", "[0,0,0,0]", "[1,1,1]", "10", "current VRP"},
      {"current read first", "[0,0]", "[1,1]", "10", "current VRP"},
      {"unreadable current field", "[0,zero,0]", "[1,1,1]", "10", "zero"},
      {"unreadable destination field", "[0,0,0]", "[1,1,one]", "10", "one"},
      {"zero steps", "[0,0,0]", "[1,1,1]", "0", ""},
      {"fractional steps", "[0,0,0]", "[1,1,1]", "2.5", "2.5"},
      {"no steps", "[0,0,0]", "[1,1,1]", "", ""},
  };
  // One dialog serves all cases, so each case sets all three fields again.
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->fly_1_box->setText(c.current);
    dialog->fly_2_box->setText(c.destination);
    dialog->spinbox_steps->set_text(c.steps);
    unsigned renderings = 0;
    const console_output output = press_fly(dialog, renderings);
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err, "");
    EXPECT_NE(output.err.find(c.reported), std::string::npos) << output.err;
    EXPECT_EQ(vrp(0), (point{0, 0, 9}));
    EXPECT_EQ(renderings, 0u);
    // The entries trade places only after a flight that succeeds; here they must still hold the
    // text as typed.
    EXPECT_EQ(dialog->fly_1(), c.current.toStdString());
    EXPECT_EQ(dialog->fly_2(), c.destination.toStdString());
  }
}

TEST_F(FlyBar, step_arrows_print_the_value_now_shown) {
  add_camera("front", {0, 0, 0});
  cl_fly_dialog* dialog = open_dialog();
  struct arrow_case {
    Qt::Key key;
    QString shown;
    std::string message;
  };
  // The cases depend on their order, as nothing resets the box between them: from 10 down to 9, up
  // to 10, then up again at the limit, where the value stays but the message is still printed.
  const arrow_case cases[] = {{Qt::Key_Down, "9", "Step size  9  is selected!\n"},
                              {Qt::Key_Up, "10", "Step size  10  is selected!\n"},
                              {Qt::Key_Up, "10", "Step size  10  is selected!\n"}};
  for (const arrow_case& c : cases) {
    SCOPED_TRACE(c.message);
    const console_output output = capture([&] { QTest::keyClick(dialog->spinbox_steps, c.key); });
    EXPECT_EQ(dialog->spinbox_steps->text(), c.shown);
    EXPECT_EQ(output.out, c.message);
  }
}

TEST_F(FlyBar, without_a_camera_the_selector_asks_for_a_file_and_fly_fails) {
  cl_fly_dialog* dialog = open_dialog();
  // The selector has no entries here; the request to load a file is only the text it shows, so the
  // camera number stays unset.
  EXPECT_EQ(dialog->camera_var(), "load file first!");
  EXPECT_EQ(dialog->camera_selector->count(), 0);
  EXPECT_TRUE(dialog->cameras_name.empty());
  EXPECT_FALSE(dialog->camera_number_to_fly.has_value());
  for (const QString steps : {"10", "0"}) {
    SCOPED_TRACE(steps.toStdString());
    dialog->spinbox_steps->set_text(steps);
    unsigned renderings = 0;
    const console_output output = press_fly(dialog, renderings);
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err, "");
    EXPECT_EQ(dialog->fly_1(), "[0,0,0]");
    EXPECT_EQ(dialog->fly_2(), "[1,1,1]");
  }
  const console_output output =
      capture([&] { QTest::keyClick(dialog->camera_selector, Qt::Key_Down); });
  EXPECT_EQ(output.err, "");
  EXPECT_EQ(dialog->camera_var(), "load file first!");
}

TEST_F(FlyBar, an_older_open_dialog_acts_on_its_own_choice_and_entries) {
  add_camera("front", {0, 0, 0});
  add_camera("side", {0, 0, 5});
  // QPointer turns null when its dialog is destroyed, which lets the end of this test see the
  // deletion without touching freed memory.
  QPointer<cl_fly_dialog> older = open_dialog();
  choose(older, 1);
  older->fly_2_box->setText("[2,2,2]");
  QPointer<cl_fly_dialog> newest = open_dialog();
  // A new dialog starts at the first camera, whatever an older one has chosen.
  EXPECT_EQ(newest->camera_number_to_fly, 0);

  unsigned renderings = 0;
  press_fly(older, renderings);
  expect_near(vrp(1), {2, 2, 2});
  EXPECT_EQ(vrp(0), (point{0, 0, 0}));
  EXPECT_EQ(older->fly_1(), "2,2,2");
  EXPECT_EQ(newest->fly_1(), "[0,0,0]");
  EXPECT_EQ(newest->fly_2(), "[1,1,1]");

  // Closing the newest dialog frees it; the older one still flies its own camera.
  newest->close();
  // A deferred delete normally waits for the event loop, which does not run here, so the pending
  // deletions are carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(newest.isNull());
  // With the newest dialog gone, top becomes null and does not fall back to the older one.
  EXPECT_TRUE(bar->top.isNull());
  const console_output output = press_fly(older, renderings);
  EXPECT_EQ(output.err, "");
  // The first flight traded the entries, so this one goes from 2,2,2 back to 0,0,5.
  expect_near(vrp(1), {0, 0, 5});
}

TEST(FlyDialog, goes_with_the_main_window) {
  cl_world world;
  // On the heap, so that the test can delete the window while its dialogs are open. The world is
  // declared before it and outlives it.
  auto* main_window = new QWidget;
  new QVBoxLayout(main_window);
  auto* bar = new cl_fly_frame(main_window, world);
  main_window->show();
  click(bar->button);
  click(bar->button);
  const QPointer<cl_fly_dialog> dialog = bar->top;
  ASSERT_FALSE(dialog.isNull());
  // The dialogs are windows of their own but still children of the main window, so deleting it
  // deletes them too.
  EXPECT_EQ(main_window->findChildren<cl_fly_dialog*>().size(), 2);
  delete main_window;
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace

namespace {

// The fly dialog goes right of the main window, else left, else below, else over the canvas
// just below the bars; never over the bars while the screen leaves room.
TEST(FlyDialogPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
  const QRect main(100, 50, 800, 900);  // bars end at y = 200
  const QSize dialog(600, 40);
  struct place_case {
    const char* name;
    QRect screen;
    QPoint expected;
  };
  // The window covers x 100 to 899 and y 50 to 949. Right needs 900 + 600 = 1500 within the
  // screen, left needs 100 - 600 = -500, and below needs 950 + 40 = 990, which fits a height of
  // 1000 but not 960. Over the canvas, y is 200 + 1; on a screen 650 wide x moves back to 650 -
  // 600 = 50, and on one 500 wide it stops at the left edge, 0.
  const place_case cases[] = {
      {"right", QRect(0, 0, 1600, 1000), QPoint(900, 50)},
      {"left", QRect(-600, 0, 1500, 1000), QPoint(-500, 50)},
      {"below", QRect(0, 0, 1000, 1000), QPoint(100, 950)},
      {"over the canvas", QRect(0, 0, 1000, 960), QPoint(100, 201)},
      {"over the canvas, moved onto the screen", QRect(0, 0, 650, 960), QPoint(50, 201)},
      {"wider than the screen", QRect(0, 0, 500, 960), QPoint(0, 201)},
  };
  for (const place_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fly_dialog_position(c.screen, main, 200, dialog), c.expected);
  }
}

// In the window: the dialog opens at the size its contents ask for and hides no bar.
TEST(FlyDialogPlace, OpensAtItsNaturalSizeBelowTheBars) {
  canvas_model canvas;
  cl_world world;
  QWidget master;
  auto* column = new QVBoxLayout(&master);
  auto* other_bar = new QPushButton("other bar", &master);
  column->addWidget(other_bar);
  auto* bar = new cl_fly_frame(&master, world);
  // The stretch of 1 gives this widget the spare height, so the bars stay together at the top.
  column->addWidget(new QWidget(&master), 1);  // the canvas's place
  master.resize(300, 2000);                    // taller than the screen: no room below
  master.show();
  // Positions on the screen are dependable only once the window is really shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&master));
  click(bar->button);
  ASSERT_NE(bar->top, nullptr);
  const QRect dialog = bar->top->frameGeometry();
  EXPECT_EQ(bar->top->size(), bar->top->sizeHint());
  // The cast gives both list elements one type, without which the list's type could not be
  // deduced.
  for (const QWidget* w : {static_cast<QWidget*>(other_bar), bar->frame}) {
    // A widget's own geometry is relative to its parent, so it is mapped to screen coordinates,
    // the ones the dialog's frame rectangle uses.
    const QRect on_screen(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_FALSE(dialog.intersects(on_screen));
  }
}

}  // namespace

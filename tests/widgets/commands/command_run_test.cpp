// Running commands in the window: a long one stops on Escape or Stop after its current step
// and keeps the steps done, input meanwhile runs nothing, a close request asks at once; every
// kind of command is one step that Edit > Undo and Redo take back and do again exactly.
#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "graphic_05/world/history.h"
#include "image_print.h"
#include "tests/core/test_support.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/list_spin_box.h"
#include "widgets_05/kit/status_line.h"

// Found by the test framework beside camera_values, so that a differing camera prints.
static void PrintTo(const camera_values& c, std::ostream* os) {
  *os << "camera '" << c.camera_name << "' (" << c.projection_type << ") vrp "
      << testing::PrintToString(c.vrp) << " vpn " << testing::PrintToString(c.vpn) << " vup "
      << testing::PrintToString(c.vup) << " prp " << testing::PrintToString(c.prp) << " u "
      << testing::PrintToString(c.u_axis()) << " w " << testing::PrintToString(c.w) << " s "
      << testing::PrintToString(c.s);
}

namespace {

const char* corner =
    "v 0 0 0\nv 0.5 0 0.3\nv 0 0.5 -0.2\nv 0.3 0.2 0.5\nf 1 2 3\nf 1 3 4\nf 1 4 2\n";

// One bicubic patch with a resolution record, so r and R change what is loaded.
std::string one_patch() {
  std::string text = "n 2\n";
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      text += "b " + std::to_string(i * 0.2 - 0.3) + " " + std::to_string(j * 0.2 - 0.3) + " " +
              std::to_string((i + j) % 2 * 0.1) + "\n";
  return text;
}

bool same_point(const point& a, const point& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Everything undo must give back, and the canvas as it shows.
struct snapshot {
  bool has_object = false;
  std::vector<hpoint> vertices;
  const hpoint* vertex_buffer = nullptr;  // the object's, which the history shares
  std::vector<std::uint32_t> face_index;
  std::vector<std::uint64_t> face_offset;
  std::uint64_t edges = 0;
  long long increment = 0;
  std::optional<long long> resolution;
  std::vector<camera_values> cameras;
  QImage picture;
};

void expect_same(const snapshot& a, const snapshot& b) {
  EXPECT_EQ(a.has_object, b.has_object);
  EXPECT_EQ(a.vertices, b.vertices);
  EXPECT_EQ(a.face_index, b.face_index);
  EXPECT_EQ(a.face_offset, b.face_offset);
  EXPECT_EQ(a.edges, b.edges);
  EXPECT_EQ(a.increment, b.increment);
  EXPECT_EQ(a.resolution, b.resolution);
  EXPECT_EQ(a.cameras, b.cameras);
  EXPECT_EQ(a.picture, b.picture) << "the canvas differs";
}

struct command_fixture : assembled_window {
  bool quit_answer = false;
  std::function<void()> on_question;

  void SetUp() override {
    dialogs.confirm = [this](QWidget*, const QString&, const QString& question) {
      questions.push_back(question);
      if (on_question) on_question();
      return quit_answer;
    };
    // a perspective camera, so that a change of its PRP shows
    world.camera_file_path =
        write("cameras_05.txt", "c\ni front\nt perspective\np 0 0 3\ns 0.1 0.1 0.9 0.9\n");
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  command_runner& runner() { return *contents->ob_command_runner; }
  canvas_model& canvas() { return contents->ob_canvas_frame->canvas; }
  QWidget* canvas_widget() { return contents->ob_canvas_frame->widget; }
  QAction* undo_action() { return action(contents->edit_menu, undo_text()); }
  QString undo_text() { return contents->edit_menu->actions().at(0)->text().remove('&'); }
  QString redo_text() { return contents->edit_menu->actions().at(1)->text().remove('&'); }
  void trigger_edit(int index) { contents->edit_menu->actions().at(index)->trigger(); }
  std::string status_text() { return contents->ob_status_line->text().toStdString(); }

  void load_file(const std::string& name) {
    capture([&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(name)); });
  }
  snapshot take() {
    snapshot s;
    s.has_object = !world.objects.empty();
    if (s.has_object) {
      s.vertices = world.objects.front()->vertices().columns;
      s.vertex_buffer =
          s.vertices.empty() ? nullptr : world.objects.front()->vertices().columns.data();
      s.face_index = world.objects.front()->faces.index;
      s.face_offset = world.objects.front()->faces.stored_offsets();
    }
    s.edges = world.number_of_edges;
    s.increment = world.resolution_increment;
    s.resolution = world.resolution;
    for (const auto& camera : world.cameras) s.cameras.push_back(camera->values());
    // inside the border, which shows the focus rather than the world
    s.picture = canvas_widget()->grab(canvas_widget()->rect().adjusted(2, 2, -2, -2)).toImage();
    return s;
  }
  // Calls `during(k)` at the canvas flush of each step k (1, 2, ...) of what `run` starts.
  void with_steps(const std::function<void(int)>& during, const std::function<void()>& run) {
    const auto paint = canvas().flush_hook;
    int step = 0;
    canvas().flush_hook = [&](const pixel_rect& changed) {
      paint(changed);
      during(++step);
    };
    capture(run);
    canvas().flush_hook = paint;
  }
  void rotate_about_y(const QString& degrees, const QString& steps) {
    contents->ob_rotate_frame->radio_y->click();
    contents->ob_rotate_frame->spinbox_degree->set_text(degrees);
    contents->ob_rotate_frame->spinbox_steps->set_text(steps);
  }
};

using CommandRun = command_fixture;

// The bars, the fly bar and the commands of the menus that change the world.
std::vector<std::pair<std::string, bool>> command_controls(cl_widgets& c) {
  return {{"file bar", c.ob_loadfile_frame->frame->isEnabled()},
          {"rotate bar", c.ob_rotate_frame->frame->isEnabled()},
          {"scale bar", c.ob_scale_frame->frame->isEnabled()},
          {"translate bar", c.ob_translate_frame->frame->isEnabled()},
          {"fly bar", c.ob_fly_frame->frame->isEnabled()},
          {"Open...", assembled_window::action(c.file_menu, "Open...")->isEnabled()},
          {"Show View Volumes", c.camera_menu_commands.show_view_volumes->isEnabled()},
          {"Hide Hidden Lines", c.hide_hidden_lines->isEnabled()},
          {"Full Screen", c.full_screen->isEnabled()},
          {"Feature Lines", c.feature_line_menu.show->isEnabled()},
          {"Feature Angle...", c.feature_line_menu.angle->isEnabled()}};
}

TEST_F(CommandRun, ALongCommandStopsAfterItsCurrentStepAndKeepsTheStepsDone) {
  struct stop_case {
    const char* name;
    std::function<void(command_fixture&)> stop;
  };
  const std::vector<stop_case> cases{
      {"Escape",
       [](command_fixture& f) {
         QCoreApplication::postEvent(f.canvas_widget(),
                                     new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
       }},
      {"the Stop button",
       [](command_fixture& f) { QTest::mouseClick(f.runner().stop_button(), Qt::LeftButton); }},
  };
  const std::string scene = write("corner.txt", corner);
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.name);
    load_file(scene);
    const cl_object_3D start = *world.objects.front();
    const point vrp_before = world.cameras.front()->vrp;
    rotate_about_y("360", "100000");
    bool held = true;
    with_steps(
        [&](int step) {
          if (step != 3) return;
          held = runner().stop_button()->isVisible();
          // a held button looks it: not in its colour but greyed
          const QPalette load = contents->ob_loadfile_frame->load_button->palette();
          EXPECT_NE(load.color(QPalette::Disabled, QPalette::ButtonText),
                    load.color(QPalette::Active, QPalette::ButtonText));
          for (const auto& [name, enabled] : command_controls(*contents)) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(enabled);
            held = held && !enabled;
          }
          // input meanwhile: a canvas key and a second command; neither may run, now or later
          QCoreApplication::postEvent(canvas_widget(),
                                      new QKeyEvent(QEvent::KeyPress, Qt::Key_F, {}, "f"));
          QMetaObject::invokeMethod(
              qApp, [this] { guarded([this] { contents->ob_translate_frame->translate(); }); },
              Qt::QueuedConnection);
          c.stop(*this);
        },
        [&] { contents->ob_rotate_frame->button_rotate->click(); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(held);
    cl_object_3D expected = start;
    for (int k = 0; k < 3; ++k) expected.rotate_around_axis(360.0 / 100000, "y");
    EXPECT_EQ(world.objects.front()->vertices().columns, expected.vertices().columns);
    EXPECT_TRUE(same_point(world.cameras.front()->vrp, vrp_before));
    EXPECT_EQ(status_text(), "Rotating stopped after step 3 of 100,000");
    EXPECT_FALSE(runner().running());
    EXPECT_FALSE(runner().stop_button()->isVisible());
    for (const auto& [name, enabled] : command_controls(*contents)) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(enabled);
    }
    EXPECT_EQ(undo_text(), "Undo Rotate");
    trigger_edit(0);
    EXPECT_EQ(world.objects.front()->vertices().columns, start.vertices().columns);
  }
}

// Quit asks while the command runs; Cancel lets it go on to its end, OK ends it and the window.
TEST_F(CommandRun, ACloseRequestDuringACommandAsksAtOnce) {
  load_file(write("corner.txt", corner));
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    questions.clear();
    quit_answer = ok;
    int step_now = 0, asked_at = 0;
    on_question = [&] { asked_at = step_now; };
    rotate_about_y("30", "20");
    const std::vector<hpoint> before = world.objects.front()->vertices().columns;
    with_steps(
        [&](int step) {
          step_now = step;
          if (step == 2) QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
        },
        [&] { contents->ob_rotate_frame->button_rotate->click(); });
    EXPECT_EQ(questions, std::vector<QString>{"Do you really wish to quit?"});
    EXPECT_EQ(asked_at, 2);
    EXPECT_EQ(window.isVisible(), !ok);
    cl_object_3D expected({before}, {});
    for (int k = 0; k < (ok ? 2 : 20); ++k) expected.rotate_around_axis(30.0 / 20, "y");
    EXPECT_EQ(world.objects.front()->vertices().columns, expected.vertices().columns);
  }
}

// A command of one step lets no event in, so keys pressed meanwhile run after it as before.
TEST_F(CommandRun, AOneStepCommandHoldsNothing) {
  load_file(write("corner.txt", corner));
  bool held = false;
  with_steps([&](int) { held = held || !contents->ob_rotate_frame->frame->isEnabled(); },
             [&] { QTest::keyClick(canvas_widget(), Qt::Key_Up); });
  EXPECT_FALSE(held);
  EXPECT_EQ(status_text(), "Rotated -4\u00b0 about x in 1 step");
}

struct round_trip {
  const char* name;
  std::function<void(command_fixture&)> act;
  QString undo_name;
  std::string said;  // the status line after the command
};

// Every kind of step, from a loaded scene; undo gives back the earlier state to the bit and the
// pixel, redo the later one.
TEST_F(CommandRun, UndoAndRedoGiveBackEachKindOfStepExactly) {
  const std::string scene = write("corner.txt", corner);
  const std::string other = write("other.txt", "v 0 0 0\nv 0.3 0.3 0\nv 0 0.3 0.3\nf 1 2 3\n");
  const std::string patch = write("patch.txt", one_patch());
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
    return [k, m](command_fixture& f) { QTest::keyClick(f.canvas_widget(), k, m); };
  };
  const auto character = [](char c, Qt::KeyboardModifiers m = {}) {
    return [c, m](command_fixture& f) { QTest::keyClick(f.canvas_widget(), c, m); };
  };
  const auto drag = [](Qt::MouseButton button) {
    return [button](command_fixture& f) {
      const QPoint centre = f.canvas_widget()->rect().center();
      QTest::mousePress(f.canvas_widget(), button, {}, centre);
      QTest::mouseMove(f.canvas_widget(), centre + QPoint(30, -20));
      QTest::mouseRelease(f.canvas_widget(), button, {}, centre + QPoint(30, -20));
    };
  };
  const std::vector<round_trip> cases{
      {"rotate bar",
       [](command_fixture& f) {
         f.rotate_about_y("30", "3");
         f.contents->ob_rotate_frame->button_rotate->click();
       },
       "Rotate", "Rotated 30\u00b0 about y in 3 steps"},
      {"rotate about a line",
       [](command_fixture& f) {
         f.contents->ob_rotate_frame->radio_line->click();
         f.contents->ob_rotate_frame->spinbox_degree->set_text("90");
         f.contents->ob_rotate_frame->spinbox_steps->set_text("5");
         f.contents->ob_rotate_frame->button_rotate->click();
       },
       "Rotate", "Rotated 90\u00b0 about the line from (0, 0, 0) to (1, 1, 1) in 5 steps"},
      {"scale bar",
       [](command_fixture& f) {
         f.contents->ob_scale_frame->zoomfactor_all->set_text("2");
         f.contents->ob_scale_frame->button_scale->click();
       },
       "Scale", "Scaled by 2 in 4 steps"},
      {"translate bar",
       [](command_fixture& f) {
         f.contents->ob_translate_frame->translation_box->setText("[0.2,0,0]");
         f.contents->ob_translate_frame->spinbox_steps->set_text("1");
         f.contents->ob_translate_frame->button_translate->click();
       },
       "Translate", "Translated by (0.2, 0, 0) in 1 step"},
      {"fly",
       [](command_fixture& f) {
         f.contents->ob_fly_frame->fly_window();
         f.contents->ob_fly_frame->top->fly_button->click();
         f.contents->ob_fly_frame->top->close();
       },
       "Fly front", "Flew front to (1, 1, 1) in 10 steps"},
      {"f", character('f'), "Move front Forward", "Moved front forward to (0, 0, 0.5)"},
      {"b", character('b'), "Move front Back", "Moved front back to (0, 0, -0.5)"},
      {"Up", key(Qt::Key_Up), "Rotate", "Rotated -4\u00b0 about x in 1 step"},
      {"Shift+Right", key(Qt::Key_Right, Qt::ShiftModifier), "Translate",
       "Translated by (0.1, 0, 0) in 1 step"},
      {"left drag", drag(Qt::LeftButton), "Drag front", "Moved front's VRP to (-0.3, -0.2, 0)"},
      {"right drag", drag(Qt::RightButton), "Drag front", "Moved front's PRP to (0, 0, 3.2)"},
      {"load",
       [other](command_fixture& f) {
         f.contents->ob_loadfile_frame->load_named_file(QString::fromStdString(other));
       },
       "Load", "Loaded '" + other + "': 3 vertices, 1 face, 3 edges; 0.3 x 0.3 x 0.3"},
      {"r", character('r'), "Reload",
       "Reloaded '" + patch + "' at resolution 1: 4 vertices, 2 faces, 6 edges; 0.6 x 0.6 x 0.1"},
      {"R", character('R', Qt::ShiftModifier), "Reload",
       "Reloaded '" + patch +
           "' at resolution 3: 16 vertices, 18 faces, 54 edges; 0.6 x 0.6 x "
           "0.1"},
  };
  for (const round_trip& c : cases) {
    SCOPED_TRACE(c.name);
    const bool patches = c.undo_name == "Reload";
    load_file(patches ? patch : scene);
    canvas().focus_set();
    const snapshot before = take();
    capture([&] { c.act(*this); });
    QCoreApplication::processEvents();
    const snapshot after = take();
    EXPECT_EQ(status_text(), c.said);
    EXPECT_NE(after.picture, before.picture) << "the command changed nothing to see";
    EXPECT_EQ(undo_text(), "Undo " + c.undo_name);
    EXPECT_EQ(redo_text(), "Redo");
    EXPECT_FALSE(contents->edit_menu->actions().at(1)->isEnabled());
    capture([&] { trigger_edit(0); });
    const snapshot undone = take();
    expect_same(undone, before);
    // given back without a copy: the vertices the history kept are the ones the object held
    EXPECT_EQ(undone.vertex_buffer, before.vertex_buffer);
    EXPECT_EQ(redo_text(), "Redo " + c.undo_name);
    capture([&] { trigger_edit(1); });
    expect_same(take(), after);
    EXPECT_EQ(status_text(), "Redid " + c.undo_name.toStdString());
    capture([&] { trigger_edit(0); });  // the next case starts where this one did
    expect_same(take(), before);
  }
}

TEST_F(CommandRun, EditMenuNamesItsStepsAndTakesItsShortcuts) {
  QAction* undo = contents->edit_menu->actions().at(0);
  QAction* redo = contents->edit_menu->actions().at(1);
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                    QKeySequence(Qt::CTRL | Qt::Key_Y)}));
  // nothing to undo at start; a load is a step, and a command that changed nothing is none
  EXPECT_EQ(undo_text(), "Undo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  load_file(write("corner.txt", corner));
  EXPECT_EQ(undo_text(), "Undo Load");
  contents->ob_scale_frame->button_scale->click();  // by 1
  EXPECT_EQ(undo_text(), "Undo Load");
  QTest::keyClick(canvas_widget(), 'f');
  EXPECT_EQ(undo_text(), "Undo Move front Forward");
  QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undo_text(), "Undo Load");
  EXPECT_EQ(redo_text(), "Redo Move front Forward");
  QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(undo_text(), "Undo Move front Forward");
  EXPECT_TRUE(same_point(world.cameras.front()->vrp, {0, 0, 0.5}));
}

}  // namespace

namespace {

TEST_F(CommandRun, SavesSayWhatTheyWrote) {
  QString answer;
  dialogs.save_file = [&](QWidget*, const QString&, const QString&, const QStringList&) {
    return answer;
  };
  answer = folder.filePath("view.png");
  action(contents->file_menu, "Save Picture...")->trigger();
  EXPECT_EQ(status_text(), "Saved picture 'view.png' (" + std::to_string(canvas().width()) + " x " +
                               std::to_string(canvas().height()) + ")");
  answer = folder.filePath("my_cameras.txt");
  action(contents->file_menu, "Save Cameras...")->trigger();
  EXPECT_EQ(status_text(), "Saved 1 camera to 'my_cameras.txt'");
  answer = folder.filePath("view.bmp");  // a failure says so, in the error colour
  const console_output out =
      capture([&] { action(contents->file_menu, "Save Picture...")->trigger(); });
  EXPECT_TRUE(contents->ob_status_line->shows_failure());
  EXPECT_EQ(status_text() + "\n", out.err);
}

}  // namespace

namespace {

// The dialog whose Fly button runs the flight cannot go while it runs; afterwards it can.
TEST_F(CommandRun, AFlyDialogStaysUntilItsFlightEnds) {
  load_file(write("corner.txt", corner));
  contents->ob_fly_frame->fly_window();
  const QPointer<cl_fly_dialog> dialog = contents->ob_fly_frame->top;
  ASSERT_TRUE(dialog);
  with_steps(
      [&](int step) {
        if (step == 3) QMetaObject::invokeMethod(dialog, &QWidget::close, Qt::QueuedConnection);
      },
      [&] { dialog->fly_button->click(); });
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(same_point(world.cameras.front()->vrp, {1, 1, 1}));
  EXPECT_EQ(dialog->fly_1_box->text(), "1,1,1");  // the way back is ready
  EXPECT_TRUE(dialog->close());
}

}  // namespace

namespace {

// A drag under way when another command starts, or whose release never reaches the canvas, is
// one step up to there; the history goes on recording and undoing afterwards.
struct drag_fixture : command_fixture {
  QPoint centre() { return canvas_widget()->rect().center(); }
  const cl_camera& front() { return *world.cameras.front(); }
  std::string fill() { return *canvas().view(*front().viewport).fill; }
  std::string gesture_text() { return *canvas().view(*front().temp_text).text; }
  void undo_all_but_the_load() {
    while (undo_text() != "Undo Load") capture([&] { trigger_edit(0); });
  }
};

using DragSteps = drag_fixture;

TEST_F(DragSteps, ACommandDuringADragIsAStepOfItsOwnAndTheGestureGoesOn) {
  load_file(write("corner.txt", corner));
  const snapshot start = take();
  QTest::mousePress(canvas_widget(), Qt::LeftButton, {}, centre());
  QTest::mouseMove(canvas_widget(), centre() + QPoint(30, -20));
  capture([&] { QTest::keyClick(canvas_widget(), 'f'); });
  EXPECT_EQ(undo_text(), "Undo Move front Forward");
  EXPECT_EQ(fill(), "#0f0");
  EXPECT_EQ(gesture_text(), "Move VRP");
  const point after_f = front().vrp;
  QTest::mouseMove(canvas_widget(), centre() + QPoint(40, -20));
  EXPECT_FALSE(same_point(front().vrp, after_f));  // the drag still moves the camera
  capture([&] {
    QTest::mouseRelease(canvas_widget(), Qt::LeftButton, {}, centre() + QPoint(40, -20));
  });
  EXPECT_EQ(fill(), "white");
  EXPECT_EQ(undo_text(), "Undo Drag front");
  capture([&] { trigger_edit(0); });
  EXPECT_TRUE(same_point(front().vrp, after_f));
  EXPECT_EQ(undo_text(), "Undo Move front Forward");
  capture([&] { trigger_edit(0); });
  EXPECT_EQ(undo_text(), "Undo Drag front");
  capture([&] { trigger_edit(0); });
  EXPECT_EQ(undo_text(), "Undo Load");
  expect_same(take(), start);
}

// A modal dialog opened mid-drag takes the pointer, so its release goes to the dialog; a
// second press of the held button means its release went elsewhere too. Either ends the
// gesture as its release would.
TEST_F(DragSteps, ALostReleaseEndsTheGestureAndItsStep) {
  dialogs.save_file = [](QWidget* parent, const QString&, const QString&, const QStringList&) {
    QDialog dialog(parent);
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    return QString();  // cancelled
  };
  load_file(write("corner.txt", corner));
  const snapshot start = take();
  QTest::mousePress(canvas_widget(), Qt::LeftButton, {}, centre());
  QTest::mouseMove(canvas_widget(), centre() + QPoint(30, -20));
  const point dragged = front().vrp;
  capture([&] { QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier); });
  EXPECT_EQ(fill(), "white");
  EXPECT_EQ(gesture_text(), "");
  EXPECT_EQ(undo_text(), "Undo Drag front");
  capture([&] { QTest::keyClick(canvas_widget(), 'f'); });
  EXPECT_EQ(undo_text(), "Undo Move front Forward");
  capture([&] { trigger_edit(0); });
  EXPECT_TRUE(same_point(front().vrp, dragged));

  // no release at all, then a new press: two drags, two steps
  QTest::mousePress(canvas_widget(), Qt::RightButton, {}, centre());
  QTest::mouseMove(canvas_widget(), centre() + QPoint(0, -20));
  const point prp_dragged = front().prp;
  QTest::mousePress(canvas_widget(), Qt::RightButton, {}, centre());
  QTest::mouseMove(canvas_widget(), centre() + QPoint(0, -10));
  capture([&] {
    QTest::mouseRelease(canvas_widget(), Qt::RightButton, {}, centre() + QPoint(0, -10));
  });
  EXPECT_EQ(fill(), "white");
  capture([&] { trigger_edit(0); });
  EXPECT_TRUE(same_point(front().prp, prp_dragged));
  EXPECT_EQ(undo_text(), "Undo Drag front");
  undo_all_but_the_load();
  expect_same(take(), start);
}

}  // namespace

namespace {

// A file dropped while a command runs is refused as the drag enters, and neither loads later
// nor changes the file bar; a load asked for meanwhile by name is refused the same way.
TEST_F(CommandRun, ADropWhileACommandRunsIsRefused) {
  const std::string scene = write("corner.txt", corner);
  load_file(scene);
  const std::string dropped = write("dropped.txt", "v 0 0 0\nv 1 1 0\nv 0 1 1\nf 1 2 3\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
  const QString bar_before = contents->ob_loadfile_frame->var_filename->text();
  bool enter_accepted = true, drop_accepted = true;
  std::string said;
  rotate_about_y("30", "20");
  with_steps(
      [&](int step) {
        if (step != 2) return;
        // input that comes between two steps, as a person's drop does
        QMetaObject::invokeMethod(
            &window,
            [&] {
              QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
              QCoreApplication::sendEvent(&window, &enter);
              QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
              QCoreApplication::sendEvent(&window, &drop);
              enter_accepted = enter.isAccepted();
              drop_accepted = drop.isAccepted();
              contents->ob_loadfile_frame->load_named_file(QString::fromStdString(dropped));
              said = status_text();
            },
            Qt::QueuedConnection);
      },
      [&] { contents->ob_rotate_frame->button_rotate->click(); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(enter_accepted);
  EXPECT_FALSE(drop_accepted);
  EXPECT_EQ(contents->ob_loadfile_frame->var_filename->text().toStdString(),
            bar_before.toStdString());
  EXPECT_EQ(world.current_filename, scene);
  EXPECT_EQ(world.number_of_vertices, 4u);  // the corner, not the dropped triangle
  EXPECT_EQ(undo_text(), "Undo Rotate");
  EXPECT_NE(said.find("'" + dropped + "' was not loaded: another command was running"),
            std::string::npos)
      << said;
}

}  // namespace

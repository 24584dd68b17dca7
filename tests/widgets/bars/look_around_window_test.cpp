// Looking around in the window: a model opened with File > Open... or dropped comes up framed in
// every camera (Load and the command line keep the cameras); the middle drag orbits and, with
// Shift, pans; the digit keys turn the camera under the pointer; View > Show Axes. Each is one
// step of Undo, prints nothing and leaves the keys where they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "graphic_05/world/framing.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/status_line.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

// Four cameras tiling the canvas: parallel, oblique parallel, perspective, oblique perspective.
const char* four_cameras =
    "c\ni parallel\nt parallel\np 0 0 5\nw -1.5 1.5 -1 1 -3 3\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nt parallel\nn 1 0.5 0.3\np 1.2 -0.8 2\nw -1 2 -1 1 -1 1\ns 0.5 0 1 0.5\n"
    "c\ni perspective\nt perspective\nn 1 0.8 1.2\nu 0 -1 0\np 0 0 6\nw -1.4 1.4 -1.4 1.4 -2 2\n"
    "s 0 0.5 0.5 1\n"
    "c\ni oblique perspective\nt perspective\nn -0.3 0.2 1\np 0.7 0.4 -4\nw -1 1 -0.5 1.5 1 3\n"
    "s 0.5 0.5 1 1\n";

// A cube far from every camera's view.
const char* far_cube =
    "v 450 -350 -30\nv 550 -350 -30\nv 450 -250 -30\nv 550 -250 -30\n"
    "v 450 -350 70\nv 550 -350 70\nv 450 -250 70\nv 550 -250 70\n"
    "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n";
const char* far_cube_said = ": 8 vertices, 6 faces, 24 edges; 100 x 100 x 100";

struct looking_window : assembled_window {
  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt", four_cameras);
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  canvas_widget* canvas_view() { return contents->ob_canvas_frame->widget.data(); }
  command_runner& runner() { return *contents->ob_command_runner; }
  std::string status() { return contents->ob_status_line->text().toStdString(); }
  QPoint centre_of(const cl_camera& c) {
    return {(c.viewportLeft + c.viewportRight) / 2, (c.viewportTop + c.viewportBottom) / 2};
  }
  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers keys) {
    QMouseEvent event(type, at, canvas_view()->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MiddleButton, held, keys);
    QApplication::sendEvent(canvas_view(), &event);
  }
  // A middle drag from `from` by (dx, dy) in three moves, as a person's hand sends it.
  console_output middle_drag(QPoint from, int dx, int dy, Qt::KeyboardModifiers keys = {}) {
    return capture([&] {
      mouse(QEvent::MouseButtonPress, from, Qt::MiddleButton, keys);
      for (int k = 1; k <= 3; ++k)
        mouse(QEvent::MouseMove, from + QPoint(dx * k / 3, dy * k / 3), Qt::MiddleButton, keys);
      mouse(QEvent::MouseButtonRelease, from + QPoint(dx, dy), Qt::NoButton, keys);
    });
  }
  // Edit's first item, which names the step it would take back.
  QString undo_name() { return contents->edit_menu->actions().at(0)->text().remove('&'); }
  void undo() {
    capture([&] { contents->edit_menu->actions().at(0)->trigger(); });
  }
};

using LookAroundWindow = looking_window;

// Open... and a drop load and then frame every camera, a second step of Undo; the file bar's
// Load, Enter and a name on the command line keep the cameras, and the status line's hint to
// press Home then leads what it says.
TEST_F(LookAroundWindow, OpenAndADropFrameTheModelLoadAndTheCommandLineDoNot) {
  const std::string far = write("far.txt", far_cube);
  next_choice = QString::fromStdString(far);
  const console_output opened = capture([&] { action(contents->file_menu, "Open...")->trigger(); });
  EXPECT_EQ(opened.out + opened.err, "");
  EXPECT_TRUE(any_line_in_view(world.cameras));
  EXPECT_EQ(status(), "Loaded '" + far + "'" + far_cube_said);
  EXPECT_EQ(undo_name(), "Undo Frame Scene");
  undo();
  EXPECT_EQ(values_of(world.cameras), world.cameras_as_read);
  EXPECT_EQ(world.number_of_vertices, 8u);
  EXPECT_EQ(undo_name(), "Undo Load");
  undo();
  EXPECT_TRUE(world.objects.empty());

  QMimeData dragged;
  dragged.setUrls({QUrl::fromLocalFile(QString::fromStdString(far))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  const console_output dropped = capture([&] {
    QApplication::sendEvent(&window, &enter);
    QApplication::sendEvent(&window, &drop);
    QCoreApplication::sendPostedEvents();  // the load comes once the drop has returned
  });
  EXPECT_EQ(dropped.out + dropped.err, "");
  EXPECT_TRUE(any_line_in_view(world.cameras));
  EXPECT_EQ(undo_name(), "Undo Frame Scene");

  QLineEdit* entry = contents->ob_loadfile_frame->var_filename;
  std::string far_again;
  const std::vector<std::pair<const char*, std::function<void()>>> keeping{
      {"Load", [&] { contents->ob_loadfile_frame->load_button->click(); }},
      {"Enter", [&] { QTest::keyClick(entry, Qt::Key_Return); }},
      {"the command line",
       [&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(far_again)); }},
  };
  std::string inside;  // a vertex more inside the cube for each, so that every load is a step
  for (const auto& [name, run] : keeping) {
    SCOPED_TRACE(name);
    capture([&] { action(contents->view_menu, "Reset Cameras")->trigger(); });
    inside += "v 500 -300 20\n";
    far_again = write(QString(name) + ".txt", far_cube + inside);
    entry->setText(QString::fromStdString(far_again));
    capture(run);
    EXPECT_EQ(values_of(world.cameras), world.cameras_as_read);
    EXPECT_EQ(status(), nothing_in_view_hint + ("Loaded '" + far_again + "': ") +
                            std::to_string(8 + inside.size() / 14) +
                            " vertices, 6 faces, 24 edges; 100 x 100 x 100");
    EXPECT_EQ(undo_name(), "Undo Load");
  }
}

TEST_F(LookAroundWindow, AnEmptyFileLoadsAnEmptySceneAndSaysSo) {
  const std::string empty = write("empty.obj", "");
  contents->ob_loadfile_frame->var_filename->setText(QString::fromStdString(empty));
  const console_output out = capture([&] { contents->ob_loadfile_frame->load_button->click(); });
  EXPECT_EQ(out.out + out.err, "");
  EXPECT_EQ(status(), "Loaded '" + empty + "': the file is empty, and so is the scene");
}

// The middle button turns or pans the camera under the pointer alone, one step of Undo each,
// without a word on the console, a coloured rectangle or the keys.
TEST_F(LookAroundWindow, AMiddleDragOrbitsAndWithShiftPans) {
  const std::string far = write("far.txt", far_cube);
  next_choice = QString::fromStdString(far);
  capture([&] { action(contents->file_menu, "Open...")->trigger(); });
  QWidget* focus_before = QApplication::focusWidget();
  struct drag_case {
    std::size_t camera;
    Qt::KeyboardModifiers keys;
    QString step;
    bool turns;
  };
  for (const drag_case& d : {drag_case{0, {}, "Undo Orbit parallel", true},
                             drag_case{3, Qt::ShiftModifier, "Undo Pan oblique perspective", false},
                             drag_case{2, {}, "Undo Orbit perspective", true}}) {
    SCOPED_TRACE(d.step.toStdString());
    const std::vector<camera_values> before = values_of(world.cameras);
    const cl_camera& c = *world.cameras[d.camera];
    const console_output out = middle_drag(centre_of(c), 40, -25, d.keys);
    EXPECT_EQ(out.out + out.err, "");
    EXPECT_EQ(undo_name(), d.step);
    EXPECT_EQ(c.vpn != before[d.camera].vpn, d.turns);
    if (!d.turns) EXPECT_NE(c.vrp, before[d.camera].vrp);
    for (std::size_t k = 0; k < world.cameras.size(); ++k)
      if (k != d.camera) EXPECT_TRUE(world.cameras[k]->values() == before[k]) << k;
    EXPECT_EQ(*world.canvases[0]->view(*c.viewport).fill, "white");
    EXPECT_EQ(QApplication::focusWidget(), focus_before);
    undo();
    EXPECT_EQ(values_of(world.cameras), before);
  }
  EXPECT_EQ(status().rfind("Undid Orbit perspective", 0), 0u) << status();
}

// With the keys on the canvas, a digit acts on the camera under the pointer; the keypad's digits
// do the same, digits with Control or Alt and the others nothing, nor anything off every
// viewport.
TEST_F(LookAroundWindow, DigitKeysTurnTheCameraUnderThePointer) {
  const std::string far = write("far.txt", far_cube);
  next_choice = QString::fromStdString(far);
  capture([&] { action(contents->file_menu, "Open...")->trigger(); });
  const cl_camera& oblique = *world.cameras[1];
  QTest::mouseClick(canvas_view(), Qt::LeftButton, {}, centre_of(oblique));  // the keys
  QCursor::setPos(canvas_view()->mapToGlobal(centre_of(oblique)));
  ASSERT_EQ(canvas_view()->pointer_position(), centre_of(oblique));
  struct key_case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers keys;
    QString step;  // empty: nothing happens
    point vpn;
  };
  const std::vector<key_case> cases{
      {"7", Qt::Key_7, {}, "Undo Top View of oblique", {0, 1, 0}},
      {"keypad 1", Qt::Key_1, Qt::KeypadModifier, "Undo Front View of oblique", {0, 0, 1}},
      {"Control+3", Qt::Key_3, Qt::ControlModifier, "", {}},
      {"Alt+3", Qt::Key_3, Qt::AltModifier, "", {}},
      {"4", Qt::Key_4, {}, "", {}},
      {"9", Qt::Key_9, {}, "Undo Opposite View of oblique", {0, 0, -1}},
      {"5", Qt::Key_5, {}, "Undo Switch Projection of oblique", {}},
  };
  for (const key_case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<camera_values> before = values_of(world.cameras);
    const QString step_before = undo_name();
    const console_output out = capture([&] { QTest::keyClick(canvas_view(), k.key, k.keys); });
    EXPECT_EQ(out.out + out.err, "");
    if (k.step.isEmpty()) {
      EXPECT_EQ(values_of(world.cameras), before);
      EXPECT_EQ(undo_name(), step_before);
      continue;
    }
    EXPECT_EQ(undo_name(), k.step);
    if (k.step.contains("View")) EXPECT_EQ(oblique.vpn, k.vpn);
    for (std::size_t j = 0; j < world.cameras.size(); ++j)
      if (j != 1) EXPECT_TRUE(world.cameras[j]->values() == before[j]) << j;
  }
  EXPECT_EQ(oblique.projection_type.word(), "perspective");
  EXPECT_EQ(status(), "oblique projects in perspective");

  QCursor::setPos(canvas_view()->mapToGlobal(QPoint(-30, -30)));  // off the canvas
  const std::vector<camera_values> before = values_of(world.cameras);
  capture([&] { QTest::keyClick(canvas_view(), Qt::Key_7); });
  EXPECT_EQ(values_of(world.cameras), before);
}

// View > Show Axes draws a red, green and blue triad in every viewport's corner, in pictures
// too; off again, the canvas is what it was.
TEST_F(LookAroundWindow, ShowAxesDrawsATriadInEveryViewport) {
  const QSize nominal(contents->ob_canvas_frame->canvas.width(),
                      contents->ob_canvas_frame->canvas.height());
  const auto pixels = [&] { return canvas_view()->grab(QRect(QPoint(), nominal)).toImage(); };
  const QImage before = pixels();
  QAction* toggle = action(contents->view_menu, "Show Axes");
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isChecked());
  capture([&] { toggle->trigger(); });
  EXPECT_TRUE(toggle->isChecked());
  const QImage shown = pixels();
  for (const auto& camera : world.cameras) {
    SCOPED_TRACE(camera->camera_name);
    int red = 0;
    for (int y = (camera->viewportTop + camera->viewportBottom) / 2; y < camera->viewportBottom;
         ++y)
      for (int x = camera->viewportLeft; x < (camera->viewportLeft + camera->viewportRight) / 2;
           ++x)
        red += shown.pixelColor(x, y) == QColor("#e00000");
    EXPECT_GT(red, 5);
  }
  const QString picture = folder.filePath("axes.png");
  save_canvas_picture(contents->ob_canvas_frame->canvas, canvas_view(), picture);
  EXPECT_EQ(QImage(picture).convertToFormat(QImage::Format_RGB32),
            shown.convertToFormat(QImage::Format_RGB32));
  capture([&] { toggle->trigger(); });
  EXPECT_EQ(pixels(), before);
}

}  // namespace

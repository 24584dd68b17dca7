// The canvas's key commands, driven by key events through the window as a user sends them.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>
#include <string>

#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "tests/core/test_support.h"
#include "widgets_05/bars/cl_canvas_frame.h"

namespace {

// Neither viewport reaches below 0.4 of the height, which leaves the bottom right corner free for
// click_canvas(). The first camera has no r line and starts at the origin; the second starts at
// (1, 2, 3), so a key that moved the wrong camera would show.
const char* two_cameras =
    "c\ni front\ns 0.1 0.1 0.4 0.4\n"
    "c\ni side\nr 1 2 3\ns 0.5 0.1 0.9 0.4\n";
const char* triangle = "v 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n";
// The same triangle with a resolution of 2, to which the R and r keys add their increment.
const char* triangle_with_resolution = "n 2\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n";

// A window with an entry (which holds the focus at first) above the canvas area.
struct key_fixture : ::testing::Test, file_folder {
  QWidget window;
  QVBoxLayout* column = new QVBoxLayout(&window);
  QLineEdit* entry = new QLineEdit(&window);
  cl_world world;
  // Empty until build() runs, so each test calls that first. Being declared after window and
  // world, it is destroyed before both.
  std::unique_ptr<cl_canvas_frame> area;

  // Must stay void, because ASSERT_TRUE returns without a value. The camera file is written and
  // named before add_canvas(), after which the tests find its cameras in world.cameras.
  void build(const std::string& cameras = two_cameras) {
    column->addWidget(entry);
    area = std::make_unique<cl_canvas_frame>(&window);
    world.camera_file_path = write("cameras_05.txt", cameras);
    world.add_canvas(&area->canvas);
    window.show();
    // A widget receives the keyboard focus only in an active window, so this wait has to come
    // before setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    entry->setFocus();
  }
  void click_canvas(Qt::MouseButton button = Qt::LeftButton) {
    const QPoint outside_every_viewport(area->widget->width() - 10, area->widget->height() - 10);
    QTest::mouseClick(area->widget, button, {}, outside_every_viewport);
  }
  // The event goes to the window and not to a widget, so Qt hands it to whichever widget has the
  // focus. That routing is what these tests depend on.
  void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
    QTest::keyClick(window.windowHandle(), k, m);
  }
  // The modifiers are not derived from the letter: a capital R as typed by a user needs
  // Qt::ShiftModifier as well.
  void key(char c, Qt::KeyboardModifiers m = {}) { QTest::keyClick(window.windowHandle(), c, m); }
  const hpoint& vertex(std::size_t i) { return world.objects.at(0)->vertices().columns.at(i); }
};

using CanvasKeyCommands = key_fixture;

TEST_F(CanvasKeyCommands, ArrowsTurnAndShiftArrowsMoveTheObjectByOneStep) {
  build();
  click_canvas();
  // One arrow press turns by 4 degrees, so c is about 0.9976 and s about 0.0698.
  const double c = std::cos(4 * std::numbers::pi / 180), s = std::sin(4 * std::numbers::pi / 180);
  struct arrow_case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    hpoint v0, v1;  // where (1, 0, 0) and (0, 1, 0) end up
  };
  // Two vertices are needed because a turn leaves the one on its axis in place: Up keeps (1, 0, 0)
  // and takes (0, 1, 0) to (0, c, -s). A shifted arrow adds 0.1 to or subtracts it from one
  // coordinate of both.
  const arrow_case cases[] = {
      {"Up: -4 degrees about x", Qt::Key_Up, {}, {1, 0, 0}, {0, c, -s}},
      {"Down: +4 degrees about x", Qt::Key_Down, {}, {1, 0, 0}, {0, c, s}},
      {"Right: +4 degrees about y", Qt::Key_Right, {}, {c, 0, -s}, {0, 1, 0}},
      {"Left: -4 degrees about y", Qt::Key_Left, {}, {c, 0, s}, {0, 1, 0}},
      {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, {1, 0.1, 0}, {0, 1.1, 0}},
      {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, {1, -0.1, 0}, {0, 0.9, 0}},
      {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, {1.1, 0, 0}, {0.1, 1, 0}},
      {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, {0.9, 0, 0}, {-0.1, 1, 0}},
  };
  const std::string scene = write("triangle.txt", triangle);
  for (const arrow_case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh load puts the vertices back for each case; otherwise Down would merely undo the Up
    // before it. It also comes before the capture, so the output compared is that of the key
    // alone.
    world.load_file(scene);
    ::testing::internal::CaptureStdout();
    key(k.key, k.modifiers);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    expect_near(vertex(0), k.v0);
    expect_near(vertex(1), k.v1);
  }
}

// The pairs are nested by axis, Up with Down and then Right with Left, since turns about different
// axes do not commute. The comparison is approximate because the sines and cosines round.
TEST_F(CanvasKeyCommands, UpThenDownBringsTheObjectBack) {
  build();
  click_canvas();
  world.load_file(write("triangle.txt", triangle));
  key(Qt::Key_Up);
  key(Qt::Key_Down);
  key(Qt::Key_Right);
  key(Qt::Key_Left);
  expect_near(vertex(0), {1, 0, 0});
  expect_near(vertex(1), {0, 1, 0});
  expect_near(vertex(2), {0, 0, 1});
}

TEST_F(CanvasKeyCommands, ArrowsWithoutASceneDoNothing) {
  build();
  click_canvas();
  ::testing::internal::CaptureStdout();
  key(Qt::Key_Up);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(world.objects.empty());
}

// Starting from z = 0, f gives 0.5, and two presses of b give 0.0 and then -0.5, so the camera
// passes its starting point without stopping there.
TEST_F(CanvasKeyCommands, FAndBMoveTheFirstCameraAlongItsNormal) {
  build();
  click_canvas();
  ::testing::internal::CaptureStdout();
  key('f');
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[0.0, 0.0, 0.5]\nf key was pressed\n");
  ::testing::internal::CaptureStdout();
  key('b');
  key('b');
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "[0.0, 0.0, 0.0]\nb key was pressed\n[0.0, 0.0, -0.5]\nb key was pressed\n");
  EXPECT_EQ(world.cameras[1]->vrp, (point{1, 2, 3}));
}

TEST_F(CanvasKeyCommands, FWithoutACameraOnlySaysSo) {
  // There is no c line here, so no camera comes of it and the position line is missing from the
  // output.
  build("i nobody\n");
  click_canvas();
  ::testing::internal::CaptureStdout();
  key('f');
  key('b');
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "f key was pressed\nb key was pressed\n");
}

TEST_F(CanvasKeyCommands, RAndShiftRChangeTheResolutionAndReloadTheCurrentFile) {
  build();
  click_canvas();
  // Only the name is set and nothing is loaded, so the first R is also what brings in the first
  // object.
  world.current_filename = write("patch.txt", triangle_with_resolution);
  struct step {
    const char* name;
    char typed;
    Qt::KeyboardModifiers modifiers;
    int increment, resolution;
    const char* printed;
  };
  // The resolution is the file's 2 plus the increment: 2 + 1 = 3, 2 + 0 = 2, 2 - 1 = 1. At 1 the
  // increment stays at -1 too, so later presses of r do not pile up below the minimum.
  const step steps[] = {
      {"R before any load", 'R', Qt::ShiftModifier, 1, 3, "Resolution =  3\nR key was pressed\n"},
      {"r", 'r', {}, 0, 2, "Resolution =  2\nr key was pressed\n"},
      {"r down to 1", 'r', {}, -1, 1, "Resolution =  1\nr key was pressed\n"},
      {"r at 1 stays at 1", 'r', {}, -1, 1, "Resolution =  1\nr key was pressed\n"},
      {"F runs nothing", 'F', Qt::ShiftModifier, -1, 1, ""},
      {"Ctrl+r runs nothing", 'r', Qt::ControlModifier, -1, 1, ""},
      {"Alt+R runs nothing", 'R', Qt::ShiftModifier | Qt::AltModifier, -1, 1, ""},
  };
  // Each step starts from the increment the previous one left, so the rows cannot be reordered or
  // run singly.
  for (const step& s : steps) {
    SCOPED_TRACE(s.name);
    ::testing::internal::CaptureStdout();
    key(s.typed, s.modifiers);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), s.printed);
    EXPECT_EQ(world.resolution_increment, s.increment);
    EXPECT_EQ(world.resolution, s.resolution);
    // Still one object after several reloads: a reload replaces the scene and does not add to it.
    EXPECT_EQ(world.objects.size(), 1u);
  }
}

// The increment changes before the file is read, and the line naming the key is printed only after
// a successful reload. A failure therefore leaves -1 behind, an unchanged scene and an empty
// standard output.
TEST_F(CanvasKeyCommands, AFailedReloadKeepsTheSceneAndTheLowerIncrement) {
  build();
  click_canvas();
  world.load_file(write("triangle.txt", triangle));
  const cl_object_3D* loaded = world.objects.at(0).get();
  world.current_filename = folder.filePath("missing.txt").toStdString();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  key('r');
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(errors.rfind("Error: ", 0), 0u) << errors;
  EXPECT_EQ(world.resolution_increment, -1);
  // The same address shows that the object was kept, not rebuilt with equal contents.
  EXPECT_EQ(world.objects.at(0).get(), loaded);
}

TEST_F(CanvasKeyCommands, KeysActOnlyAfterALeftPressOnTheCanvas) {
  build();
  ::testing::internal::CaptureStdout();
  key('f');
  key(Qt::Key_Up);
  // A right click leaves the focus in the entry, so the b that follows is typed there as well.
  click_canvas(Qt::RightButton);
  key('b');
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // Up produces no text, which is why only the two letters appear.
  EXPECT_EQ(entry->text(), "fb");  // the keys went to the focused entry
  EXPECT_EQ(world.cameras[0]->vrp, (point{0, 0, 0}));

  click_canvas();
  ::testing::internal::CaptureStdout();
  key('f');
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[0.0, 0.0, 0.5]\nf key was pressed\n");
  EXPECT_EQ(entry->text(), "fb");
}

}  // namespace

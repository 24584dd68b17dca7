#include "widgets_05/app/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/main_window.h"

namespace {

// The main window and the world as the start-up unit makes them, with the message box seen
// through the dialog seam instead of shown.
struct StartUp : ::testing::Test, file_folder {
  struct box {
    QWidget* parent;
    QString title, text;
  };
  std::vector<box> boxes;
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [](QWidget*, const QStringList&) { return QString(); }};
  main_window window{dialogs};
  cl_world world;

  StartUp() {
    dialogs.show_failure = [this](QWidget* parent, const QString& title, const QString& text) {
      boxes.push_back({parent, title, text});
    };
  }
};

// A failure at start-up: the report on standard error as always, and the same line in a
// critical box when a person can see the screen; nothing is built.
TEST_F(StartUp, AFailureIsReportedOnStandardErrorAndInABox) {
  const struct {
    const char* name;
    const char* camera_file;  // null: no file, or a FIFO that nothing writes to
    const char* report;
  } cases[] = {
      {"no camera file", nullptr, "no_such_file.txt"},
      {"a bad camera record", "c\ni A\nr 0 zero 0\n", "cameras_05.txt:3"},
      {"a FIFO that nothing writes to", nullptr, "fifo.txt' is a pipe that nothing writes to"},
  };
  const std::string fifo = folder.filePath("fifo.txt").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    const bool piped = std::string(c.report).starts_with("fifo");
    world.camera_file_path = c.camera_file ? write("cameras_05.txt", c.camera_file)
                             : piped       ? fifo
                                           : folder.filePath("no_such_file.txt").toStdString();
    std::unique_ptr<cl_widgets> contents;
    const console_output output =
        capture([&] { contents = start_contents(&window, world, dialogs, true); });
    EXPECT_EQ(contents, nullptr);
    EXPECT_EQ(output.out, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Wireframe Viewer");
    EXPECT_EQ(boxes[0].text.toStdString() + "\n", output.err);
    EXPECT_TRUE(output.err.starts_with("Error: ")) << output.err;
    EXPECT_NE(output.err.find(c.report), std::string::npos) << output.err;
    EXPECT_TRUE(world.canvases.empty());
  }
}

TEST_F(StartUp, WithoutAScreenToSeeOrWithoutAFailureThereIsNoBox) {
  world.camera_file_path = folder.filePath("no_such_file.txt").toStdString();
  const console_output output =
      capture([&] { EXPECT_EQ(start_contents(&window, world, dialogs, false), nullptr); });
  EXPECT_TRUE(output.err.starts_with("Error: "));
  EXPECT_TRUE(boxes.empty());

  world.camera_file_path = write("cameras_05.txt", "c\ni front\n");
  EXPECT_NE(start_contents(&window, world, dialogs, true), nullptr);
  EXPECT_TRUE(boxes.empty());
}

// The tests run on the offscreen platform, where no person sees a box.
TEST(StartUpScreen, TheOffscreenPlatformIsNotSeen) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(screen_is_seen());
}

}  // namespace

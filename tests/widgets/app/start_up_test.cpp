#include "widgets_05/app/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/installed_files.h"
#include "widgets_05/app/main_window.h"

namespace {

// The main window and the world as the start-up unit makes them, with the message box seen
// through the dialog seam instead of shown.
struct StartUp : ::testing::Test, file_folder {
  struct box {
    QWidget* parent;
    QString title, text, remedy;
  };
  std::vector<box> boxes;
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [](QWidget*, const QStringList&) { return QString(); }};
  main_window window{dialogs};
  cl_world world;

  StartUp() {
    dialogs.show_failure = [this](QWidget* parent, const QString& title, const QString& text,
                                  const QString& remedy) {
      boxes.push_back({parent, title, text, remedy});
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
    EXPECT_EQ(boxes[0].remedy, how_to_name_cameras());
    EXPECT_TRUE(boxes[0].remedy.contains("viewer_05 --cameras FILE"))
        << boxes[0].remedy.toStdString();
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

// The box names the example camera file where the system's data folders hold one, and gives
// a line to start with it.
TEST_F(StartUp, TheBoxNamesTheInstalledExampleCameraFile) {
  const bool data_home_set = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  const QByteArray data_home = qgetenv("XDG_DATA_HOME");
  ASSERT_TRUE(QDir(folder.path()).mkpath("data/viewer_05"));
  const QString example = folder.filePath("data/viewer_05/cameras_05.txt");
  write("data/viewer_05/cameras_05.txt", "c\ni front\n");
  qputenv("XDG_DATA_HOME", folder.filePath("data").toLocal8Bit());
  const QString found = installed_example_cameras();
  const QString remedy = how_to_name_cameras();
  if (data_home_set)
    qputenv("XDG_DATA_HOME", data_home);
  else
    qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(found, example);
  EXPECT_TRUE(remedy.contains("installed as " + example + ".")) << remedy.toStdString();
  EXPECT_TRUE(remedy.contains("viewer_05 --cameras " + example + " --frame model.obj"))
      << remedy.toStdString();
}

// The tests run on the offscreen platform, where no person sees a box.
TEST(StartUpScreen, TheOffscreenPlatformIsNotSeen) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(screen_is_seen());
}

}  // namespace

// View > Show View Volumes and File > Save Cameras... in the assembled window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/text_file.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/view_volume_layer.h"
#include "image_print.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"

namespace {

struct camera_commands_fixture : ::testing::Test, file_folder {
  QString save_choice;  // what the save dialog returns; empty for Cancel
  QString proposed;
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [](QWidget*, const QStringList&) { return QString(); },
                      [this](QWidget*, const QString&, const QString& name, const QStringList&) {
                        proposed = name;
                        return save_choice;
                      }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;

  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt",
                                   "c\ni A\np 0.5 0 2\ns 0 0 0.45 0.45\n"
                                   "c\ni B\nt perspective\nn 1 0.3 1\np 0 0 8\n"
                                   "w -3 3 -3 3 -4 4\ns 0.5 0.5 1 1\n");
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QImage canvas_image() { return contents->ob_canvas_frame->widget->grab().toImage(); }
  QAction* volumes() { return contents->camera_menu_commands.show_view_volumes; }
};

using CameraCommands = camera_commands_fixture;

// Counts the pixels of one colour inside a rectangle of the image.
int pixels_of(const QImage& image, const QColor& colour, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      count += image.pixelColor(x, y).rgb() == colour.rgb();
  return count;
}

TEST_F(CameraCommands, ViewVolumesShowInTheOtherViewportAndGoWithoutATrace) {
  world.load_file(write("t.txt", "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0 0.5 0\nf 1 2 3\n"));
  QTest::qWait(0);
  ASSERT_FALSE(volumes()->isChecked());
  const QImage before = canvas_image();
  const std::size_t items = contents->ob_canvas_frame->canvas.item_count();
  const cl_camera& b = *world.cameras[1];
  const QRect b_viewport(QPoint(b.viewportLeft, b.viewportTop),
                         QPoint(b.viewportRight, b.viewportBottom));
  const QColor a_colour(QString::fromStdString(view_volume_layer::colour_of(0)));
  EXPECT_EQ(pixels_of(before, a_colour, before.rect()), 0);

  const console_output on = capture([&] { volumes()->trigger(); });
  EXPECT_TRUE(volumes()->isChecked());
  EXPECT_EQ(on.out + on.err, "");
  QTest::qWait(0);
  const QImage shown = canvas_image();
  EXPECT_GT(pixels_of(shown, a_colour, b_viewport), 20);  // A's volume seen by B
  EXPECT_GT(contents->ob_canvas_frame->canvas.item_count(), items);

  volumes()->trigger();
  EXPECT_FALSE(volumes()->isChecked());
  QTest::qWait(0);
  EXPECT_EQ(contents->ob_canvas_frame->canvas.item_count(), items);
  EXPECT_EQ(canvas_image(), before);
}

TEST_F(CameraCommands, SaveCamerasWritesWhatRestartsTheSameViews) {
  world.cameras[0]->vrp = {0.1, -0.30000000000000004, 2};  // as a drag leaves it
  const QString path = folder.filePath("saved.txt");
  save_choice = path;
  const console_output out =
      capture([&] { contents->camera_menu_commands.save_cameras->trigger(); });
  EXPECT_EQ(out.out + out.err, "");
  EXPECT_EQ(proposed, "cameras_05.txt");
  const std::string saved = read_text_file(path.toStdString());
  EXPECT_EQ(saved, format_cameras({world.cameras[0]->values(), world.cameras[1]->values()}));
  EXPECT_NE(saved.find("r 0.1 -0.30000000000000004 2.0\n"), std::string::npos) << saved;
}

TEST_F(CameraCommands, CancelWritesNothingAndAFailureIsReported) {
  save_choice = "";
  capture([&] { contents->camera_menu_commands.save_cameras->trigger(); });
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"cameras_05.txt"});

  save_choice = folder.filePath("no/such/folder/cameras.txt");
  const console_output out =
      capture([&] { contents->camera_menu_commands.save_cameras->trigger(); });
  EXPECT_EQ(out.out, "");
  EXPECT_NE(out.err.find(save_choice.toStdString()), std::string::npos) << out.err;
  EXPECT_TRUE(window.isVisible());
}

}  // namespace

// View > Hide Hidden Lines in the assembled window, and --hidden-lines for pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>
#include <string>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/app/render_mode.h"

namespace {

// A cube with a corner towards a perspective camera: 9 of its 12 edges show.
const char* corner_camera =
    "c\ni Corner\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0 1 1\n";
// The f lines count vertices from 1. Vertex 7 at (1, 1, 1) is the corner towards the camera and
// vertex 1 the one opposite, so the hidden edges are the three that meet at vertex 1: 1-2, 1-4 and
// 1-5.
const char* cube =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// Counts exact black only, so a pixel blended to grey at the side of a line is left out; an empty
// image gives 0.
int black_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == Qt::black;
  return count;
}

// Members go in reverse order and before the file_folder base: contents is destroyed before the
// world and the window it was built on, and the folder with the camera and scene files goes last.
// Keep contents declared after both.
struct hidden_lines_fixture : ::testing::Test, file_folder {
  dialog_seam dialogs{
      [](QWidget*, const QString&, const QString&) { return false; },
      [](QWidget*, const QStringList&) { return QString(); },
      [](QWidget*, const QString&, const QString&, const QStringList&) { return QString(); }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;
  std::string cameras_path, scene_path;

  void SetUp() override {
    cameras_path = write("cameras_05.txt", corner_camera);
    scene_path = write("cube.txt", cube);
    world.camera_file_path = cameras_path;
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    contents->ob_loadfile_frame->load_named_file(QString::fromStdString(scene_path));
    QTest::qWait(0);
  }
  // The size of the drawing, not of the widget around it: the picture test makes the widget 4
  // pixels larger each way and expects this size.
  QSize nominal() {
    return {contents->ob_canvas_frame->canvas.width(), contents->ob_canvas_frame->canvas.height()};
  }
  // Grabs the nominal area from the widget's top left corner. The fixed format matters, since
  // QImage finds images of different formats unequal even when they look the same.
  QImage canvas_image() {
    return contents->ob_canvas_frame->widget->grab(QRect(QPoint(), nominal()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  QAction* hide() { return contents->hide_hidden_lines; }
};

using HiddenLinesWindow = hidden_lines_fixture;

TEST_F(HiddenLinesWindow, TheActionHidesTheFarEdgesAndOffAgainGivesThePlainCanvas) {
  ASSERT_NE(hide(), nullptr);
  EXPECT_TRUE(hide()->isCheckable());
  EXPECT_FALSE(hide()->isChecked());
  // The picture and the item count from before the first trigger are what the second trigger must
  // bring back, so no extra items may stay on the canvas.
  const QImage before = canvas_image();
  const std::size_t items = contents->ob_canvas_frame->canvas.item_count();

  const console_output on = capture([&] { hide()->trigger(); });
  EXPECT_EQ(on.out + on.err, "");
  EXPECT_TRUE(hide()->isChecked());
  EXPECT_TRUE(world.hidden_lines);
  QTest::qWait(0);
  const QImage hidden = canvas_image();
  // three short edges of twelve go; the rest and the name stay
  EXPECT_LT(black_pixels(hidden), black_pixels(before) * 0.95);
  // The lower bound catches a canvas that lost nearly everything, which the bound above would
  // accept. With 1000 black pixels before, 501 to 949 pass.
  EXPECT_GT(black_pixels(hidden), black_pixels(before) * 0.5);

  const console_output off = capture([&] { hide()->trigger(); });
  EXPECT_EQ(off.out + off.err, "");
  EXPECT_FALSE(hide()->isChecked());
  QTest::qWait(0);
  EXPECT_TRUE(canvas_image() == before);
  EXPECT_EQ(contents->ob_canvas_frame->canvas.item_count(), items);
}

TEST_F(HiddenLinesWindow, TheOptionDrawsThePictureTheActionShows) {
  hide()->trigger();
  // nominal() is read once, before any resize, so the first pass keeps the starting size and the
  // second draws 300 by 200 in a widget of 304 by 204.
  for (const QSize size : {nominal(), QSize(300, 200)}) {
    SCOPED_TRACE(size.width());
    contents->ob_canvas_frame->widget->resize(size + QSize(4, 4));  // as a size report would
    QTest::qWait(0);
    const QString out = folder.filePath("cube.png");
    const command_line options = read_command_line(
        {"viewer_05", "--cameras", QString::fromStdString(cameras_path), "--render", out, "--size",
         QString("%1x%2").arg(size.width()).arg(size.height()), "--hidden-lines",
         QString::fromStdString(scene_path)});
    ASSERT_TRUE(options.hidden_lines);
    ASSERT_EQ(options.what, command_line::action::render);
    EXPECT_EQ(render_picture(options), 0);
    const QImage picture = QImage(out).convertToFormat(QImage::Format_RGB32);
    // Both passes write the same path. The size is asserted before the pixels, so a picture that
    // could not be read, which is 0 by 0, ends the test here.
    ASSERT_EQ(picture.size(), nominal());
    EXPECT_TRUE(picture == canvas_image());
  }
}

TEST(HiddenLinesCommandLine, TheOptionGoesWithAPictureOrTheWindow) {
  const struct {
    const char* name;
    QStringList arguments;
    command_line::action what;
    bool hidden_lines;
  } cases[] = {
      {"a picture", {"s.txt", "--render", "o.svg"}, command_line::action::render, false},
      {"a picture with hidden lines",
       {"--hidden-lines", "s.txt", "--render", "o.pdf"},
       command_line::action::render,
       true},
      {"the window", {"--hidden-lines", "s.txt"}, command_line::action::window, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table leaves out the program name, which comes first as in argv. Nothing here creates
    // s.txt, as only the reading of the arguments is tested.
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    EXPECT_EQ(line.hidden_lines, c.hidden_lines);
  }
  EXPECT_TRUE(usage_text().contains("--hidden-lines"));
}

}  // namespace

namespace {

// A second camera whose PRP lies between its front and back planes: it cannot draw, and says so
// each time it tries.
const char* corner_and_inside_cameras =
    "c\ni Corner\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0 0.5 1\n"
    "c\ni Inside\nt perspective\nn 1 1 1\np 0 0 0.5\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0.5 0 1 1\n";

}  // namespace

// The option says nothing the picture without it does not: switching the mode on before the
// scene is loaded redraws nothing, so a camera that cannot draw is not heard twice.
TEST(HiddenLinesPicture, TheOptionAddsNoMessage) {
  file_folder files;
  const QString cameras =
      QString::fromStdString(files.write("cameras.txt", corner_and_inside_cameras));
  const QString scene = QString::fromStdString(files.write("cube.txt", cube));
  std::string said[2];
  // The bool is also the index: said[0] is the run without the option, said[1] the run with it.
  for (const bool hidden : {false, true}) {
    QStringList arguments = {
        "viewer_05", "--cameras", cameras, "--render", files.folder.filePath("out.png"), scene};
    if (hidden) arguments << "--hidden-lines";
    const command_line options = read_command_line(arguments);
    const console_output output = capture([&] { EXPECT_EQ(render_picture(options), 0); });
    said[hidden] = output.out + output.err;
  }
  // Without this check, two silent runs would pass the next one and prove nothing about a repeated
  // message.
  EXPECT_NE(said[0], "");
  EXPECT_EQ(said[1], said[0]);
}

// Pictures of the canvas: --render without a window, File > Save Picture... from the window, and
// a scene named on the command line, all checked against the window's own canvas.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "graphic_05/world/cl_world.h"
#include "image_print.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/app/render_mode.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

// Two cameras that both see a triangle, a point (a face of one index) and, far off to the side,
// a face of two edges that neither can see.
const char* cameras =
    "c\ni Front view\nt parallel\nw -2 2 -2 2 -2 2\ns 0.05 0.05 0.45 0.6\n"
    "c\ni Near\nt perspective\np 0 0 4\nw -2 2 -2 2 -1 3\ns 0.5 0.1 0.95 0.9\n";
const char* scene =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 50 50 0\nv 60 50 0\n"
    "f 1/1/1 2/2/2 3/3/3\nf -1 -2\nf 3\n";

QByteArray contents_of(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct pictures : ::testing::Test {
  QTemporaryDir folder;
  dialog_seam dialogs{
      [](QWidget*, const QString&, const QString&) { return false; },
      [](QWidget*, const QStringList&) { return QString(); },
      [this](QWidget*, const QString&, const QString&, const QStringList&) { return save_answer; }};
  QString save_answer;  // what the file-save dialog returns; empty for Cancel
  QString cameras_path, scene_path;

  void SetUp() override {
    cameras_path = write("cams.txt", cameras);
    scene_path = write("model.obj", scene);
  }
  QString write(const QString& name, const QByteArray& text) {
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return file.fileName();
  }
  command_line render_line(const QString& out, QSize size = {640, 640}) {
    return read_command_line({"viewer_05", "--cameras", cameras_path, "--render", out, "--size",
                              QString("%1x%2").arg(size.width()).arg(size.height()), scene_path});
  }
  // The picture --render writes, after checking that it succeeds without a word on stderr.
  QImage rendered(QSize size = {640, 640}) {
    const QString out = folder.filePath("render.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(render_picture(render_line(out, size)), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return QImage(out).convertToFormat(QImage::Format_RGB32);
  }
};

// The main window as the start-up builds it, with the scene named on the command line.
struct window_with_scene {
  main_window window;
  cl_world world;
  std::unique_ptr<cl_widgets> contents;
  window_with_scene(dialog_seam& dialogs, const QString& cameras_path, const QString& scene)
      : window(dialogs) {
    world.camera_file_path = cameras_path.toStdString();
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    contents->ob_loadfile_frame->load_named_file(scene);
  }
  cl_canvas_frame& frame() { return *contents->ob_canvas_frame; }
  QSize nominal() { return {frame().canvas.width(), frame().canvas.height()}; }
  // As a size report of the canvas area would make it.
  void set_nominal(QSize size) { frame().widget->resize(size + QSize(4, 4)); }
  QImage canvas_pixels() {
    return frame()
        .widget->grab(QRect(QPoint(), nominal()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(pictures, RenderedPngIsTheWindowsCanvas) {
  window_with_scene shown(dialogs, cameras_path, scene_path);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
  const QSize size = shown.nominal();
  const QImage picture = rendered(size);
  ASSERT_EQ(picture.size(), size);
  EXPECT_EQ(picture, shown.canvas_pixels());
  EXPECT_EQ(picture.pixelColor(0, 0), QColor("yellow"));
  EXPECT_EQ(picture.pixelColor(size.width() - 1, size.height() - 1), QColor("yellow"));

  // At another size the window's canvas shows the same once its nominal size is that size.
  shown.set_nominal({400, 300});
  ASSERT_EQ(shown.nominal(), QSize(400, 300));
  EXPECT_EQ(rendered({400, 300}), shown.canvas_pixels());
}

TEST_F(pictures, SvgHoldsOneLinePerVisibleEdgeWithTheViewportsAndNames) {
  const QString out = folder.filePath("picture.svg");
  ASSERT_EQ(render_picture(render_line(out)), 0);
  const QString svg = QString::fromUtf8(contents_of(out));

  // The same scene on a canvas of the same size: which lines show, and which are points.
  window_with_scene shown(dialogs, cameras_path, scene_path);
  shown.set_nominal({640, 640});
  int lines = 0, points = 0, hidden = 0;
  shown.frame().canvas.for_each_item([&](const canvas_model::item_view& item) {
    if (item.kind != item_kind::line) return;
    if (item.state == item_state::hidden)
      ++hidden;
    else if (item.x1 == item.x2 && item.y1 == item.y2)
      ++points;
    else
      ++lines;
  });
  ASSERT_EQ(lines, 6);  // the triangle in both views
  ASSERT_EQ(points, 2);
  ASSERT_EQ(hidden, 4);
  const QRegularExpression two_point_line(
      R"(<polyline[^>]*points="[-\d.]+,[-\d.]+ [-\d.]+,[-\d.]+ ")");
  const QRegularExpression one_pixel(R"(<rect x="[-\d.]+" y="[-\d.]+" width="1" height="1"/>)");
  EXPECT_EQ(svg.count(two_point_line), lines);
  EXPECT_EQ(svg.count("<polyline"), lines);
  EXPECT_EQ(svg.count(one_pixel), points);
  for (const auto& camera : shown.world.cameras) {
    const auto r = shown.frame().canvas.view(*camera->viewport);
    EXPECT_TRUE(svg.contains(QString(R"(<rect x="%1" y="%2" width="%3" height="%4"/>)")
                                 .arg(r.x1)
                                 .arg(r.y1)
                                 .arg(r.x2 - r.x1)
                                 .arg(r.y2 - r.y1)))
        << camera->camera_name;
    EXPECT_TRUE(svg.contains(QString(">%1</text>").arg(camera->camera_name.c_str())))
        << camera->camera_name;
  }
}

TEST_F(pictures, PdfIsOnePageOfTheCanvasSize) {
  const QString out = folder.filePath("picture.pdf");
  ASSERT_EQ(render_picture(render_line(out, {500, 300})), 0);
  const QByteArray pdf = contents_of(out);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  const QRegularExpression page(R"(/MediaBox \[0 0 500(\.0*)? 300(\.0*)?\])");
  EXPECT_TRUE(QString::fromLatin1(pdf).contains(page));
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
}

TEST_F(pictures, FailuresReportWhatAndLeaveNoPicture) {
  const QString out = folder.filePath("out.png");
  const struct {
    const char* name;
    QStringList arguments;
    QString reported;
  } cases[] = {
      {"missing scene",
       {"--render", out, "--cameras", cameras_path, folder.filePath("none.obj")},
       "none.obj': No such file"},
      {"bad face field",
       {"--render", out, "--cameras", cameras_path, write("bad.obj", "f 1/x\n")},
       "bad.obj:1: 'f' index '1/x'"},
      {"index that names no vertex",
       {"--render", out, "--cameras", cameras_path, write("far.obj", "v 0 0 0\nf 1 2\n")},
       "far.obj:2: 'f' index '2' names no vertex"},
      {"missing camera file",
       {"--render", out, "--cameras", folder.filePath("nocams"), scene_path},
       "nocams"},
      {"bad camera file",
       {"--render", out, "--cameras", write("c.txt", "c\nr 1 2\n"), scene_path},
       "c.txt:2:"},
      {"unknown picture format",
       {"--render", folder.filePath("out.jpg"), "--cameras", cameras_path, scene_path},
       "out.jpg: the picture format is not known"},
      {"no such folder",
       {"--render", folder.filePath("no/out.png"), "--cameras", cameras_path, scene_path},
       "no/out.png': No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(render_picture(read_command_line(QStringList{"viewer_05"} + c.arguments)), 1);
    const std::string reported = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(reported.find(c.reported.toStdString()), std::string::npos) << reported;
    EXPECT_EQ(QDir(folder.path()).entryList({"out*", "*.png", "no"}), QStringList());
  }
  // A picture already there stays as it was when the new one cannot be made.
  write("out.png", "an older picture");
  testing::internal::CaptureStderr();
  EXPECT_EQ(render_picture(read_command_line(
                {"viewer_05", "--render", out, "--cameras", cameras_path, "missing.obj"})),
            1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(contents_of(out), "an older picture");
}

// A picture still comes, with status 0, when a camera draws nothing for its zmin; standard
// error says which camera and why. A two-sided camera draws (with I) and says nothing more.
TEST_F(pictures, RenderNamesACameraThatDrewNothingForItsZmin) {
  const QString cams = write("zmin.txt",
                             "c\ni Flat\nt perspective\np 0 0 1\ns 0 0 0.5 0.5\n"
                             "c\ni Two sided\nt perspective\np 0 0 0.5\ns 0.5 0 1 0.5\n"
                             "c\ni Fine\nt perspective\np 0 0 4\ns 0 0.5 0.5 1\n");
  const QString out = folder.filePath("zmin.png");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(render_picture(
                read_command_line({"viewer_05", "--cameras", cams, "--render", out, scene_path})),
            0);
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(errors,
            "Warning: camera 'Flat' drew nothing: its zmin is -0.0, not above 0, as its PRP lies "
            "on the front plane of its window (n = 1.0)\n");
  EXPECT_NE(printed.find("zmin is less than or equal to zero.  zmin= -0.0"), std::string::npos);
  EXPECT_NE(printed.find("Error: two sided volume"), std::string::npos);
  EXPECT_TRUE(QFile::exists(out));
}

// File names are bytes from the command line to the system call, UTF-8 or not; a report shows
// a byte that is not UTF-8 as \xNN.
TEST_F(pictures, NamesThatAreNotUtf8StayTheirBytes) {
  const std::string dir = folder.path().toStdString();
  const std::string model = dir + "/r\xe9ng.obj", out = dir +
                                                        "/a\xff"
                                                        "b.png";
  std::ofstream(model) << scene;
  const auto run = [&](std::string scene_name, int& status) {
    std::string words[] = {"viewer_05", "--cameras", cameras_path.toStdString(),
                           "--render",  out,         std::move(scene_name)};
    char* argv[6];
    for (int i = 0; i < 6; ++i) argv[i] = words[i].data();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    status = render_picture(read_command_line(arguments_of(6, argv)));
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
  };
  int status = -1;
  EXPECT_EQ(run(model, status), "");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  const std::string reported = run(dir + "/m\xe9.obj", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(reported.find("/m\\xe9.obj"), std::string::npos) << reported;
  std::filesystem::remove(model);  // the toolkit's folder cannot remove them
  std::filesystem::remove(out);
}

TEST_F(pictures, SavePictureWritesTheCanvasAsShown) {
  window_with_scene shown(dialogs, cameras_path, scene_path);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
  QMenu* file_menu = shown.contents->file_menu;
  ASSERT_NE(file_menu, nullptr);
  QAction* save = nullptr;
  for (QAction* a : file_menu->actions())
    if (a->text().remove('&') == "Save Picture...") save = a;
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));

  // The platform's Save shortcut, pressed while the canvas has the focus.
  save_answer = folder.filePath("by_key.png");
  shown.frame().canvas.focus_set();
  QTest::keyClick(shown.frame().widget, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(QImage(save_answer).convertToFormat(QImage::Format_RGB32), shown.canvas_pixels());

  save_answer = folder.filePath("saved.png");
  save->trigger();
  EXPECT_EQ(QImage(save_answer).convertToFormat(QImage::Format_RGB32), shown.canvas_pixels());
  save_answer = folder.filePath("saved.svg");
  save->trigger();
  EXPECT_TRUE(contents_of(save_answer).contains("<polyline"));

  save_answer.clear();  // Cancel
  testing::internal::CaptureStderr();
  save->trigger();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  save_answer = folder.filePath("saved.bmp");
  testing::internal::CaptureStderr();
  save->trigger();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("saved.bmp: the picture format"),
            std::string::npos);
  EXPECT_EQ(QDir(folder.path()).entryList({"saved*", "by_key*"}),
            (QStringList{"by_key.png", "saved.png", "saved.svg"}));
}

TEST_F(pictures, SceneNamedAtStartLoadsAsTypedAndReloadsWithR) {
  window_with_scene shown(dialogs, cameras_path, scene_path);
  EXPECT_EQ(shown.contents->ob_loadfile_frame->var_filename->text(), scene_path);
  EXPECT_EQ(shown.world.current_filename, scene_path.toStdString());
  EXPECT_EQ(shown.world.number_of_vertices, 5u);
  write("model.obj", "v 0 0 0\nv 1 1 1\nf 1 2\n");
  testing::internal::CaptureStdout();
  shown.frame().R_key_pressed_callback();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(shown.world.number_of_vertices, 2u);

  // A scene that does not load is reported, and the window goes on with nothing loaded.
  testing::internal::CaptureStderr();
  window_with_scene missing(dialogs, cameras_path, folder.filePath("none.obj"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("none.obj': No such file"),
            std::string::npos);
  EXPECT_TRUE(missing.world.objects.empty());
  EXPECT_EQ(missing.contents->ob_loadfile_frame->var_filename->text(), folder.filePath("none.obj"));
}

}  // namespace

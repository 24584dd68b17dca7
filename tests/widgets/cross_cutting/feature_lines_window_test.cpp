// View > Feature Lines and Feature Angle... in the assembled window, and --feature-lines and
// --feature-angle for pictures and the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "render/feature_scenes.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/app/render_mode.h"
#include "widgets_05/kit/status_line.h"

namespace {

// A fine sphere seen by a perspective camera: feature lines leave its outline.
const char* camera =
    "c\ni Near\nt perspective\nn 1 0.4 0.6\np 0 0 5\nw -2 2 -2 2 -3 3\ns 0 0 1 1\n";

// Only exact black counts; a blended grey adds nothing. The tests compare these counts as ratios
// or against wide bounds, not as exact numbers.
int black_pixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == Qt::black;
  return count;
}

// Members are destroyed in reverse order, so `contents` goes before the world, the window and the
// dialogs it was built on. Keep that order when adding members.
struct feature_lines_fixture : ::testing::Test, file_folder {
  std::optional<QString> answer;  // what the angle dialog returns: nothing for Cancel
  QString asked_with;
  // The last function stands in for the angle dialog: it notes the text it was offered and returns
  // `answer` as it is at that moment, so a test sets `answer` before it triggers the action and no
  // real dialog waits for a person.
  dialog_seam dialogs{
      [](QWidget*, const QString&, const QString&) { return false; },
      [](QWidget*, const QStringList&) { return QString(); },
      [](QWidget*, const QString&, const QString&, const QStringList&) { return QString(); },
      nullptr,
      [this](QWidget*, const QString&, const QString&, const QString& text) {
        asked_with = text;
        return answer;
      }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;
  std::string cameras_path, scene_path;

  void SetUp() override {
    cameras_path = write("cameras_05.txt", camera);
    // 360 / 64 and 180 / 32 both give 5.625, the 5.6 degrees between faces on which the later
    // angles rest: 30 is well above it, 3 and 4 are below.
    scene_path = write("sphere.txt", sphere(64, 32));
    world.camera_file_path = cameras_path;
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    contents->ob_loadfile_frame->load_named_file(QString::fromStdString(scene_path));
    QTest::qWait(0);
  }
  // The canvas model's size rather than the widget's. `rendered` passes the same numbers to
  // --size, so a grab and a rendered file have the same dimensions and can be compared whole.
  QSize nominal() {
    return {contents->ob_canvas_frame->canvas.width(), contents->ob_canvas_frame->canvas.height()};
  }
  // The grab is cut to the nominal size and brought to the format `rendered` also returns, since
  // images that differ in size or format do not compare equal.
  QImage canvas_image() {
    return contents->ob_canvas_frame->widget->grab(QRect(QPoint(), nominal()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  QAction* show() { return contents->feature_line_menu.show; }
  QAction* angle() { return contents->feature_line_menu.angle; }
  // A picture of the same scene and camera with `extra` options.
  QImage rendered(const QString& out, QStringList extra) {
    // The picture is made inside the test process, through the same parsing as a real command
    // line, from the fixture's own camera and scene files. `extra` comes after the scene path, so
    // options are also read behind a file name.
    const command_line options = read_command_line(
        QStringList{"viewer_05", "--cameras", QString::fromStdString(cameras_path), "--render", out,
                    "--size", QString("%1x%2").arg(nominal().width()).arg(nominal().height()),
                    QString::fromStdString(scene_path)} +
        extra);
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(options.what, command_line::action::render) << options.error.toStdString();
    EXPECT_EQ(render_picture(options), 0);
    return QImage(out).convertToFormat(QImage::Format_RGB32);
  }
};

using FeatureLinesWindow = feature_lines_fixture;

TEST_F(FeatureLinesWindow, TheActionLeavesTheOutlineAndOffAgainGivesThePlainCanvas) {
  EXPECT_TRUE(show()->isCheckable());
  EXPECT_FALSE(show()->isChecked());
  const QImage before = canvas_image();
  // Compared again at the end: switching the mode on and off must leave no additional items in the
  // canvas.
  const std::size_t items = contents->ob_canvas_frame->canvas.item_count();

  const console_output on = capture([&] { show()->trigger(); });
  EXPECT_EQ(on.out + on.err, "");
  EXPECT_TRUE(show()->isChecked());
  QTest::qWait(0);
  const QImage outline = canvas_image();
  // The two bounds work together: under a quarter of the plain picture's black shows that the
  // inner edges went, and over 200 pixels shows that an outline stayed.
  EXPECT_LT(black_pixels(outline), black_pixels(before) / 4);
  EXPECT_GT(black_pixels(outline), 200);

  const console_output off = capture([&] { show()->trigger(); });
  EXPECT_EQ(off.out + off.err, "");
  EXPECT_FALSE(show()->isChecked());
  EXPECT_FALSE(world.feature_lines);
  QTest::qWait(0);
  // The whole image is compared, so one differing pixel fails. Switching off has to restore the
  // plain drawing, not merely something like it.
  EXPECT_TRUE(canvas_image() == before);
  EXPECT_EQ(contents->ob_canvas_frame->canvas.item_count(), items);
}

TEST_F(FeatureLinesWindow, TheAngleIsAskedForAndTextThatIsNoAngleIsRefused) {
  show()->trigger();
  // The reference for the end of the test, taken at the starting angle of 30 before any case
  // changes it.
  const QImage at_30 = canvas_image();
  struct angle_case {
    const char* name;
    std::optional<QString> typed;
    double angle_after;
    std::string error;  // the start of the report on standard error
  };
  // The cases run in order on one window and each starts from the angle the last one left: 30,
  // then 3, then 180. The refused ones come after 180, so their `angle_after` of 180 means
  // unchanged.
  const angle_case cases[] = {
      {"cancel", std::nullopt, 30, ""},
      {"3 degrees: creases between the faces", QString("3"), 3, ""},
      {"blanks around it", QString(" 180 "), 180, ""},
      {"beyond 180", QString("181"), 180, "Error: Feature angle: '181' is not a number of degrees"},
      {"below 0", QString("-1"), 180, "Error: Feature angle: '-1' is not"},
      {"not a number", QString("nan"), 180, "Error: Feature angle: 'nan' is not"},
      {"a word", QString("sharp"), 180, "Error: Feature angle: 'sharp' is not"},
  };
  for (const angle_case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = c.typed;
    const double before = world.feature_angle;
    const console_output out = capture([&] { angle()->trigger(); });
    // The dialog must be offered the angle in force: "30" for the first two cases, "3" for the
    // third and "180" for the rest.
    EXPECT_EQ(asked_with.toStdString(), before == 30 ? "30" : before == 3 ? "3" : "180");
    EXPECT_EQ(world.feature_angle, c.angle_after);
    EXPECT_EQ(out.out, "");
    // The output is cut to the length of the expected start, so the report may go on after it; the
    // full text is printed on failure.
    EXPECT_EQ(out.err.substr(0, c.error.size()), c.error) << out.err;
    // Cancel has no typed text and a refusal has an error, so the status line is compared just for
    // the two accepted angles.
    if (c.typed && c.error.empty()) {
      EXPECT_EQ(contents->ob_status_line->text().toStdString(),
                "Feature angle " + std::string(c.angle_after == 3 ? "3" : "180") + "\u00b0");
    }
  }
  // at 3 degrees the faces' edges showed as creases; at 180 only the outline is left
  answer = QString("30");
  // Back at 30 the picture must equal the first one exactly, which shows that drawing depends on
  // the present angle and not on those tried in between.
  angle()->trigger();
  QTest::qWait(0);
  EXPECT_TRUE(canvas_image() == at_30);
}

TEST_F(FeatureLinesWindow, TheOptionsDrawThePictureTheCommandsShow) {
  show()->trigger();
  answer = QString("4");  // the faces are 5.6 degrees apart
  angle()->trigger();
  QTest::qWait(0);
  const QImage shown = canvas_image();
  EXPECT_TRUE(rendered(folder.filePath("at4.png"), {"--feature-lines", "--feature-angle", "4"}) ==
              shown);
  // the angle alone draws plainly, and the mode alone at 30 degrees draws less than at 4
  show()->trigger();
  // The mode is off again but the window's angle is still 4, matching the option given to the
  // picture below.
  QTest::qWait(0);
  EXPECT_TRUE(rendered(folder.filePath("plain.png"), {"--feature-angle", "4"}) == canvas_image());
  EXPECT_LT(black_pixels(rendered(folder.filePath("at30.png"), {"--feature-lines"})),
            black_pixels(shown) / 2);
}

TEST_F(FeatureLinesWindow, AnSvgHoldsExactlyTheLinesDrawn) {
  const QString out = folder.filePath("outline.svg");
  // The returned image is ignored here; the SVG is read as text below. The window still draws
  // plainly at this point, and the mode is switched on afterwards to compare.
  rendered(out, {"--feature-lines"});
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString svg = QString::fromUtf8(file.readAll());
  show()->trigger();
  int lines = 0, points = 0;
  contents->ob_canvas_frame->canvas.for_each_item([&](const canvas_model::item_view& item) {
    // The canvas can hold hidden items, which are not drawn, so they must not be counted against
    // the file.
    if (item.kind != item_kind::line || item.state == item_state::hidden) return;
    // A line whose ends coincide is counted apart. The test expects none, so the polyline count
    // can be compared with `lines` alone.
    ++(item.x1 == item.x2 && item.y1 == item.y2 ? points : lines);
  });
  // The lower bound keeps the equality below from holding for an empty picture.
  EXPECT_GT(lines, 60);
  EXPECT_LT(lines, 400);
  EXPECT_EQ(svg.count("<polyline"), lines);
  EXPECT_EQ(points, 0);
}

TEST(FeatureLinesCommandLine, TheOptionsGoWithAPictureOrTheWindow) {
  const struct {
    const char* name;
    QStringList arguments;
    command_line::action what;
    bool feature_lines;
    // Empty when no angle was given, which is different from an angle of 0: the
    // "--feature-angle=0" case must give 0.
    std::optional<double> angle;
  } cases[] = {
      {"a picture", {"s.txt", "--render", "o.svg"}, command_line::action::render, false, {}},
      {"a picture of feature lines",
       {"--feature-lines", "s.txt", "--render", "o.pdf"},
       command_line::action::render,
       true,
       {}},
      {"the window at 45 degrees",
       {"--feature-lines", "--feature-angle", "45", "s.txt"},
       command_line::action::window,
       true,
       45},
      {"the angle alone", {"--feature-angle=0"}, command_line::action::window, false, 0},
      {"180 in any form", {"--feature-angle", "1.8e2"}, command_line::action::window, false, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    EXPECT_EQ(line.feature_lines, c.feature_lines);
    EXPECT_EQ(line.feature_angle, c.angle);
  }
  EXPECT_TRUE(usage_text().contains("--feature-lines"));
  EXPECT_TRUE(usage_text().contains("--feature-angle <degrees>"));
}

TEST(FeatureLinesCommandLine, AnAngleBeyond0To180IsRefusedWithTheUsage) {
  // -0.5 lies just outside the range, and "30deg" begins with a valid number, so the text as a
  // whole has to be one.
  for (const char* bad : {"181", "-1", "-0.5", "nan", "inf", "30deg", ""}) {
    SCOPED_TRACE(bad);
    const command_line line = read_command_line({"viewer_05", "--feature-angle", bad, "s.txt"});
    ASSERT_EQ(line.what, command_line::action::error);
    EXPECT_EQ(line.error.toStdString(), "--feature-angle '" + std::string(bad) +
                                            "' is not a number of degrees from 0 to 180.");
  }
  // The option is the last argument, with no value after it; just the outcome is checked, not the
  // wording.
  const command_line missing = read_command_line({"viewer_05", "--feature-angle"});
  EXPECT_EQ(missing.what, command_line::action::error);
  // the viewer itself: the report and the usage on standard error, status 2
  QProcess viewer;
  QTemporaryDir runtime;  // keeps the toolkit's note on its runtime folder out of the report
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  viewer.setProcessEnvironment(environment);
  // The built program is run because the exit status and the choice of output stream cannot be
  // seen from `read_command_line`.
  viewer.start(VIEWER_BINARY, {"--feature-angle", "200"});
  ASSERT_TRUE(viewer.waitForFinished(20000));
  EXPECT_EQ(viewer.exitCode(), 2);
  const QString err = QString::fromUtf8(viewer.readAllStandardError());
  EXPECT_TRUE(err.startsWith("--feature-angle '200' is not a number of degrees from 0 to 180.\n"))
      << err.toStdString();
  EXPECT_TRUE(err.contains("--feature-lines"));
  EXPECT_EQ(viewer.readAllStandardOutput(), "");
}

}  // namespace

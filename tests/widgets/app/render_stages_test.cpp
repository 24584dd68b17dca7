// --render-stages OUT: every stage of every camera as OUT-<camera>-<stage>, printing nothing
// but failures, never over its own inputs, and nothing at all when the inputs cannot be read.
#include "widgets_05/app/render_stages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QStringList>
#include <string>

#include "bar_test_support.h"
#include "failure_message.h"
#include "file_folder.h"
#include "image_print.h"
#include "widgets_05/app/command_line.h"

namespace {

// A parallel camera, a perspective one and a two-sided one, whose messages the window prints
// as they draw.
const char* cameras_text =
    "c\ni Front\np 0.3 0 4\nw -2 2 -2 2 -2 2\ns 0 0 0.5 0.5\n"
    "c\ni Near\nt perspective\np 0 0 4\nw -2 2 -2 2 -1 3\ns 0.5 0 1 0.5\n"
    "c\ni Both\nt perspective\np 0 0 0.5\ns 0 0.5 0.5 1\n";
// The sixteen b records form a 4 by 4 grid with x and y from 0 to 3; z is 1 at the four inner
// points and 0 along the border, so the scene is not flat.
const char* patch_scene =
    "n 2\nb 0 0 0\nb 1 0 0\nb 2 0 0\nb 3 0 0\nb 0 1 0\nb 1 1 1\nb 2 1 1\nb 3 1 0\n"
    "b 0 2 0\nb 1 2 1\nb 2 2 1\nb 3 2 0\nb 0 3 0\nb 1 3 0\nb 2 3 0\nb 3 3 0\n";

struct stages_run : ::testing::Test, file_folder {
  // Base classes are built before members, so the temporary folder exists by the time these two
  // initialisers write into it.
  std::string cameras = write("cameras.txt", cameras_text);
  std::string scene = write("scene.txt", patch_scene);

  int run(QStringList arguments, console_output& output) {
    // The tests expect 0 or 1, so -1 can't be mistaken for a result of the run.
    int status = -1;
    output = capture(
        [&] { status = render_stages(read_command_line(QStringList{"viewer_05"} + arguments)); });
    return status;
  }
  // The pattern leaves out the camera and scene files that share the folder, and subfolders are
  // not searched.
  QStringList written() const {
    return QDir(folder.path()).entryList({"out-*"}, QDir::Files, QDir::Name);
  }
};

using RenderStages = stages_run;

TEST_F(RenderStages, WritesEveryStageOfEveryCameraPrintingNothing) {
  console_output output;
  const QString out = folder.filePath("out.png");
  ASSERT_EQ(run({"--render-stages", out, "--size", "320x240", "--cameras",
                 QString::fromStdString(cameras), QString::fromStdString(scene)},
                output),
            0)
      << output.err;
  EXPECT_EQ(output.out, "") << "not the resolution, nor the two-sided camera's message";
  EXPECT_EQ(output.err, "");
  QStringList expected;
  // The pairs are camera number and stage count: 10 for each of the first two and 4 for the
  // two-sided one, 24 files in all.
  for (const auto& [camera, stages] : {std::pair{1, 10}, {2, 10}, {3, 4}})
    for (int n = 1; n <= stages; ++n) expected << QString("out-%1-%2.png").arg(camera).arg(n);
  // The names are made in number order but the folder is listed by text, where out-1-10.png comes
  // before out-1-2.png, so they are sorted before the comparison.
  expected.sort();
  EXPECT_EQ(written(), expected);
  const QImage first(folder.filePath("out-1-1.png")), last(folder.filePath("out-2-10.png"));
  EXPECT_EQ(first.size(), QSize(320, 240));
  EXPECT_EQ(last.size(), QSize(320, 240));
  EXPECT_NE(first, last);
}

// Every name is checked before anything is written: a stage that would land on the camera file
// stops the run, and the file stays as it was.
TEST_F(RenderStages, NeverWritesOverItsInputs) {
  // The camera file takes the name of camera 2, stage 3. That is well after the first picture, so
  // a check made only as each stage is written would leave out-1-1.svg and others behind and fail
  // the listing below.
  const std::string inputs = write("out-2-3.svg", cameras_text);
  console_output output;
  EXPECT_EQ(run({"--render-stages", folder.filePath("out.svg"), "--cameras",
                 QString::fromStdString(inputs), QString::fromStdString(scene)},
                output),
            1);
  EXPECT_PRED2(test_support::contains, output.err, "it is the camera file");
  EXPECT_EQ(written(), QStringList{"out-2-3.svg"}) << "no stage was written";
  QFile kept(QString::fromStdString(inputs));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll().toStdString(), cameras_text);
}

TEST_F(RenderStages, AFailureIsReportedAndLeavesNoFileOfItsStage) {
  const struct {
    const char* name;
    QString out;
    std::string scene;
    const char* reported;
  } cases[] = {
      {"an unknown format", folder.filePath("out.doc"), scene, "the picture format is not known"},
      {"a scene that cannot be read", folder.filePath("out.svg"), write("bad.txt", "f 1 2 3\n"),
       "bad.txt"},
      {"a folder that is not there", folder.filePath("none/out.svg"), scene, "none/out-1-1.svg"},
  };
  // All the cases share one folder, so a file left by one of them would also show up in the
  // listings of those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console_output output;
    EXPECT_EQ(run({"--render-stages", c.out, "--cameras", QString::fromStdString(cameras),
                   QString::fromStdString(c.scene)},
                  output),
              1);
    EXPECT_PRED2(test_support::contains, output.err, c.reported);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(written(), QStringList{});
  }
}

}  // namespace

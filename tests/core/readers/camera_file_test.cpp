/*
 * Checks how a camera text file becomes a world's list of cameras and how a bad file is reported.
 * Well-formed texts go through world_on_canvas, and the cameras that result are compared. For the
 * failing ones the path is set on a bare cl_world first, since add_canvas is the call that reads
 * the file and lets the failure out. The last test calls load_cameras_file with no canvas added
 * and expects a failure that leaves no camera behind.
 */
#include <gtest/gtest.h>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

struct camera_file_case {
  const char* name;
  const char* text;
  std::vector<std::string> cameras;
};

TEST(CameraFile, RecordsAndTheirRules) {
  // Each c adds a camera. In the first case the second c has no i before the third, so it takes
  // over X, and the third gets its own Y.
  const camera_file_case cases[] = {
      {"names carry over c lines", "c\ni X\nc\nc\ni Y\n", {"X", "X", "Y"}},
      {"name before the first c", "i X\nc\nr 1 2 3\n", {"X"}},
      {"blanks and tabs in a name", "c\ni  front\t\t view   one \n", {"front view one"}},
      {"empty name", "c\ni\n", {""}},
      {"no c line", "i X\nr 1 2 3\n", {}},
      {"upper-case C is no record", "i X\nC\nc\n", {"X"}},
      {"windows line ends", "c\r\ni A\r\nc\r\ni B\r\n", {"A", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w(c.text);
    EXPECT_EQ(w.world.get_camera_list(), c.cameras);
  }
}

TEST(CameraFile, ValuesResetAtEachCAndExtraFieldsIgnored) {
  // Only the name passes from the first camera to the second. Its vrp, vpn, w and s must be the
  // defaults, neither the first camera's values nor the 5 6 limits given before any c. The fourth
  // number on the r line is the extra field.
  world_on_canvas w(
      "w 5 6 5 6 5 6\ni A\nc\nt PERSPECTIVE\nr 1 2 3 4\nn 0 0 2\nu 0 3 0\np 0 0 5\n"
      "w -2 2 -3 3 -4 4\ns 0 0 1 1\nc\nt Orthographic\n");
  ASSERT_EQ(w.world.cameras.size(), 2u);
  const cl_camera& a = *w.world.cameras[0];
  EXPECT_EQ(a.projection_type, "perspective");
  EXPECT_EQ(a.vrp, (point{1, 2, 3}));
  // This is n cross u for n = (0, 0, 2) and u = (0, 3, 0): x is 0 * 0 - 2 * 3 = -6.
  EXPECT_EQ(a.u_axis(), (point{-6, 0, 0}));  // not normalised
  EXPECT_EQ(a.prp, (point{0, 0, 5}));
  EXPECT_EQ(a.w, (std::array<double, 6>{-2, 2, -3, 3, -4, 4}));
  EXPECT_EQ(a.vmax(), 3);
  EXPECT_EQ(a.s, (std::array<double, 4>{0, 0, 1, 1}));
  const cl_camera& b = *w.world.cameras[1];
  EXPECT_EQ(b.camera_name, "A");
  EXPECT_EQ(b.projection_type, "orthographic");
  EXPECT_EQ(b.vrp, (point{0, 0, 0}));
  EXPECT_EQ(b.vpn, (point{0, 0, 1}));
  EXPECT_EQ(b.w, (std::array<double, 6>{-1, 1, -1, 1, -1, 1}));
  EXPECT_EQ(b.s, (std::array<double, 4>{0.1, 0.1, 0.4, 0.4}));
  EXPECT_NE(&a.vrp, &b.vrp);
}

TEST(CameraFile, FailuresNameFileAndLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"c\ni A\nr 1 2\n", "cameras_05.txt:3: 'r' needs 3 numbers, found 2"},
      {"c\ni A\nt\n", "cameras_05.txt:3:"},
      {"c\ni A\nw 1 2 3 4 5 x\n", "cameras_05.txt:3: 'x' is not a real number"},
      {"s 1 2\ni A\nc\n", "cameras_05.txt:1:"},  // malformed even before the first c
      {"c\nr 1 2 3\nc\ni A\n", "cameras_05.txt:3: the first camera has no name"},
      {"c\nr 1 2 3\n", "cameras_05.txt:2: the first camera has no name"},
      {"c\ni A\nw 1 1 -1 1 -1 1\n", "division by zero"},  // the first rendering fails
  };
  for (auto [text, message] : cases) {
    SCOPED_TRACE(text);
    temp_folder folder;
    canvas_model canvas;
    cl_world world;
    world.camera_file_path = folder.write("cameras_05.txt", text);
    const std::string report = failure_message([&] { world.add_canvas(&canvas); });
    EXPECT_NE(report.find(message), std::string::npos) << report;
  }
}

TEST(CameraFile, MissingFileFails) {
  canvas_model canvas;
  cl_world world;
  world.camera_file_path = "/nonexistent/cameras_05.txt";
  EXPECT_THROW(world.add_canvas(&canvas), failure);
}

}  // namespace

namespace {

TEST(CameraFile, ReadingWithoutACanvasFailsInsteadOfDrawingNowhere) {
  temp_folder folder;
  cl_world world;
  world.camera_file_path = folder.write("cameras_05.txt", "c\ni A\n");
  EXPECT_THROW(world.load_cameras_file(), failure);
  EXPECT_TRUE(world.cameras.empty());
}

}  // namespace

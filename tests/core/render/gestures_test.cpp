/*
 * Plays presses, drags and releases on a canvas model and checks what they do to the cameras: a
 * left drag moves vrp, a right drag changes the n of prp, at 100 pixels to the unit. Each test
 * builds its own world, sends events by pixel position, and reads the outcome from the camera's
 * fields or from the canvas items. The camera that takes the press keeps the gesture until the
 * release, wherever the pointer goes.
 */
#include <gtest/gtest.h>

#include "world_fixture.h"

namespace {

// Press, drag through `path` and release with one button on the canvas.
void gesture(canvas_model& canvas, mouse_button button, std::pair<int, int> from,
             std::vector<std::pair<int, int>> path) {
  canvas.press(button, from.first, from.second);
  for (auto [x, y] : path) canvas.drag(x, y);
  // With no drag points the release falls on the press point.
  const auto end = path.empty() ? from : path.back();
  canvas.release(button, end.first, end.second);
}

struct dragged_world : world_on_canvas {
  // camera A on the left half; the press point (100, 100) lies inside its rectangle only
  dragged_world(const std::string& cameras = "c\ni A\ns 0 0 0.45 0.45\nc\ni B\ns 0.5 0.5 1 1\n")
      : world_on_canvas(cameras) {
    // Viewport rectangles get their press handlers at the second rendering, and building the world
    // did the first. Without this call the presses in the tests would start nothing.
    world.take_pictures();  // the first size report
  }
};

TEST(Gestures, LeftDragMovesVrpByHundredthPerPixelInAnyNumberOfEvents) {
  for (const auto& path : {std::vector<std::pair<int, int>>{{110, 105}},
                           std::vector<std::pair<int, int>>{{105, 102}, {110, 105}}}) {
    dragged_world w;
    gesture(w.canvas, mouse_button::left, {100, 100}, path);
    // 10 pixels right take 0.1 from x, and 5 pixels down add 0.05 to y.
    EXPECT_EQ(w.world.cameras[0]->vrp, (point{-0.1, 0.05, 0.0}));
    EXPECT_EQ(w.world.cameras[1]->vrp, (point{0, 0, 0}));
  }
}

TEST(Gestures, RightDragChangesOnlyPrpN) {
  dragged_world w;
  gesture(w.canvas, mouse_button::right, {100, 100}, {{130, 110}});
  // 10 pixels down take 0.1 from the starting n of 1; the 30 pixels sideways count for nothing.
  EXPECT_EQ(w.world.cameras[0]->prp, (point{0, 0, 0.9}));
  EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
}

TEST(Gestures, HighlightAndStatusLastThroughTheGesture) {
  dragged_world w;
  const cl_camera& a = *w.world.cameras[0];
  const auto fill = [&] { return *w.canvas.view(*a.viewport).fill; };
  const auto status = [&] { return *w.canvas.view(*a.temp_text).text; };
  w.canvas.press(mouse_button::left, 100, 100);
  EXPECT_EQ(fill(), "#0f0");
  EXPECT_EQ(status(), "Move VRP");
  w.canvas.drag(120, 100);
  w.canvas.drag(900, 900);  // far outside: still camera A
  EXPECT_EQ(fill(), "#0f0");
  w.canvas.release(mouse_button::left, 900, 900);
  EXPECT_EQ(fill(), "white");
  EXPECT_EQ(status(), "");
  w.canvas.press(mouse_button::right, 100, 100);
  EXPECT_EQ(fill(), "#0ff");
  EXPECT_EQ(status(), "Change PRPz");
  w.canvas.release(mouse_button::right, 100, 100);
  EXPECT_EQ(fill(), "white");
  EXPECT_EQ(*w.canvas.view(*w.world.cameras[1]->viewport).fill, "white");
}

TEST(Gestures, PressOnTheNameTextStartsNothing) {
  dragged_world w;
  // The point is inside A's rectangle too, but the text lies on top and has no press handler.
  gesture(w.canvas, mouse_button::left, {2, 2}, {{50, 50}});  // the name text's corner
  EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
  EXPECT_EQ(*w.canvas.view(*w.world.cameras[0]->viewport).fill, "white");
}

TEST(Gestures, DragRendersOnlyTheDraggedCamera) {
  dragged_world w;
  w.world.load_file(w.scene("tri.txt", one_triangle));
  const auto b_line = w.canvas.view(w.world.cameras[1]->line_handles[1]);
  // Read after the load, which flushes for its own renderings.
  const std::uint64_t flushes = w.canvas.flush_count();
  gesture(w.canvas, mouse_button::left, {100, 100}, {{110, 100}, {120, 100}});
  EXPECT_EQ(w.canvas.flush_count() - flushes, 2u);  // one rendering per drag event
  const auto b_after = w.canvas.view(w.world.cameras[1]->line_handles[1]);
  EXPECT_EQ(std::tie(b_line.x1, b_line.y1, b_line.x2, b_line.y2),
            std::tie(b_after.x1, b_after.y1, b_after.x2, b_after.y2));
}

TEST(Gestures, LineOfALaterCameraTakesThePressInsideAnEarlierViewport) {
  // B's viewport overlaps A's; B's lines lie above A's rectangle
  dragged_world w("c\ni A\ns 0 0 1 1\nc\ni B\ns 0.25 0.25 0.5 0.5\n");
  w.world.load_file(w.scene("edge.txt", "v -1 0 0\nv 1 0 0\nf 1 2\n"));
  // B's line runs across its viewport's middle, y = 318 - 0.5 * 159 = 238.5 -> 238
  const cl_camera& b = *w.world.cameras[1];
  const auto line = w.canvas.view(b.line_handles[0]);
  ASSERT_EQ(line.y1, 238);
  gesture(w.canvas, mouse_button::right, {line.x1 + 2, 238}, {{line.x1 + 2, 228}});
  // 10 pixels up add 0.1 to B's n, while A, whose rectangle also holds the point, keeps its own.
  EXPECT_EQ(b.prp, (point{0, 0, 1.1}));
  EXPECT_EQ(w.world.cameras[0]->prp, (point{0, 0, 1}));
}

TEST(Gestures, PerspectiveCameraRecoversFromNonPositiveZminByRightDrag) {
  dragged_world w("c\ni A\nt perspective\ns 0 0 0.45 0.45\n");
  // Capturing starts once the world is built, because its own renderings print the same message.
  // The single message expected below is the load's, so the drag's rendering must print none.
  testing::internal::CaptureStdout();
  w.world.load_file(w.scene("tri.txt", one_triangle));
  gesture(w.canvas, mouse_button::right, {100, 200}, {{100, 100}});
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "zmin is less than or equal to zero.  zmin= -0.0\n");
  const cl_camera& a = *w.world.cameras[0];
  // 100 pixels up add 1 to n = 1, which brings zmin above zero.
  EXPECT_EQ(a.prp.z, 2.0);
  EXPECT_EQ(w.canvas.view(a.line_handles[0]).state, item_state::normal);

  testing::internal::CaptureStdout();
  gesture(w.canvas, mouse_button::right, {100, 100}, {{100, 300}});  // 200 down: n = 0
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: two sided volume\n");
  EXPECT_EQ(a.prp.z, 0.0);
}

}  // namespace

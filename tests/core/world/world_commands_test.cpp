/*
 * These tests drive the commands that turn, move and scale objects and that move or fly a camera,
 * and judge them by one vertex, the camera's VRP and the number of canvas flushes. With a single
 * camera, a redraw is one flush, so the flush count tells how many steps were shown. Arguments are
 * checked before anything changes: zero steps is an error, while a negative count is accepted and
 * takes no step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "world_fixture.h"

namespace {

// A world with one camera and one object whose single vertex is `v`.
struct one_vertex_world : world_on_canvas {
  explicit one_vertex_world(const char* v = "v 1 0 0\nf 1\n",
                            const std::string& cameras = "c\ni A\n")
      : world_on_canvas(cameras) {
    world.load_file(scene("v.txt", v));
  }
  // Reads the vertex afresh from the world at each call, so it shows the state after the latest
  // step. An object must have been loaded.
  hpoint vertex() const { return world.objects[0]->vertices().columns[0]; }
};

TEST(WorldCommands, ObjectCommandsStepAndRedrawAfterEachStep) {
  one_vertex_world w;
  // Counted after loading, so that only the commands' own redraws enter the differences.
  const std::uint64_t flushes = w.canvas.flush_count();
  // Five steps of 18 degrees carry (1, 0, 0) to (0, 1, 0).
  w.world.rotate_around_axis(90, 5, "z");
  EXPECT_EQ(w.canvas.flush_count() - flushes, 5u);
  EXPECT_NEAR(w.vertex().x, 0, 1e-12);
  EXPECT_NEAR(w.vertex().y, 1, 1e-12);

  // Four steps of 2.5 along x and z give (10, 1, 10), as y also gains 10 and becomes 11; the
  // flushes add up to 5 + 4 = 9.
  w.world.translate("10", 10, " 10 ", 4);  // text and numbers alike
  EXPECT_EQ(w.canvas.flush_count() - flushes, 9u);
  EXPECT_NEAR(w.vertex().x, 10, 1e-12);
  EXPECT_NEAR(w.vertex().z, 10, 1e-12);
  EXPECT_EQ(w.vertex().w, 1.0);

  // A turn of -90 degrees about the z axis takes (x, y) to (y, -x), here (10, 11) to (11, -10).
  w.world.rotate_around_line(-90, 2, {0, 0, 0}, {"0", "0", "1"});
  EXPECT_NEAR(w.vertex().x, 11, 1e-12);
  EXPECT_NEAR(w.vertex().y, -10, 1e-12);
}

TEST(WorldCommands, ScaleStepsAreStepthRootsViaLogarithms) {
  one_vertex_world w("v 1 1 1\nf 1\n");
  std::vector<hpoint> after_step{w.vertex()};
  // The hook runs only between steps, so four steps call it three times. With the start and the
  // final vertex that makes the five entries expected below.
  w.world.between_steps = [&](std::uint64_t, std::uint64_t) {
    after_step.push_back(w.vertex());
    return true;
  };
  w.world.scale(2, 1, 0.5, 4);
  after_step.push_back(w.vertex());  // the last step is not followed by the hook
  ASSERT_EQ(after_step.size(), 5u);
  for (std::size_t k = 1; k < after_step.size(); ++k) {  // the same factor at every step
    SCOPED_TRACE(k);
    EXPECT_NEAR(after_step[k].x / after_step[k - 1].x, 1.189207115002721, 1e-12);  // 2^(1/4)
    EXPECT_EQ(after_step[k].y, 1.0);
    EXPECT_NEAR(after_step[k].z / after_step[k - 1].z, 0.8408964152537145, 1e-12);  // 0.5^(1/4)
  }
  EXPECT_NEAR(w.vertex().x, 2, 1e-12);
  EXPECT_NEAR(w.vertex().z, 0.5, 1e-12);
  // Removes the hook, so that the next command no longer adds to after_step.
  w.world.between_steps = nullptr;
  w.world.scale(1, 1, 1, 3);
  EXPECT_NEAR(w.vertex().x, 2, 1e-12);
}

TEST(WorldCommands, BadArgumentsFailBeforeAnythingChanges) {
  one_vertex_world w;
  const std::uint64_t flushes = w.canvas.flush_count();
  // Of all these failures only the unknown axis "w" prints a line; the others must throw without a
  // word.
  testing::internal::CaptureStdout();
  EXPECT_THROW(w.world.rotate_around_axis(90, 0, "z"), failure);
  EXPECT_THROW(w.world.rotate_around_axis("ninety", 5, "z"), failure);
  EXPECT_THROW(w.world.rotate_around_axis(90, 5, "w"), failure);
  EXPECT_THROW(w.world.rotate_around_line(90, 0, {0, 0, 0}, {1, 0, 0}), failure);
  EXPECT_THROW(w.world.rotate_around_line(90, 1, {0, 0, 0}, {1, "x", 0}), failure);
  EXPECT_THROW(w.world.translate(1, 2, 3, 0), failure);
  EXPECT_THROW(w.world.translate(1, "two", 3, 4), failure);
  // Steps are roots taken through logarithms, so a factor of zero or less has no step and is
  // refused.
  EXPECT_THROW(w.world.scale(2, 0, 2, 4), failure);
  EXPECT_THROW(w.world.scale(2, -1, 2, 4), failure);
  EXPECT_THROW(w.world.scale(2, 2, 2, 0), failure);
  EXPECT_THROW(w.world.fly(0, 0, 0, 0, 1, 1, 1, 0), failure);
  // Camera 3 does not exist, as this world has camera 0 alone.
  EXPECT_THROW(w.world.fly(3, 0, 0, 0, 1, 1, 1, 2), failure);
  EXPECT_THROW(w.world.move_camera_forward(-1), failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rotation axis must be 'x', 'y' or 'z'\n");
  EXPECT_EQ(w.vertex(), (hpoint{1, 0, 0, 1}));
  EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
  // An unchanged count shows that no failing command got as far as a redraw.
  EXPECT_EQ(w.canvas.flush_count(), flushes);
}

// A step count is any whole number: a negative one of any size takes no step.
TEST(WorldCommands, NegativeStepsDoNothingAfterTheAmountsAreWorkedOut) {
  // The last two texts lie below the 32-bit and the 64-bit range. A count that wrapped round could
  // turn positive and start stepping.
  for (const char* text : {"-1", "-3", "-3000000000", "-99999999999999999999"}) {
    SCOPED_TRACE(text);
    const step_count steps(read_whole_number(text));
    one_vertex_world w;
    const std::uint64_t flushes = w.canvas.flush_count();
    w.world.rotate_around_axis(90, steps, "z");
    w.world.rotate_around_line(90, steps, {0, 0, 0}, {0, 0, 1});
    w.world.translate(1, 1, 1, steps);
    w.world.scale(2, 2, 2, steps);
    w.world.fly(0, 5, 5, 5, 1, 1, 1, steps);
    // Having no step to take does not excuse bad amounts: the zero factor and the missing camera
    // are still reported.
    EXPECT_THROW(w.world.scale(0, 1, 1, steps), failure);
    EXPECT_THROW(w.world.fly(1, 5, 5, 5, 1, 1, 1, steps), failure);  // no camera 1
    EXPECT_EQ(w.vertex(), (hpoint{1, 0, 0, 1}));
    EXPECT_EQ(w.world.cameras[0]->vrp, (point{0, 0, 0}));
    EXPECT_EQ(w.canvas.flush_count(), flushes);
  }
}

TEST(WorldCommands, BeforeAnyLoadCommandsChangeAndRedrawNothing) {
  world_on_canvas w("c\ni A\n");
  const std::uint64_t flushes = w.canvas.flush_count();
  w.world.rotate_around_axis(90, 5, "z");
  w.world.scale(2, 2, 2, 4);
  // With no object to move, the call must return without counting through the steps, which at this
  // size would never finish in practice.
  w.world.translate(1, 1, 1, step_count(read_whole_number("99999999999999999999")));
  EXPECT_EQ(w.canvas.flush_count(), flushes);
  EXPECT_THROW(w.world.translate(1, 1, 1, 0), failure);
}

TEST(WorldCommands, FlyVisitsEachPositionFromTheStartPoint) {
  one_vertex_world w;
  std::vector<double> xs;
  cl_camera& cam = *w.world.cameras[0];
  // Each flush records where the camera stood when it was drawn. Ten steps give eleven entries,
  // because the start is drawn too.
  w.canvas.flush_hook = [&](const pixel_rect&) { xs.push_back(cam.vrp.x); };
  w.world.fly(0, 0, 0, 0, 1, 1, 1, 10);
  // The exact digits matter: each position is the start plus k times the step, and 3 * 0.1 gives
  // 0.30000000000000004. Adding 0.1 again and again would drift differently and give
  // 0.7999999999999999 at the eighth step.
  EXPECT_EQ(xs, (std::vector<double>{0.0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5,
                                     0.6000000000000001, 0.7000000000000001, 0.8, 0.9, 1.0}));
  EXPECT_EQ(cam.vrp, (point{1, 1, 1}));
  xs.clear();
  w.world.fly(0, 5, 5, 5, 6, 6, 6, 1);  // jumps to the start first
  EXPECT_EQ(xs, (std::vector<double>{5, 6}));
}

TEST(WorldCommands, MovingTheCameraUsesTheUnitViewPlaneNormal) {
  const std::pair<const char*, const char*> cases[] = {
      {"c\ni A\nn 0 0 2\n", "[0.0, 0.0, 0.5]\n[0.0, 0.0, 0.0]\n"},
      {"c\ni A\nn 3 4 0\nu 0 0 1\n", "[0.3, 0.4, 0.0]\n[0.0, 0.0, 0.0]\n"},
      // a VPN whose squared length is beyond the reals still points somewhere
      {"c\ni A\nn 3e200 4e200 0\nu 0 0 1\n", "[0.3, 0.4, 0.0]\n[0.0, 0.0, 0.0]\n"},
  };
  // A move covers 0.5 along the unit normal: (3, 4, 0) has length 5, so the camera goes to (0.3,
  // 0.4, 0) and the backward move returns it to the origin. For 3e200 the square overflows a
  // double, so the length cannot come from a plain sum of squares.
  for (auto [cameras, printed] : cases) {
    SCOPED_TRACE(cameras);
    world_on_canvas w(cameras);
    testing::internal::CaptureStdout();
    w.world.move_camera_forward(0);
    w.world.move_camera_backward(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), printed);
  }
  // A zero normal has no direction, so the move fails and leaves the VRP alone.
  world_on_canvas zero("c\ni A\nn 0 0 0\n");
  EXPECT_THROW(zero.world.move_camera_forward(0), failure);
  EXPECT_EQ(zero.world.cameras[0]->vrp, (point{0, 0, 0}));
}

TEST(WorldCommands, WithoutCamerasMovesAndFlightsDoNothing) {
  // The text has no "c" record to open a camera, so the world has none.
  world_on_canvas w("i A\n");
  testing::internal::CaptureStdout();
  w.world.move_camera_forward(0);
  w.world.move_camera_backward(0);
  w.world.fly(0, 0, 0, 0, 1, 1, 1, 10);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The step count is checked even when there is no camera to fly.
  EXPECT_THROW(w.world.fly(0, 0, 0, 0, 1, 1, 1, 0), failure);
}

}  // namespace

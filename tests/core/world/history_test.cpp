// Stopping a command between its steps, and the undo history: each recorded command one step,
// exact states given back, shared data, the byte budget and the fall-back when memory is short.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/support/failure.h"
#include "graphic_05/world/history.h"
#include "test_support.h"
#include "world_fixture.h"

namespace {

// A grid of n x n vertices joined by quadrilaterals, in the middle of the cameras' windows.
std::string grid(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      text += "v " + std::to_string(i * 1.0 / n) + " " + std::to_string(j * 1.0 / n) + " 0.1\n";
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < n; ++j) {
      const int a = i * n + j + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 1) + " " + std::to_string(a + n) + "\n";
    }
  return text;
}

struct loaded_world : world_on_canvas {
  explicit loaded_world(int n = 8) { world.load_file(scene("grid.txt", grid(n))); }
  const std::vector<hpoint>& vertices() const { return world.objects.front()->vertices().columns; }
  std::size_t vertex_bytes() const { return vertices().size() * sizeof(hpoint); }
};

TEST(BetweenSteps, ACommandEndsWhereTheHookSaysAndKeepsTheStepsDone) {
  struct hook_case {
    const char* name;
    std::function<void(cl_world&)> command;
    std::uint64_t total;  // as the hook is told it
  };
  const std::vector<hook_case> cases{
      {"rotate", [](cl_world& w) { w.rotate_around_axis(90, 9, "z"); }, 9},
      {"rotate about a line",
       [](cl_world& w) {
         w.rotate_around_line(90, 9, {0, 0, 0}, {1, 1, 1});
       },
       9},
      {"scale", [](cl_world& w) { w.scale(2, 2, 2, 9); }, 9},
      {"translate", [](cl_world& w) { w.translate(1, 0, 0, 9); }, 9},
      {"fly", [](cl_world& w) { w.fly(0, 0, 0, 0, 1, 1, 1, 8); }, 9},  // 9 positions
  };
  for (const hook_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::uint64_t stop_after : {std::uint64_t{2}, std::uint64_t{0}}) {
      loaded_world w;
      std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
      w.world.between_steps = [&](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return done != stop_after;
      };
      const std::uint64_t flushes = w.canvas.flush_count();
      c.command(w.world);
      const std::uint64_t steps = stop_after ? stop_after : c.total;
      // every step drawn (two cameras), and the hook after each one that has more to go
      EXPECT_EQ(w.canvas.flush_count() - flushes, 2 * steps);
      ASSERT_EQ(calls.size(), stop_after ? stop_after : c.total - 1);
      for (std::size_t k = 0; k < calls.size(); ++k)
        EXPECT_EQ(calls[k], std::make_pair(std::uint64_t{k + 1}, c.total));
    }
  }
}

TEST(BetweenSteps, CommandsOfOneStepAndMovesNeverCallIt) {
  loaded_world w;
  int calls = 0;
  w.world.between_steps = [&](std::uint64_t, std::uint64_t) { return ++calls, true; };
  w.world.rotate_around_axis(4, 1, "x");
  w.world.translate(0.1, 0, 0, 1);
  w.world.move_camera_forward(0);
  w.world.fly(0, 0, 0, 0, 1, 1, 1, 0 + 1);  // two positions: the hook comes between them
  EXPECT_EQ(calls, 1);
}

// One recorded command changes the vertices, the next only a camera: the camera's step shares
// the vertices it did not change.
TEST(History, UndoAndRedoGiveBackExactStatesAndShareWhatAStepLeft) {
  loaded_world w(40);
  history h;
  const std::vector<hpoint> loaded = w.vertices();
  h.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(30, 3, "y"); });
  const std::vector<hpoint> turned = w.vertices();
  const std::size_t after_rotate = h.bytes();
  const point vrp = w.world.cameras[1]->vrp;
  h.record(w.world, "Fly", [&] { w.world.fly(1, 0, 0, 0, 1, 2, 3, 4); });
  EXPECT_LT(h.bytes() - after_rotate, w.vertex_bytes() / 2) << "the fly copied the vertices";
  EXPECT_EQ(h.undo_name(), "Fly");

  h.undo(w.world);
  EXPECT_EQ(w.world.cameras[1]->vrp.x, vrp.x);
  EXPECT_EQ(w.vertices(), turned);
  EXPECT_EQ(h.undo_name(), "Rotate");
  EXPECT_EQ(h.redo_name(), "Fly");
  h.undo(w.world);
  EXPECT_EQ(w.vertices(), loaded);
  EXPECT_FALSE(h.can_undo());
  h.redo(w.world);
  EXPECT_EQ(w.vertices(), turned);
  h.redo(w.world);
  EXPECT_EQ(w.world.cameras[1]->vrp.z, 3.0);

  // a new step drops what could be redone; a command that changed nothing is no step
  h.undo(w.world);
  h.record(w.world, "Scale", [&] { w.world.scale(1, 1, 1, 2); });
  EXPECT_EQ(h.redo_name(), "Fly");
  h.record(w.world, "Translate", [&] { w.world.translate(1, 0, 0, 2); });
  EXPECT_FALSE(h.can_redo());
  EXPECT_EQ(h.size(), 2u);
}

TEST(History, UndoingTheFirstLoadLeavesNoObjectAndNoLines) {
  world_on_canvas w;
  const std::size_t items = w.canvas.item_count();
  history h;
  h.record(w.world, "Load", [&] { w.world.load_file(w.scene("grid.txt", grid(5))); });
  EXPECT_GT(w.canvas.item_count(), items);
  h.undo(w.world);
  EXPECT_TRUE(w.world.objects.empty());
  EXPECT_EQ(w.world.number_of_edges, 0u);
  EXPECT_EQ(w.canvas.item_count(), items);
  h.redo(w.world);
  EXPECT_EQ(w.world.number_of_faces, 16u);
}

// Faces never change once loaded, so the history keeps the object's own instead of a copy, and
// undoing or redoing a load gives the object back the very face list its load made.
TEST(History, ALoadsFacesAreSharedWithTheHistoryNotCopied) {
  world_on_canvas w;
  history h;
  h.record(w.world, "Load", [&] { w.world.load_file(w.scene("big.txt", grid(30))); });
  const std::uint32_t* const big = w.world.objects.front()->faces.index.data();
  h.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(30, 2, "y"); });
  EXPECT_EQ(w.world.objects.front()->faces.index.data(), big);
  h.record(w.world, "Load", [&] { w.world.load_file(w.scene("small.txt", grid(5))); });
  const std::uint32_t* const small = w.world.objects.front()->faces.index.data();
  h.undo(w.world);
  EXPECT_EQ(w.world.objects.front()->faces.index.data(), big);
  EXPECT_EQ(w.world.number_of_faces, 29u * 29u);
  h.undo(w.world);
  h.undo(w.world);
  EXPECT_TRUE(w.world.objects.empty());
  h.redo(w.world);
  EXPECT_EQ(w.world.objects.front()->faces.index.data(), big);
  h.redo(w.world);
  h.redo(w.world);
  EXPECT_EQ(w.world.objects.front()->faces.index.data(), small);
  EXPECT_EQ(w.world.number_of_faces, 16u);
}

// The loaded vertices are kept once, shared by the object and the history, until the first
// change: the command copies them once, at its first step, into a buffer of the object's own,
// and leaves the shared one as it was; undo and redo give back the very buffers, bit for bit.
TEST(History, ALoadsVerticesAreSharedUntilTheFirstChangeCopiesThemOnce) {
  world_on_canvas w;
  history h;
  h.record(w.world, "Load", [&] { w.world.load_file(w.scene("grid.txt", grid(30))); });
  const cl_object_3D& loaded_object = *w.world.objects.front();
  const std::shared_ptr<const vertex_matrix> shared = loaded_object.shared_vertices();
  const std::vector<hpoint> loaded = shared->columns;
  const std::size_t vertex_bytes = loaded.size() * sizeof(hpoint);
  // the object, the history and `shared`: no copy of its own
  EXPECT_EQ(shared.use_count(), 3);

  std::vector<const hpoint*> buffers;  // the object's after each step
  w.world.between_steps = [&](std::uint64_t, std::uint64_t) {
    buffers.push_back(w.world.objects.front()->vertices().columns.data());
    return true;
  };
  h.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(30, 3, "y"); });
  buffers.push_back(w.world.objects.front()->vertices().columns.data());
  ASSERT_EQ(buffers.size(), 3u);
  EXPECT_NE(buffers[0], shared->columns.data());
  EXPECT_EQ(buffers[1], buffers[0]) << "a later step copied again";
  EXPECT_EQ(buffers[2], buffers[0]);
  ASSERT_EQ(shared->columns.size(), loaded.size());
  EXPECT_EQ(std::memcmp(shared->columns.data(), loaded.data(), vertex_bytes), 0);
  const std::vector<hpoint> turned = w.world.objects.front()->vertices().columns;
  EXPECT_NE(turned, loaded);

  h.undo(w.world);
  EXPECT_EQ(w.world.objects.front()->vertices().columns.data(), shared->columns.data());
  EXPECT_EQ(
      std::memcmp(w.world.objects.front()->vertices().columns.data(), loaded.data(), vertex_bytes),
      0);
  h.redo(w.world);
  EXPECT_EQ(w.world.objects.front()->vertices().columns.data(), buffers[0]);
  EXPECT_EQ(std::memcmp(buffers[0], turned.data(), vertex_bytes), 0);

  // undone again, a new change copies the shared buffer once more and still leaves it alone
  h.undo(w.world);
  h.record(w.world, "Translate", [&] { w.world.translate(0.5, 0, 0, 1); });
  EXPECT_NE(w.world.objects.front()->vertices().columns.data(), shared->columns.data());
  EXPECT_EQ(std::memcmp(shared->columns.data(), loaded.data(), vertex_bytes), 0);
  h.undo(w.world);
  EXPECT_EQ(w.world.objects.front()->vertices().columns, loaded);
}

// Without a holder beside it the object changes its vertices in place; a copy of the object
// shares them, and each side's change leaves the other's as it was.
TEST(History, ObjectsShareVerticesAndWriteOnlyTheirOwn) {
  face_list faces;
  const std::uint32_t triangle[] = {0, 1, 2};
  faces.add_face(triangle, 3);
  cl_object_3D object(vertex_matrix{{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}}, faces);
  const hpoint* const own = object.vertices().columns.data();
  object.translate(1, 0, 0);
  EXPECT_EQ(object.vertices().columns.data(), own) << "a sole owner copied";
  const cl_object_3D copy(object);
  EXPECT_EQ(copy.vertices().columns.data(), own);
  object.scale(2, 2, 2);
  EXPECT_NE(object.vertices().columns.data(), own);
  EXPECT_EQ(copy.vertices().columns[0], (hpoint{2, 0, 0, 1}));
  EXPECT_EQ(object.vertices().columns[0], (hpoint{4, 0, 0, 1}));
  // a buffer handed in is never written: the next change copies it
  const auto handed = std::make_shared<const vertex_matrix>(copy.vertices());
  object.share_vertices(handed);
  object.translate(0, 1, 0);
  EXPECT_EQ(handed->columns[0], (hpoint{2, 0, 0, 1}));
  EXPECT_EQ(object.vertices().columns[0], (hpoint{2, 1, 0, 1}));
  // a step refused as beyond the range of reals leaves the shared buffer and the object alone
  object.share_vertices(handed);
  EXPECT_THROW(object.scale(1e308, 1, 1), failure);
  EXPECT_EQ(object.vertices().columns.data(), handed->columns.data());
  EXPECT_EQ(handed->columns[0], (hpoint{2, 0, 0, 1}));
}

// A command that fails part-way, or a nested one, is still one step with what it did.
TEST(History, AFailedCommandKeepsItsStepsAsOneStep) {
  loaded_world w;
  history h;
  const std::vector<hpoint> loaded = w.vertices();
  w.world.between_steps = [](std::uint64_t done, std::uint64_t) -> bool {
    if (done == 2) throw failure("stopped by the test");
    return true;
  };
  EXPECT_THROW(h.record(w.world, "Rotate",
                        [&] {
                          h.record(w.world, "inner", [&] { w.world.translate(1, 0, 0, 1); });
                          w.world.rotate_around_axis(30, 5, "z");
                        }),
               failure);
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(h.undo_name(), "Rotate");
  EXPECT_FALSE(h.recording());
  h.undo(w.world);
  EXPECT_EQ(w.vertices(), loaded);
}

// Each step copies the vertices once; the budget holds three copies, so the oldest go first and
// undo reaches back as far as what is kept.
TEST(History, TheOldestStepsGoOnceTheBudgetIsFull) {
  loaded_world w(40);
  history h(3 * w.vertex_bytes() + w.vertex_bytes() / 2 + 64 * 1024);
  std::vector<std::vector<hpoint>> states{w.vertices()};
  for (int k = 0; k < 8; ++k) {
    h.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(10, 1, "z"); });
    states.push_back(w.vertices());
    EXPECT_LE(h.bytes(), h.byte_limit());
  }
  ASSERT_GE(h.size(), 1u);
  EXPECT_LT(h.size(), 8u);
  std::size_t undone = 0;
  while (h.can_undo()) {
    h.undo(w.world);
    ++undone;
  }
  EXPECT_EQ(undone, h.size());
  EXPECT_EQ(w.vertices(), states[8 - undone]);
  while (h.can_redo()) h.redo(w.world);
  EXPECT_EQ(w.vertices(), states[8]);
}

TEST(History, WithoutRoomForAStateTheHistoryIsDroppedAndTheCommandStillRuns) {
  loaded_world w(40);
  history h(w.vertex_bytes() / 2);  // not even one copy fits
  h.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(10, 2, "z"); });
  EXPECT_EQ(h.size(), 0u);
  EXPECT_EQ(h.bytes(), 0u);
  EXPECT_FALSE(h.can_undo());
  EXPECT_FALSE(h.recording());
  EXPECT_NEAR(w.vertices()[1].y, 0.025 * std::cos(10 * 3.141592653589793 / 180), 1e-12);
}

}  // namespace

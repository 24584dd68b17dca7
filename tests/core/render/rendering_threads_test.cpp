// Sharing a rendering among threads changes nothing anyone can observe: for 1, 2, 3 and 8
// threads, the same session gives the same lines, the same messages in the same order, the same
// flushes with the same changed areas, the same failures, and the same lines left behind by a
// camera that fails and by the cameras after it; and a command stopped mid-way leaves nothing
// running.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <random>
#include <sstream>

#include "failure_message.h"
#include "graphic_05/render/edge_walk.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

// Cameras of every kind: parallel; perspective with zmin <= 0 (a message, no lines); oblique
// perspective; one whose viewport reaches beyond 16-bit pixels (its pool is widened
// mid-walk); and two more after them, so that a failing camera has cameras behind it.
const char* every_kind_of_camera =
    "c\ni front\nw -2 2 -2 2 -2 2\ns 0 0 0.5 0.5\n"
    "c\ni no zmin\nt perspective\ns 0.5 0 1 0.5\n"
    "c\ni oblique\nt perspective\np 0.3 -0.2 4\nw -2 2 -2 2 -2 2\ns 0 0.5 0.5 1\n"
    "c\ni huge\nt perspective\np 0.2 0.1 4\nw -2 2 -2 2 -2 2\ns -60 -50 61 62\n"
    "c\ni fails\nr 0.5 0 0\nn 1 1 1\nw -2 2 -2 2 -2 2\ns 0.5 0.5 1 1\n"
    "c\ni after\nw -3 3 -3 3 -3 3\ns 0.6 0.6 0.9 0.9\n";

// Segments between random points around the view volumes, each a face of two corners: about
// ten chunks of lines per camera.
std::string random_segments(int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-3.5, 3.5);
  std::ostringstream text;
  text.precision(17);
  for (int k = 0; k < 2 * count; ++k)
    text << "v " << coordinate(random) << ' ' << coordinate(random) << ' ' << coordinate(random)
         << '\n';
  for (int k = 0; k < count; ++k) text << "f " << 2 * k + 1 << ' ' << 2 * k + 2 << '\n';
  return text.str();
}

// What a step of the session showed: standard output, the failure, each flush's changed area,
// the area left to repaint, and every line of the canvas.
struct observed {
  std::string output, failure;
  std::vector<std::array<int, 4>> flushes;
  std::array<int, 4> pending{};
  std::vector<std::array<int, 5>> lines;
  bool operator==(const observed&) const = default;
};

std::array<int, 4> corners(const pixel_rect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::vector<observed> session_on(std::size_t threads) {
  world_on_canvas w(every_kind_of_camera, threads);
  std::vector<observed> steps;
  std::vector<std::array<int, 4>> flushes;
  w.canvas.flush_hook = [&](const pixel_rect& changed) { flushes.push_back(corners(changed)); };
  const auto step = [&](const std::function<void()>& action) {
    flushes.clear();
    testing::internal::CaptureStdout();
    observed seen;
    seen.failure = failure_message(action);
    seen.output = testing::internal::GetCapturedStdout();
    seen.flushes = flushes;
    seen.pending = corners(w.canvas.take_dirty());
    seen.lines = lines_of(w.canvas);
    steps.push_back(seen);
  };
  const int segments = static_cast<int>(5 * walk_chunk_lines + 1000);
  step([&] { w.world.load_file(w.scene("segments.txt", random_segments(segments))); });
  step([&] { w.world.move_camera_forward(0); });
  cl_camera& fails = *w.world.cameras[4];
  // a line deleted in the fourth chunk of one camera's pool: that camera stops there, and the
  // camera after it is not drawn
  step([&] {
    w.canvas.delete_item(fails.line_handles[3 * walk_chunk_lines + 77]);
    for (auto& camera : w.world.cameras) camera->vrp.y += 0.125;
    w.world.take_pictures();
  });
  // an end without a pixel in the middle of the pool: the first camera fails at that edge
  step([&] {
    w.world.objects[0]->writable_vertices().columns[2 * segments / 3] = {0, std::nan(""), 0, 1};
    w.world.take_pictures();
  });
  return steps;
}

TEST(RenderingThreads, EveryThreadCountShowsWhatOneThreadShows) {
  const std::vector<observed> one = session_on(1);
  ASSERT_EQ(one.size(), 4u);
  // the session meets what it is meant to
  EXPECT_EQ(one[0].failure, "no failure");
  EXPECT_NE(one[0].output.find("zmin is less than or equal to zero."), std::string::npos);
  EXPECT_EQ(one[0].flushes.size(), 5u);  // every camera but the one without zmin
  EXPECT_NE(one[2].failure.find("no canvas item"), std::string::npos) << one[2].failure;
  EXPECT_EQ(one[2].flushes.size(), 3u);  // front, oblique and huge; not "fails", not "after"
  EXPECT_NE(one[3].failure, "no failure");
  EXPECT_TRUE(one[3].flushes.empty());
  for (const std::size_t threads : {2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const std::vector<observed> many = session_on(threads);
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t s = 0; s < one.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "step " << s);
      EXPECT_EQ(many[s].output, one[s].output);
      EXPECT_EQ(many[s].failure, one[s].failure);
      EXPECT_EQ(many[s].flushes, one[s].flushes);
      EXPECT_EQ(many[s].pending, one[s].pending);
      EXPECT_TRUE(many[s].lines == one[s].lines);  // millions of numbers: no printout
    }
  }
}

std::chrono::nanoseconds own_cpu_time() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A rotation stopped after its second of ten steps, on a scene its cameras walk on eight
// threads, leaves the workers asleep: while this thread spends 100 ms of processor time, they
// spend none.
TEST(RenderingThreads, ACommandStoppedMidWayLeavesNothingRunning) {
  world_on_canvas w(every_kind_of_camera, 8);
  w.world.load_file(w.scene("segments.txt", random_segments(3 * walk_chunk_lines)));
  std::uint64_t steps = 0;
  w.world.between_steps = [&](std::uint64_t done, std::uint64_t) {
    steps = done;
    return done < 2;
  };
  testing::internal::CaptureStdout();
  w.world.rotate_around_axis(30, 10, "y");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(steps, 2u);
  ASSERT_EQ(w.world.workers->workers_started(), 7u);
  const std::chrono::nanoseconds workers_before = w.world.workers->workers_cpu_time();
  const std::chrono::nanoseconds mine = own_cpu_time();
  volatile double burn = 0;
  while (own_cpu_time() - mine < std::chrono::milliseconds(100)) burn = burn + 1;
  EXPECT_LT(w.world.workers->workers_cpu_time() - workers_before, std::chrono::milliseconds(1));
}

}  // namespace

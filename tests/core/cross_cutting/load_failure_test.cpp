// Loads that cannot be finished: a scene whose lines would not fit in memory is refused before
// anything large is made, counting every camera's line pool and the address-space limit; an
// allocation that fails is reported in words; and a scene that a camera cannot draw leaves every
// viewport on the previous scene, with a report that names the file and the vertex's line.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "isolated_run.h"
#include "world_fixture.h"

namespace {
// While not 0, in a case's own process, operator new refuses every request of at least this many
// bytes, as it does once memory has run out.
std::size_t refuse_allocations_from = 0;
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
  if (refuse_allocations_from != 0 && size >= refuse_allocations_from) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
#endif

namespace {

using isolated::outcome;
using isolated::run_isolated;

std::string flat_patch(const std::string& first_point = "0 0 0") {
  std::string text = "b " + first_point + "\n";
  for (int n = 1; n < 16; ++n)
    text += "b " + std::to_string(n % 4) + " " + std::to_string(n / 4) + " 0\n";
  return text;
}

// Every camera's pool as it stands: each line's state and ends, in pool order.
using line_look = std::tuple<item_state, int, int, int, int>;
std::vector<std::vector<line_look>> every_viewport(const world_on_canvas& w) {
  std::vector<std::vector<line_look>> viewports;
  for (const auto& camera : w.world.cameras) {
    std::vector<line_look>& lines = viewports.emplace_back();
    for (const item_handle line : camera->line_handles) {
      const auto v = w.canvas.view(line);
      lines.emplace_back(v.state, v.x1, v.y1, v.x2, v.y2);
    }
  }
  return viewports;
}

const char* const cube =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// A parallel and a perspective camera as the fixture's, and one that looks from far away.
const char* const three_cameras =
    "c\ni front\nt parallel\nw -2 2 -2 2 -2 2\ns 0 0 0.5 0.5\n"
    "c\ni persp\nt perspective\np 0 0 4\nw -2 2 -2 2 -2 2\ns 0.5 0 1 0.5\n"
    "c\ni far\nr 0 0 100\nw -300 300 -300 300 -300 300\ns 0 0.5 0.5 1\n";

TEST(LoadFailure, AFailedDrawingLeavesEveryViewportOnThePreviousScene) {
  const struct {
    const char* name;
    const char* file;
    std::string text;
    std::string where;  // how the report starts, after the folder
  } cases[] = {
      {"a vertex at 1e308", "scene.txt", "v 0 0 0\nv 1e308 1e308 1e308\nv 0 1 0\nf 1 2 3\n",
       "scene.txt:2: camera 'front' cannot draw an edge of vertex 2 [1e+308, 1e+308, 1e+308]: "},
      {"an infinite vertex after comments", "scene.txt",
       "# a comment\nv 0 0 0\n\nv 0 1 0\nv -inf 0 0\nf 1 2 3\n",
       "scene.txt:5: camera 'front' cannot draw an edge of vertex 3 [-inf, 0.0, 0.0]: "},
      // The sums of the patch's basis overflow: a sample between the corners is not a number.
      {"a patch vertex, made at its last b record", "scene.txt",
       "v 0 0 0\nn 1\n" + flat_patch("1e308 1e308 0") + "f -1 -2 -3\n",
       "scene.txt:18: camera 'front' cannot draw an edge of vertex 4 [nan, nan, 0.0]: "},
      {"an OBJ vertex on a joined line", "scene.obj",
       "v 0 0 0 # first\nv 0 1 0\nv 1e308 \\\n 1e308 1e308\nf 1 2 3\n",
       "scene.obj:3: camera 'front' cannot draw an edge of vertex 3 [1e+308, 1e+308, 1e+308]: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w(three_cameras);
    w.world.load_file(w.scene("previous.txt", cube));
    const auto before = every_viewport(w);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before[0].size(), 24u);
    const std::string path = w.scene(c.file, c.text);
    testing::internal::CaptureStdout();  // "Resolution =" lines
    const std::string report = test_support::failure_message([&] { w.world.load_file(path); });
    testing::internal::GetCapturedStdout();
    const std::string folder = path.substr(0, path.size() - std::string(c.file).size());
    EXPECT_EQ(report.substr(0, folder.size() + c.where.size()), folder + c.where) << report;
    EXPECT_NE(report.find("the previous scene stays"), std::string::npos) << report;
    EXPECT_EQ(every_viewport(w), before);
    EXPECT_EQ(w.world.number_of_vertices, 8u);
    EXPECT_EQ(w.world.number_of_edges, 24u);
    EXPECT_EQ(w.world.number_of_faces, 6u);
    EXPECT_FALSE(w.world.new_objects_are_loaded_flag);
    ASSERT_EQ(w.world.objects.size(), 1u);
    EXPECT_EQ(w.world.objects.front()->vertices().size(), 8u);
    // and the next rendering, a resize, still shows the previous scene in every viewport
    w.world.take_pictures();
    EXPECT_EQ(every_viewport(w), before);
  }
}

// Patches of resolution 100 take 726,440 bytes of arrays; each of their 60,000 edges takes a
// line of 17 bytes in each of the two cameras' pools, 2,040,000 bytes more.
TEST(LoadFailure, TheBudgetCountsEveryCamerasLines) {
  const std::string patch = "n 100\n" + flat_patch();
  const struct {
    std::size_t budget;
    bool loads;
  } cases[] = {
      {std::size_t{1} << 20, false}, {std::size_t{2} << 20, false}, {std::size_t{3} << 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.budget);
    world_on_canvas w;
    w.world.load_file(w.scene("previous.txt", one_triangle));
    w.world.scene_memory_budget = c.budget;
    testing::internal::CaptureStdout();
    const std::string report =
        test_support::failure_message([&] { w.world.load_file(w.scene("scene.txt", patch)); });
    testing::internal::GetCapturedStdout();
    if (c.loads) {
      EXPECT_EQ(report, test_support::no_failure);
      EXPECT_EQ(w.world.number_of_edges, 60000u);
      EXPECT_EQ(w.world.cameras[1]->line_handles.size(), 60000u);
      continue;
    }
    EXPECT_NE(report.find("scene.txt:17: a patch at resolution 100 would need more than the " +
                          std::to_string(c.budget) +
                          " bytes of memory a load may use, counting every camera's lines"),
              std::string::npos)
        << report;
    EXPECT_EQ(w.world.number_of_edges, 3u);
    EXPECT_EQ(w.world.cameras[1]->line_handles.size(), 3u);
  }
}

// 200,000 vertices and one triangle: each vertex costs its 32 bytes, the edge walk's outcode
// and pixel (9 bytes) and a 4-byte pixel in each of the two cameras' pools, 9,800,000 bytes in
// all; the triangle's arrays and lines add 130.
TEST(LoadFailure, TheBudgetCountsEveryCamerasVertexPixels) {
  std::string text;
  for (int k = 0; k < 200000; ++k) text += "v 0." + std::to_string(k % 10) + " 0.5 0\n";
  text += "f 1 2 3\n";
  for (const auto& [budget, loads] :
       {std::pair{std::size_t{9'000'000}, false}, std::pair{std::size_t{9'800'130}, true}}) {
    SCOPED_TRACE(budget);
    world_on_canvas w;
    w.world.load_file(w.scene("previous.txt", one_triangle));
    w.world.scene_memory_budget = budget;
    const std::string report =
        test_support::failure_message([&] { w.world.load_file(w.scene("many.txt", text)); });
    EXPECT_EQ(report == test_support::no_failure, loads) << report;
    EXPECT_EQ(w.world.number_of_vertices, loads ? 200000u : 3u);
  }
}

std::vector<hpoint> previous_columns() { return {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}; }

outcome load_after_triangle(world_on_canvas& w, const std::string& text) {
  w.world.load_file(w.scene("previous.txt", one_triangle));
  outcome o;
  try {
    w.world.load_file(w.scene("scene.txt", text));
  } catch (const failure& e) {
    o.threw = true;
    o.message = e.what();
  }
  o.vertices = w.world.number_of_vertices;
  o.edges = w.world.number_of_edges;
  return o;
}

void expect_refused_in_words(const std::optional<outcome>& o, const std::string& said) {
  if (!o) return;
  EXPECT_TRUE(o->threw);
  EXPECT_NE(o->message.find(said), std::string::npos) << o->message;
  EXPECT_EQ(o->message.find("bad_alloc"), std::string::npos) << o->message;
  EXPECT_EQ(o->vertices, 3u);  // the triangle stays
  EXPECT_EQ(o->edges, 3u);
  EXPECT_LT(o->growth_kb, 64 * 1024);  // nothing large was made
}

// The default budget is half the machine; a patch at resolution 10,000 needs 7 GB of arrays and
// 600,000,000 lines in each camera's pool. It is refused before any of it is made.
TEST(LoadFailure, OnePatchAtResolution10000IsRefusedBeforeAnythingLarge) {
  const auto o = run_isolated([] {
    world_on_canvas w;
    return load_after_triangle(w, "n 10000\n" + flat_patch());
  });
  expect_refused_in_words(o, "scene.txt:17: a patch at resolution 10000 would need more than");
  if (o) {
    EXPECT_NE(o->message.find("counting every camera's lines"), std::string::npos);
  }
}

// Limits on the address space (ulimit -v) set in the case's own process.
void limit_address_space(rlim_t beyond_now) {
  const rlim_t bytes = (static_cast<rlim_t>(isolated::virtual_kb()) << 10) + beyond_now;
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
}

TEST(LoadFailure, TheAddressSpaceLimitIsTakenIntoAccount) {
  if (isolated::under_asan) GTEST_SKIP() << "the sanitizer reserves far more address space";
  // Resolution 600: 13 MB of arrays and 2 x 2,160,000 lines, 87 MB with them; 256 MB is left.
  const auto fits = run_isolated([] {
    world_on_canvas w;
    limit_address_space(rlim_t{256} << 20);
    return load_after_triangle(w, "n 600\n" + flat_patch());
  });
  if (fits) {
    EXPECT_FALSE(fits->threw) << fits->message;
    EXPECT_EQ(fits->edges, 2160000u);
  }
  // Resolution 2,000: 290 MB of arrays alone; refused before it is made, in words.
  const auto too_large = run_isolated([] {
    world_on_canvas w;
    limit_address_space(rlim_t{256} << 20);
    return load_after_triangle(w, "n 2000\n" + flat_patch());
  });
  expect_refused_in_words(too_large, "scene.txt:17: a patch at resolution 2000 would need more");
}

// An allocation refused inside a command is reported in words, and the world keeps its scene.
// The refusals are made by operator new below, in the case's own process only, so that which
// allocation fails does not depend on what the heap happens to hold.
TEST(LoadFailure, AFailedAllocationIsReportedInWords) {
  if (isolated::under_asan) GTEST_SKIP() << "the sanitizer keeps its own operator new";
  // the load's first large allocation is the buffer its pieces are read into
  const auto load = run_isolated([] {
    world_on_canvas w;
    w.world.load_file(w.scene("previous.txt", one_triangle));
    const std::string path = w.scene("scene.txt", cube);
    refuse_allocations_from = std::size_t{1} << 20;
    outcome o;
    try {
      w.world.load_file(path);
    } catch (const failure& e) {
      o.threw = true;
      o.message = e.what();
    }
    refuse_allocations_from = 0;
    o.vertices = w.world.number_of_vertices;
    o.edges = w.world.number_of_edges;
    o.same_object = w.world.objects.front()->vertices().columns == previous_columns();
    return o;
  });
  expect_refused_in_words(load, "not enough memory to load '");
  if (load) {
    EXPECT_NE(load->message.find("scene.txt'"), std::string::npos) << load->message;
    EXPECT_TRUE(load->same_object);
  }
  // a pool of 10^9 lines is one calloc of 16 GB, past the address space left
  const auto draw = run_isolated([] {
    world_on_canvas w;
    w.world.load_file(w.scene("previous.txt", one_triangle));
    w.world.number_of_edges = 1'000'000'000;
    w.world.new_objects_are_loaded_flag = true;
    limit_address_space(rlim_t{64} << 20);
    outcome o;
    try {
      w.world.take_pictures();
    } catch (const failure& e) {
      o.threw = true;
      o.message = e.what();
    }
    o.vertices = w.world.number_of_vertices;
    o.edges = 3;
    return o;
  });
  expect_refused_in_words(draw, "not enough memory to draw the scene");
}

}  // namespace

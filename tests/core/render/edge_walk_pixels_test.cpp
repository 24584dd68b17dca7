// The edge walk maps clipped ends to pixels on a fast path; every line must land exactly where
// the camera's own clip functions and window-to-viewport maps put it, and a point those maps
// refuse must fail the rendering with their report.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

#include "failure_message.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/support/failure.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

// Segments enough for a pool walked in several chunks at once: each segment is drawn both ways,
// so the pool holds twice as many lines, nine chunks, the last one short.
constexpr int chunked_segments = static_cast<int>(4 * walk_chunk_lines + walk_chunk_lines / 3);

// The thread counts every rendering's result must be the same for.
constexpr std::size_t thread_counts[] = {1, 2, 3, 8};

// Edges between random points in a box somewhat larger than the view volumes, so that edges
// fall inside, outside and across every plane.
std::string random_edges(int count) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-3.5, 3.5);
  std::ostringstream text;
  text.precision(17);
  for (int k = 0; k < 2 * count; ++k)
    text << "v " << coordinate(random) << ' ' << coordinate(random) << ' ' << coordinate(random)
         << '\n';
  for (int k = 0; k < count; ++k) text << "f " << 2 * k + 1 << ' ' << 2 * k + 2 << '\n';
  return text.str();
}

// Where the camera's plain pipeline puts edge `from`-`to`: its two pixel ends, or nothing when
// rejected; it throws the report of an end that has no pixel.
std::optional<std::array<int, 4>> expected_line(const cl_camera& camera, const hpoint& from,
                                                const hpoint& to) {
  return camera.pipeline().value().mapped(from, to);
}

// Every line of every camera lands where the pipeline puts it: for a pool of one chunk, and for
// one of several chunks walked at once by eight threads.
TEST(EdgeWalkPixels, EveryLineLandsWhereThePipelinePutsIt) {
  struct size_case {
    int edges;    // segments, each drawn both ways
    bool shared;  // whether the workers walk chunks of each pool
  };
  for (const size_case size : {size_case{3000, false}, size_case{chunked_segments, true}}) {
    SCOPED_TRACE(size.edges);
    // Viewports inside the canvas, partly off it, reversed, of zero width, and reaching past
    // the 16 bits a pool keeps its ends in at first.
    world_on_canvas w(
        "c\ni par\nw -2 2 -1.5 2.5 -2 2\ns 0.1 0.2 0.6 0.9\n"
        "c\ni per\nt perspective\np 0.3 -0.2 4\nw -2 2 -2 2 -2 2\ns 0.5 0.5 1 1\n"
        "c\ni off\nr 0.5 0 0\nn 1 1 1\nw -2 2 -2 2 -2 2\ns -0.5 -0.25 0.4 1.3\n"
        "c\ni reversed\nt perspective\np 0 0 5\nw -2 2 -2 2 -3 3\ns 0.9 0.8 0.1 0.05\n"
        "c\ni thin\ns 0.3 0.1 0.3 0.9\n"
        "c\ni huge\nt perspective\np 0.2 0.1 4\nw -2 2 -2 2 -2 2\ns -60 -50 61 62\n"
        "c\ni huge parallel\nw -2 2 -2 2 -2 2\ns 0.2 -55 0.7 0.9\n",
        8);
    w.world.load_file(w.scene("random.txt", random_edges(size.edges)));
    EXPECT_EQ(w.world.workers->workers_started(), size.shared ? 7u : 0u);
    const auto& vertices = w.world.objects[0]->vertices().columns;
    for (const auto& camera : w.world.cameras) {
      SCOPED_TRACE(camera->camera_name);
      ASSERT_EQ(camera->line_handles.size(), std::size_t(2 * size.edges));
      int shown = 0, hidden = 0, farthest = 0;
      for (int k = 0; k < 2 * size.edges; ++k) {
        const hpoint& from = vertices[2 * (k / 2) + k % 2];
        const hpoint& to = vertices[2 * (k / 2) + 1 - k % 2];
        const auto expected = expected_line(*camera, from, to);
        const auto line = w.canvas.view(camera->line_handles[k]);
        if (!expected) {
          ASSERT_EQ(line.state, item_state::hidden) << "edge " << k;
          ++hidden;
          continue;
        }
        ASSERT_EQ(line.state, item_state::normal) << "edge " << k;
        ASSERT_EQ((std::array{line.x1, line.y1, line.x2, line.y2}), *expected) << "edge " << k;
        ++shown;
        farthest = std::max(
            {farthest, std::abs(line.x1), std::abs(line.y1), std::abs(line.x2), std::abs(line.y2)});
      }
      EXPECT_GT(shown, 100);  // the scene crosses every camera's volume
      EXPECT_GT(hidden, 100);
      EXPECT_EQ(farthest > 32767, camera->camera_name.starts_with("huge")) << farthest;
    }
  }
}

// Random polygons of `sides` corners in a box larger than the view volumes, the last one's
// closing edge (back to its first corner) running from outside the volumes to their middle.
std::string random_polygons(int count, int sides, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-3.5, 3.5);
  std::ostringstream text;
  text.precision(17);
  for (int k = 0; k < count * sides; ++k) {
    if (k == (count - 1) * sides)
      text << "v 0 0 0\n";
    else if (k == count * sides - 1)
      text << "v 3 0.5 0.5\n";
    else
      text << "v " << coordinate(random) << ' ' << coordinate(random) << ' ' << coordinate(random)
           << '\n';
  }
  for (int f = 0; f < count; ++f) {
    text << 'f';
    for (int j = 1; j <= sides; ++j) text << ' ' << f * sides + j;
    text << '\n';
  }
  return text.str();
}

// Polygons' edges, closing ones included, land where the pipeline puts them; with two objects,
// the first object's last line crosses the volume, so the walk goes on into the second object
// after clipping it. The largest case walks each pool in chunks on eight threads.
TEST(EdgeWalkPixels, PolygonsOfSeveralObjectsLandWhereThePipelinePutsThem) {
  struct polygon_case {
    int polygons, sides, objects;
    bool shared;
  };
  const polygon_case cases[] = {{700, 3, 1, false}, {300, 4, 2, false}, {14000, 5, 2, true}};
  for (const polygon_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.objects << " x " << c.polygons << " polygons of " << c.sides);
    world_on_canvas w(two_cameras, 8);
    std::vector<std::unique_ptr<cl_object_3D>> loaded;
    for (int o = 0; o < c.objects; ++o) {
      w.world.load_file(w.scene("polygons.txt", random_polygons(c.polygons, c.sides, 5 + o)));
      loaded.push_back(std::move(w.world.objects[0]));
    }
    w.world.objects = std::move(loaded);
    w.world.number_of_edges = std::uint64_t(c.objects) * c.polygons * c.sides;
    w.world.new_objects_are_loaded_flag = true;
    w.world.take_pictures();
    EXPECT_EQ(w.world.workers->workers_started(), c.shared ? 7u : 0u);
    for (const auto& camera : w.world.cameras) {
      SCOPED_TRACE(camera->camera_name);
      std::size_t line = 0;
      int crossing = 0;
      for (const auto& object : w.world.objects) {
        const auto& v = object->vertices().columns;
        for (int f = 0; f < c.polygons; ++f) {
          for (int j = 0; j < c.sides; ++j, ++line) {
            const hpoint& from = v[f * c.sides + j];
            const hpoint& to = v[f * c.sides + (j + 1) % c.sides];
            const auto expected = expected_line(*camera, from, to);
            const auto seen = w.canvas.view(camera->line_handles[line]);
            ASSERT_EQ(seen.state, expected ? item_state::normal : item_state::hidden)
                << "line " << line;
            if (expected) {
              ASSERT_EQ((std::array{seen.x1, seen.y1, seen.x2, seen.y2}), *expected)
                  << "line " << line;
            }
          }
        }
        const auto& last = v[(c.polygons - 1) * c.sides];
        crossing += expected_line(*camera, v.back(), last).has_value();
      }
      EXPECT_EQ(line, camera->line_handles.size());
      EXPECT_EQ(crossing, c.objects);  // each object's last line, across the volume, is shown
    }
  }
}

TEST(EdgeWalkPixels, RefusedPointsFailWithThePixelMapsReport) {
  struct refused_case {
    const char* name;
    const char* cameras;
    const char* scene;
  };
  const refused_case cases[] = {
      {"parallel, infinite end", "c\ni A\n", "v 0 0 0\nv inf 0 0\nf 1 2\n"},
      {"parallel, not a number", "c\ni A\n", "v 0 0 0\nv 0 nan 0\nf 1 2\n"},
      {"perspective, infinite end", "c\ni A\nt perspective\np 0 0 4\n",
       "v 0 0 0\nv 0 -inf 0\nf 1 2\n"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w(c.cameras);
    const cl_camera& camera = *w.world.cameras[0];
    const std::string expected = failure_message([&] {
      const double inf = std::numeric_limits<double>::infinity();
      camera.window2viewport_parallel(inf, 0);
    });
    ASSERT_NE(expected, "no failure");
    // a load's report names the file, the line and the vertex, then gives the map's own words
    const std::string report =
        failure_message([&] { w.world.load_file(w.scene("bad.txt", c.scene)); });
    EXPECT_NE(report.find("bad.txt:2: camera 'A' cannot draw an edge of vertex 2 ["),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("]: " + expected + "; the previous scene stays"), std::string::npos)
        << report;
  }
}

}  // namespace

namespace {

std::vector<std::array<int, 5>> lines_of(const canvas_model& canvas, const cl_camera& camera) {
  std::vector<std::array<int, 5>> lines;
  for (item_handle line : camera.line_handles) {
    const auto v = canvas.view(line);
    lines.push_back({static_cast<int>(v.state), v.x1, v.y1, v.x2, v.y2});
  }
  return lines;
}

// With more than one object, each object's edges draw their own lines of the pool, after the
// lines of the objects before it; none overwrites another's.
TEST(EdgeWalkPixels, ObjectsDrawConsecutiveLinesOfThePool) {
  struct pool_case {
    const char* name;
    std::uint64_t pool;  // lines in the pool: all edges, or fewer
  };
  const pool_case cases[] = {{"every edge", 7}, {"pool ends in the second object", 5}};
  for (const pool_case& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w;
    w.world.load_file(w.scene("triangle.txt", one_triangle));
    const auto triangle = lines_of(w.canvas, *w.world.cameras[0]);
    std::unique_ptr<cl_object_3D> first = std::move(w.world.objects[0]);
    w.world.load_file(w.scene("square.txt",
                              "v -1 -1 0.5\nv 0.5 -1 0\nv 0.5 0.5 0\nv -1 0.5 1\n"
                              "f 1 2 3 4\n"));
    const auto square = lines_of(w.canvas, *w.world.cameras[0]);
    ASSERT_EQ(triangle.size() + square.size(), 7u);
    w.world.objects.insert(w.world.objects.begin(), std::move(first));
    w.world.number_of_edges = c.pool;
    w.world.new_objects_are_loaded_flag = true;
    w.world.take_pictures();
    auto expected = triangle;
    expected.insert(expected.end(), square.begin(), square.end());
    expected.resize(c.pool);
    EXPECT_EQ(lines_of(w.canvas, *w.world.cameras[0]), expected);
  }
}

// A point the maps refuse stops the rendering at its edge, whichever chunk of a large pool it
// falls in and however many threads walk it: every line before that edge is moved, none after
// it, and the cameras after the failing one are not rendered. (A load would put its previous
// scene back; the rendering is seen here as it fails.)
TEST(EdgeWalkPixels, ARefusedPointStopsALargePoolAtItsEdge) {
  constexpr int segments = chunked_segments;
  // in the first chunk, on the first line of the second, in the eighth
  constexpr int bad_segments[] = {5000, static_cast<int>(walk_chunk_lines / 2), 60000};
  static_assert(60000 < segments);
  for (const std::size_t threads : thread_counts) {
    for (const int bad : bad_segments) {
      SCOPED_TRACE(testing::Message() << bad << " on " << threads << " threads");
      world_on_canvas w(
          "c\ni A\n"
          "c\ni B\ns 0.5 0 1 0.5\n",
          threads);
      w.world.load_file(w.scene("good.txt", random_edges(segments)));
      const line_range pool_of_b = w.world.cameras[1]->line_handles;
      // the bad segment's two ends
      w.world.objects[0]->writable_vertices().columns[2 * bad] = {0, 0, 0, 1};
      w.world.objects[0]->writable_vertices().columns[2 * bad + 1] = {0, std::nan(""), 0, 1};
      const std::string expected_report = failure_message([&] {
        w.world.cameras[0]->window2viewport_parallel(std::numeric_limits<double>::quiet_NaN(), 0);
      });
      w.world.new_objects_are_loaded_flag = true;  // every rendering makes its pool again
      EXPECT_EQ(failure_message([&] { w.world.take_pictures(); }), expected_report);
      const cl_camera& a = *w.world.cameras[0];
      const auto& vertices = w.world.objects[0]->vertices().columns;
      ASSERT_EQ(a.line_handles.size(), std::size_t{2 * segments});
      for (int k = 0; k < 2 * segments; ++k) {
        const auto line = w.canvas.view(a.line_handles[k]);
        const std::array ends{line.x1, line.y1, line.x2, line.y2};
        if (k >= 2 * bad) {  // not reached: as the pool made them
          ASSERT_EQ(line.state, item_state::disabled) << "edge " << k;
          ASSERT_EQ(ends, (std::array{0, 0, 0, 0})) << "edge " << k;
          continue;
        }
        const auto expected =
            expected_line(a, vertices[2 * (k / 2) + k % 2], vertices[2 * (k / 2) + 1 - k % 2]);
        ASSERT_EQ(line.state, expected ? item_state::normal : item_state::hidden) << "edge " << k;
        if (expected) {
          ASSERT_EQ(ends, *expected) << "edge " << k;
        }
      }
      EXPECT_EQ(w.world.cameras[1]->line_handles, pool_of_b);  // B never made its pool again
    }
  }
}

// A line that a camera move hides keeps the place it was last drawn at, however many renderings
// keep it hidden, and shows at its new place when a move brings its edge back; in a pool of one
// chunk and one of several, in parallel and in perspective.
TEST(EdgeWalkPixels, AHiddenLineKeepsItsLastPlaceUntilItShowsAgain) {
  for (const int segments : {3000, chunked_segments}) {
    for (const char* cameras : {"c\ni A\nw -2 2 -2 2 -2 2\n",
                                "c\ni A\nt perspective\np 0.3 -0.2 4\nw -2 2 -2 2 -2 2\n"}) {
      SCOPED_TRACE(testing::Message() << segments << " " << cameras);
      world_on_canvas w(cameras);
      w.world.load_file(w.scene("random.txt", random_edges(segments)));
      cl_camera& a = *w.world.cameras[0];
      const auto& vertices = w.world.objects[0]->vertices().columns;
      const auto expect_pipeline = [&](std::size_t k) {
        const auto expected =
            expected_line(a, vertices[2 * (k / 2) + k % 2], vertices[2 * (k / 2) + 1 - k % 2]);
        const auto line = w.canvas.view(a.line_handles[k]);
        ASSERT_EQ(line.state, expected ? item_state::normal : item_state::hidden) << "edge " << k;
        if (expected) ASSERT_EQ((std::array{line.x1, line.y1, line.x2, line.y2}), *expected);
      };
      // A line hidden now lies where it lay before this rendering, shown or hidden.
      int kept = 0;
      const auto render_keeping_hidden_lines = [&] {
        const auto before = lines_of(w.canvas, a);
        w.world.take_pictures();
        const auto now = lines_of(w.canvas, a);
        for (std::size_t k = 0; k < now.size(); ++k) {
          if (now[k][0] == static_cast<int>(item_state::hidden)) {
            ASSERT_EQ((std::array{now[k][1], now[k][2], now[k][3], now[k][4]}),
                      (std::array{before[k][1], before[k][2], before[k][3], before[k][4]}))
                << "edge " << k;
            kept += before[k][0] == static_cast<int>(item_state::normal);
          }
          expect_pipeline(k);
        }
      };
      a.vrp.x += 3;  // most edges leave the volume
      render_keeping_hidden_lines();
      a.vrp.y += 0.5;
      render_keeping_hidden_lines();
      EXPECT_GT(kept, segments / 4);
      a.vrp.x -= 3;
      a.vrp.y -= 0.5;
      w.world.take_pictures();
      for (std::size_t k = 0; k < a.line_handles.size(); ++k) expect_pipeline(k);
    }
  }
}

// A pool line deleted behind the camera's back fails the rendering at its edge, in any chunk of
// a large pool and however many threads walk it: the lines before it move, the lines after it
// stay where they were.
TEST(EdgeWalkPixels, ADeletedPoolLineStopsALargePoolAtItsEdge) {
  constexpr int segments = chunked_segments;
  // in the first chunk, the last line of the second, in the seventh
  constexpr std::size_t gone_lines[] = {30001, 2 * walk_chunk_lines - 1, 100001};
  static_assert(100001 < 2 * segments);
  for (const std::size_t threads : thread_counts) {
    for (const std::size_t gone : gone_lines) {
      SCOPED_TRACE(testing::Message() << gone << " on " << threads << " threads");
      world_on_canvas w("c\ni A\nw -2 2 -2 2 -2 2\n", threads);
      w.world.load_file(w.scene("random.txt", random_edges(segments)));
      cl_camera& a = *w.world.cameras[0];
      const auto before = lines_of(w.canvas, a);
      const item_handle deleted = a.line_handles[gone];
      w.canvas.delete_item(deleted);
      a.vrp.x += 0.25;  // every line that is shown moves
      EXPECT_EQ(failure_message([&] { w.world.take_pictures(); }),
                "no canvas item " + std::to_string(deleted));
      const auto& vertices = w.world.objects[0]->vertices().columns;
      for (std::size_t k = 0; k < a.line_handles.size(); ++k) {
        if (k == gone) continue;
        const auto line = w.canvas.view(a.line_handles[k]);
        const std::array<int, 5> now{static_cast<int>(line.state), line.x1, line.y1, line.x2,
                                     line.y2};
        if (k > gone) {
          ASSERT_EQ(now, before[k]) << "edge " << k;
          continue;
        }
        const auto expected =
            expected_line(a, vertices[2 * (k / 2) + k % 2], vertices[2 * (k / 2) + 1 - k % 2]);
        ASSERT_EQ(line.state, expected ? item_state::normal : item_state::hidden) << "edge " << k;
        if (expected) {
          ASSERT_EQ((std::array{line.x1, line.y1, line.x2, line.y2}), *expected);
        }
      }
    }
  }
}

}  // namespace

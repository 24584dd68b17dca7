#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/worker_pool.h"
#include "graphic_05/world/drawing_modes.h"
#include "world_fixture.h"

namespace {

struct seen {
  int x1, y1, x2, y2;
  friend bool operator==(const seen&, const seen&) = default;
  int length() const { return std::max(std::abs(x2 - x1), std::abs(y2 - y1)); }
};

void PrintTo(const seen& l, std::ostream* os) {
  *os << l.x1 << ',' << l.y1 << ' ' << l.x2 << ',' << l.y2;
}

// The lines of `lines` in order, hidden ones as nullopt.
std::vector<std::optional<seen>> lines_of(const canvas_model& canvas, line_range lines) {
  std::vector<std::optional<seen>> out;
  for (item_handle h : lines) {
    const canvas_model::item_view v = canvas.view(h);
    if (v.state == item_state::hidden)
      out.push_back(std::nullopt);
    else
      out.push_back(seen{v.x1, v.y1, v.x2, v.y2});
  }
  return out;
}

std::vector<seen> drawn(const canvas_model& canvas, line_range lines) {
  std::vector<seen> out;
  for (const auto& l : lines_of(canvas, lines))
    if (l) out.push_back(*l);
  return out;
}

// The cube [-1, 1]^3 as six squares; edge e of face f is line 4f + e of every pool.
const char* cube =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// Of the cube's pool lines, those of the three edges that meet at (-1, -1, -1), vertex 1.
bool far_edge(std::size_t line) {
  static const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                  {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  const int* f = faces[line / 4];
  const int a = f[line % 4], b = f[(line % 4 + 1) % 4];
  return a == 1 || b == 1;
}

struct hidden_world : world_on_canvas {
  explicit hidden_world(const std::string& cameras, const std::string& scene_text)
      : world_on_canvas(cameras) {
    world.take_pictures();  // the first size report
    world.load_file(scene("scene.txt", scene_text));
  }
  // Every camera's pool as the plain mode draws it, then its pieces with the mode on.
  std::vector<std::vector<std::optional<seen>>> plain;
  std::vector<std::vector<seen>> pieces;
  void switch_on() {
    for (const auto& camera : world.cameras)
      plain.push_back(lines_of(canvas, camera->line_handles));
    show_hidden_lines(world, true);
    for (const auto& camera : world.cameras)
      pieces.push_back(drawn(canvas, camera->hidden_pieces.lines));
  }
};

// A corner of the cube faces each camera: a perspective one and an oblique parallel one.
const char* corner_cameras =
    "c\ni persp\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nt parallel\nn 1 1 1\np 0.6 0.4 4\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0.5 0 1 0.5\n";

// The same two cameras with viewports reaching far past the canvas, beyond 16-bit pixels.
const char* huge_corner_cameras =
    "c\ni persp\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns -60 -60 1 1\n"
    "c\ni oblique\nt parallel\nn 1 1 1\np 0.6 0.4 4\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0 60 60\n";

TEST(HiddenLines, CubeFromACornerShowsItsNineNearEdgesWholeAndNoFarOne) {
  for (const char* cameras : {corner_cameras, huge_corner_cameras}) {
    SCOPED_TRACE(cameras);
    hidden_world w(cameras, cube);
    w.switch_on();
    for (std::size_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(w.world.cameras[c]->camera_name);
      const auto& plain = w.plain[c];
      const auto& pieces = w.pieces[c];
      ASSERT_EQ(plain.size(), 24u);
      std::vector<bool> used(pieces.size(), false);
      for (std::size_t k = 0; k < plain.size(); ++k) {
        ASSERT_TRUE(plain[k]);
        if (far_edge(k)) continue;
        // a near edge comes back as exactly its own line, once for each of its two faces
        const auto at = std::find(pieces.begin(), pieces.end(), *plain[k]);
        EXPECT_NE(at, pieces.end()) << "near line " << k;
        if (at != pieces.end()) used[static_cast<std::size_t>(at - pieces.begin())] = true;
      }
      // The depth buffer holds the canvas's pixels only, so off the canvas nothing is covered.
      if (cameras == huge_corner_cameras) continue;
      for (std::size_t p = 0; p < pieces.size(); ++p) {
        if (used[p]) continue;
        // anything else is at most the pixel where a far edge meets the silhouette
        EXPECT_LE(pieces[p].length(), 1) << "piece " << p;
      }
    }
  }
}

std::vector<seen> sorted(std::vector<seen> lines) {
  std::sort(lines.begin(), lines.end(), [](const seen& a, const seen& b) {
    return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
  });
  return lines;
}

// The plain lines `k` of camera c's pool, sorted.
std::vector<seen> plain_lines(const hidden_world& w, std::size_t c, std::vector<std::size_t> k) {
  std::vector<seen> out;
  for (std::size_t line : k) out.push_back(w.plain[c].at(line).value());
  return sorted(out);
}

std::vector<std::size_t> every_shown(const hidden_world& w, std::size_t c,
                                     std::set<std::size_t> except = {}) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < w.plain[c].size(); ++k)
    if (w.plain[c][k] && !except.count(k)) out.push_back(k);
  return out;
}

// Two parallel cameras looking at the scene from either side along z.
const char* facing_cameras =
    "c\ni front\nn 0 0 1\np 0 0 5\nw -2 2 -2 2 -4 4\ns 0 0 0.5 0.5\n"
    "c\ni back\nn 0 0 -1\np 0 0 5\nw -2 2 -2 2 -4 4\ns 0.5 0 1 0.5\n";

TEST(HiddenLines, AFaceBehindAnotherInOneCameraIsInFrontInTheOther) {
  // a large square at z = 0 (lines 0-3), a small one at z = -2 (lines 4-7)
  hidden_world w(facing_cameras,
                 "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                 "v -0.5 -0.5 -2\nv 0.5 -0.5 -2\nv 0.5 0.5 -2\nv -0.5 0.5 -2\n"
                 "f 1 2 3 4\nf 5 6 7 8\n");
  w.switch_on();
  EXPECT_EQ(sorted(w.pieces[0]), plain_lines(w, 0, {0, 1, 2, 3}));
  EXPECT_EQ(sorted(w.pieces[1]), plain_lines(w, 1, {0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(HiddenLines, AFaceSeenEdgeOnCoversNothingAndItsEdgesShow) {
  // a square in the plane x = 0, seen edge-on by the front camera, in front of two squares
  // whose shared edge lies right behind it; the back camera sees it behind them
  hidden_world w(facing_cameras,
                 "v 0 -1 0\nv 0 1 0\nv 0 1 1\nv 0 -1 1\n"
                 "v -1 -1 -2\nv 0 -1 -2\nv 0 1 -2\nv -1 1 -2\nv 1 -1 -2\nv 1 1 -2\n"
                 "f 1 2 3 4\nf 5 6 7 8\nf 6 9 10 7\n");
  w.switch_on();
  EXPECT_EQ(sorted(w.pieces[0]), plain_lines(w, 0, every_shown(w, 0)));
  EXPECT_EQ(sorted(w.pieces[1]), plain_lines(w, 1, every_shown(w, 1, {0, 1, 2, 3})));
}

TEST(HiddenLines, OnlyWhatTheVolumeKeepsOfAFaceCovers) {
  // A perspective camera with its eye at z = 10 and its front plane at z = 3. A square at
  // z = 5 lies before the front plane and hides nothing (its lines are not drawn either); a
  // long strip at z = -1 reaches far out of the sides and hides the small square at z = -2
  // behind it (lines 12-15); the square at z = 0 lies in front of the strip.
  hidden_world w("c\ni persp\nt perspective\np 0 0 10\nw -2 2 -2 2 -3 3\ns 0 0 0.6 0.6\n",
                 "v -1 -1 5\nv 1 -1 5\nv 1 1 5\nv -1 1 5\n"
                 "v -0.5 -0.5 0\nv 0.5 -0.5 0\nv 0.5 0.5 0\nv -0.5 0.5 0\n"
                 "v -1 -1 -1\nv 40 -1 -1\nv 40 1 -1\nv -1 1 -1\n"
                 "v 0.2 -0.3 -2\nv 0.8 -0.3 -2\nv 0.8 0.3 -2\nv 0.2 0.3 -2\n"
                 "f 1 2 3 4\nf 5 6 7 8\nf 9 10 11 12\nf 13 14 15 16\n");
  w.switch_on();
  for (std::size_t k = 0; k < 4; ++k) EXPECT_FALSE(w.plain[0][k]) << k;
  for (std::size_t k = 12; k < 16; ++k) ASSERT_TRUE(w.plain[0][k]) << k;
  EXPECT_EQ(sorted(w.pieces[0]), plain_lines(w, 0, every_shown(w, 0, {12, 13, 14, 15})));
}

struct item {
  item_handle handle;
  item_kind kind;
  item_state state;
  int x1, y1, x2, y2;
  std::string fill, text;
  friend bool operator==(const item&, const item&) = default;
};

std::vector<item> items_of(const canvas_model& canvas) {
  std::vector<item> out;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    out.push_back({v.handle, v.kind, v.state, v.x1, v.y1, v.x2, v.y2, v.fill ? *v.fill : "",
                   v.text ? *v.text : ""});
  });
  return out;
}

TEST(HiddenLines, SwitchedOffTheCanvasIsThePlainOneItemForItem) {
  hidden_world w(corner_cameras, cube), plain(corner_cameras, cube);
  const std::vector<item> before = items_of(w.canvas);
  show_hidden_lines(w.world, true);
  EXPECT_NE(items_of(w.canvas), before);
  show_hidden_lines(w.world, false);
  EXPECT_EQ(items_of(w.canvas), before);
  // with the mode on through a move of the camera and a reload
  show_hidden_lines(w.world, true);
  for (cl_world* world : {&w.world, &plain.world}) {
    world->move_camera_forward(0);
    world->load_file(world == &w.world ? w.folder.path("scene.txt")
                                       : plain.folder.path("scene.txt"));
  }
  show_hidden_lines(w.world, false);
  EXPECT_EQ(items_of(w.canvas), items_of(plain.canvas));
  EXPECT_FALSE(w.world.hidden_lines);
}

// A camera that cannot draw keeps its last picture, as it keeps its plain lines without the mode.
TEST(HiddenLines, SwitchedOffACameraThatCannotDrawKeepsItsLastPicture) {
  hidden_world w(corner_cameras, cube);
  w.switch_on();
  cl_camera& persp = *w.world.cameras[0];
  persp.prp.z = 3;  // on its front plane: zmin <= 0
  testing::internal::CaptureStdout();
  show_hidden_lines(w.world, false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "zmin is less than or equal to zero.  zmin= -0.0\n");
  EXPECT_EQ(drawn(w.canvas, persp.hidden_pieces.lines), w.pieces[0]);
  EXPECT_TRUE(drawn(w.canvas, persp.line_handles).empty());
  // once it can draw again, its pool's lines replace the pieces
  persp.prp.z = 6;
  w.world.take_pictures();
  EXPECT_TRUE(persp.hidden_pieces.lines.empty());
  EXPECT_EQ(lines_of(w.canvas, persp.line_handles), w.plain[0]);
}

TEST(HiddenLines, PiecesAnswerTheCamerasGesturesAndDragsKeepTheMode) {
  hidden_world w(corner_cameras, cube);
  w.switch_on();
  cl_camera& camera = *w.world.cameras[0];
  const auto longest =
      std::max_element(w.pieces[0].begin(), w.pieces[0].end(),
                       [](const seen& a, const seen& b) { return a.length() < b.length(); });
  ASSERT_GE(longest->length(), 10);
  const int x = (longest->x1 + longest->x2) / 2, y = (longest->y1 + longest->y2) / 2;
  const std::optional<item_handle> hit = w.canvas.item_at(x, y);
  ASSERT_TRUE(hit);
  EXPECT_GE(*hit, camera.hidden_pieces.lines.first);
  EXPECT_LT(*hit - camera.hidden_pieces.lines.first, camera.hidden_pieces.lines.count);
  w.canvas.press(mouse_button::left, x, y);
  EXPECT_EQ(*w.canvas.view(*camera.viewport).fill, "#0f0");
  w.canvas.drag(x + 20, y);
  EXPECT_NE(camera.vrp, (point{0, 0, 0}));
  EXPECT_NE(sorted(drawn(w.canvas, camera.hidden_pieces.lines)), sorted(w.pieces[0]));
  EXPECT_TRUE(drawn(w.canvas, camera.line_handles).empty());  // the pool stays hidden
  w.canvas.release(mouse_button::left, x + 20, y);
  EXPECT_EQ(*w.canvas.view(*camera.viewport).fill, "white");
}

// A sphere of radius 1 as a latitude-longitude mesh of triangles, with each pool line's
// midpoint (two pool lines per face edge, in edge order).
struct sphere_mesh {
  std::string text;
  std::vector<point> middles;
};

sphere_mesh make_sphere(int rings, int segments) {
  sphere_mesh s;
  std::vector<point> v;
  const double pi = std::acos(-1.0);
  for (int r = 0; r <= rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const double a = pi * r / rings, b = 2 * pi * k / segments;
      v.push_back({std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)});
    }
  for (const point& p : v)
    s.text.append("v ")
        .append(format_real(p.x))
        .append(" ")
        .append(format_real(p.y))
        .append(" ")
        .append(format_real(p.z))
        .append("\n");
  const auto id = [&](int r, int k) { return r * segments + (k % segments); };
  const auto face = [&](std::initializer_list<int> f) {
    s.text += "f";
    const std::vector<int> c(f);
    for (std::size_t i = 0; i < c.size(); ++i) {
      s.text.append(" ").append(std::to_string(c[i] + 1));
      const point &a = v[c[i]], &b = v[c[(i + 1) % c.size()]];
      s.middles.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    }
    s.text += '\n';
  };
  for (int r = 1; r + 1 < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      face({id(r, k), id(r, k + 1), id(r + 1, k + 1)});
      face({id(r, k), id(r + 1, k + 1), id(r + 1, k)});
    }
  return s;
}

bool near_line(const seen& line, double x, double y) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const double len2 = dx * dx + dy * dy;
  const double t =
      std::clamp(len2 == 0 ? 0 : ((x - line.x1) * dx + (y - line.y1) * dy) / len2, 0.0, 1.0);
  return std::hypot(line.x1 + t * dx - x, line.y1 + t * dy - y) <= 1.5;
}

TEST(HiddenLines, AConvexMeshShowsItsFrontEdgesWholeAndNoneOfItsBack) {
  const sphere_mesh sphere = make_sphere(24, 48);
  // the viewer is on the +z side of each camera's view; a midpoint's z says which side it is
  hidden_world w(
      "c\ni persp\nt perspective\np 0 0 8\nw -1.5 1.5 -1.5 1.5 -2 2\ns 0 0 0.5 0.5\n"
      "c\ni parallel\np 0 0 4\nw -1.5 1.5 -1.5 1.5 -2 2\ns 0.5 0 1 0.5\n",
      sphere.text);
  w.switch_on();
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(w.world.cameras[c]->camera_name);
    std::vector<seen> front, rest;
    for (std::size_t k = 0; k < sphere.middles.size(); ++k) {
      if (!w.plain[c][k]) continue;
      if (sphere.middles[k].z > 0.3) front.push_back(*w.plain[c][k]);
      if (sphere.middles[k].z > -0.3) rest.push_back(*w.plain[c][k]);
    }
    std::size_t whole = 0;
    for (const seen& line : front)
      whole += std::find(w.pieces[c].begin(), w.pieces[c].end(), line) != w.pieces[c].end();
    EXPECT_EQ(whole, front.size());
    std::size_t stray = 0;
    for (const seen& p : w.pieces[c]) {
      const double mx = (p.x1 + p.x2) / 2.0, my = (p.y1 + p.y2) / 2.0;
      stray += std::none_of(rest.begin(), rest.end(),
                            [&](const seen& line) { return near_line(line, mx, my); });
    }
    EXPECT_EQ(stray, 0u);
  }
}

}  // namespace

namespace {

constexpr std::size_t thread_counts[] = {1, 2, 3, 8};

// The pieces of `found` joined in chunk order.
std::vector<line_piece> in_order(const hidden_line_finder::pieces& found) {
  std::vector<line_piece> all;
  for (std::size_t c = 0; c < found.used; ++c)
    found.chunks[c].for_each([&](const line_piece& p) {
      all.push_back(p);
      return true;
    });
  EXPECT_EQ(all.size(), found.count);
  return all;
}

bool same(const std::vector<line_piece>& a, const std::vector<line_piece>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const line_piece& p, const line_piece& q) {
                      return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
                    });
}

// A large scene is shared out among the workers, its buffer filled in bands and its edges
// sampled in chunks: the pieces are the same, in the same order, as one thread finds them in
// order, and the same again when the finder is reused.
TEST(HiddenLines, EveryThreadCountFindsWhatOneThreadFinds) {
  const sphere_mesh sphere = make_sphere(100, 200);  // about 120,000 edges
  hidden_world w("c\ni oblique\nn 1 0.5 1\np 0.3 0.2 4\nw -1.5 1.5 -1.5 1.5 -2 2\ns 0 0 1 1\n",
                 sphere.text);
  const cl_camera& camera = *w.world.cameras[0];
  hidden_line_view view{
      camera.composite_parallel(),
      false,
      0,
      true,
      viewport_pixels{double(camera.viewportLeft), double(camera.viewportTop),
                      double(camera.viewportRight), double(camera.viewportBottom)},
      {0, 0, w.canvas.width() - 1, w.canvas.height() - 1}};
  ASSERT_GT(w.world.number_of_edges, 100000u);
  hidden_line_finder alone;
  const std::vector<line_piece> expected =
      in_order(alone.find(view, w.world.objects, w.world.number_of_edges));
  EXPECT_LT(expected.size(), w.world.number_of_edges);  // the back half is gone
  EXPECT_GT(expected.size(), w.world.number_of_edges / 4);
  for (const std::size_t threads : thread_counts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    worker_pool workers(threads);
    hidden_line_finder finder;
    for (int round = 0; round < 2; ++round)
      EXPECT_TRUE(
          same(in_order(finder.find(view, w.world.objects, w.world.number_of_edges, &workers)),
               expected));
  }
}

// What the canvas shows with the mode on, and says: every line of every camera (the pieces
// written in parts at once, the pool concealed), in one camera of each projection, through a
// load, a turn and a drag, and the messages of a camera that cannot draw.
TEST(HiddenLines, TheCanvasAndMessagesAreTheSameOnEveryThreadCount) {
  const sphere_mesh sphere = make_sphere(90, 180);
  const std::string cameras =
      "c\ni oblique\nn 1 0.5 1\np 0.3 0.2 4\nw -1.5 1.5 -1.5 1.5 -2 2\ns 0 0 0.5 0.5\n"
      "c\ni persp\nt perspective\nn 0.2 1 1\np 0 0 6\nw -1.5 1.5 -1.5 1.5 -3 3\ns 0.5 0 1 0.5\n"
      "c\ni blank\nt perspective\np 0 0 1\ns 0 0.5 0.5 1\n";
  const auto run = [&](std::size_t threads) {
    world_on_canvas w(cameras, threads);
    testing::internal::CaptureStdout();
    w.world.take_pictures();
    w.world.load_file(w.scene("sphere.txt", sphere.text));
    show_hidden_lines(w.world, true);
    std::vector<std::vector<std::array<int, 5>>> seen{lines_of(w.canvas)};
    w.world.rotate_around_axis(-4, 1, "y");
    seen.push_back(lines_of(w.canvas));
    const cl_camera& persp = *w.world.cameras[1];
    const int x = (persp.viewportLeft + persp.viewportRight) / 2;
    const int y = (persp.viewportTop + persp.viewportBottom) / 2;
    w.canvas.press(mouse_button::left, x, y);
    w.canvas.drag(x + 15, y + 5);
    w.canvas.release(mouse_button::left, x + 15, y + 5);
    seen.push_back(lines_of(w.canvas));
    const std::string said = testing::internal::GetCapturedStdout();
    return std::make_pair(seen, said);
  };
  const auto expected = run(1);
  EXPECT_NE(expected.second.find("zmin is less than or equal to zero."), std::string::npos);
  for (const std::size_t threads : thread_counts) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const auto got = run(threads);
    EXPECT_EQ(got.second, expected.second);
    ASSERT_EQ(got.first.size(), expected.first.size());
    for (std::size_t k = 0; k < got.first.size(); ++k)
      EXPECT_TRUE(got.first[k] == expected.first[k]) << k;
  }
}

}  // namespace

#include "graphic_05/render/feature_lines.h"

#include "graphic_05/render/camera_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <tuple>

#include "failure_message.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/helper_thread.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/history.h"
#include "render/feature_scenes.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;
using position = std::array<double, 3>;
using edge_key = std::pair<position, position>;  // its two ends, the smaller first

const char* cube_quads =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
const char* cube_triangles =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3\nf 1 3 2\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 2 3 7\nf 2 7 6\nf 3 4 8\nf 3 8 7\n"
    "f 4 1 5\nf 4 5 8\n";

// Cameras on the cube and the sphere (the scene within -2..2 of the origin): an axis-aligned
// parallel one looking down -z (the cube's sides edge-on), an oblique parallel one, a
// perspective one towards a corner, and a perspective one whose eye lies in the plane x = 1.
const char* four_cameras =
    "c\ni front\nn 0 0 1\np 0 0 5\nw -2 2 -2 2 -4 4\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nn 1 1 1\np 0.6 0.4 4\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0.5 0 1 0.5\n"
    "c\ni corner\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0.5 0.5 1\n"
    "c\ni level\nt perspective\nr 1 0.5 0\np 0 0 6\nw -3 3 -3 3 -3 3\ns 0.5 0.5 1 1\n";

struct feature_world : world_on_canvas {
  feature_world(const std::string& cameras, const std::string& scene_text)
      : world_on_canvas(cameras) {
    world.take_pictures();  // the first size report
    world.load_file(scene("scene.txt", scene_text));
  }
  const cl_object_3D& object() const { return *world.objects.front(); }
  // The pool lines of camera c that are drawn.
  std::vector<std::size_t> shown(std::size_t c) const {
    std::vector<std::size_t> out;
    const line_range pool = world.cameras[c]->line_handles;
    for (std::size_t k = 0; k < pool.size(); ++k)
      if (canvas.view(pool[k]).state != item_state::hidden) out.push_back(k);
    return out;
  }
  std::array<position, 2> ends(std::size_t line) const {
    const face_list& f = object().faces;
    const auto [a, b] = face_edge_ends(f.index.data(), f.offset_data(), f.size(), line);
    const hpoint& p = object().vertices().columns[a];
    const hpoint& q = object().vertices().columns[b];
    return {position{p.x, p.y, p.z}, position{q.x, q.y, q.z}};
  }
  edge_key key(std::size_t line) const {
    const auto [p, q] = ends(line);
    return std::minmax(p, q);
  }
  // The edges of the lines drawn, with how many lines draw each.
  std::map<edge_key, int> drawn_edges(std::size_t c) const {
    std::map<edge_key, int> out;
    for (const std::size_t k : shown(c)) ++out[key(k)];
    return out;
  }
  std::array<int, 4> place(std::size_t c, std::size_t line) const {
    const auto v = canvas.view(world.cameras[c]->line_handles[line]);
    return {v.x1, v.y1, v.x2, v.y2};
  }
};

// The cube's 12 edges: corners differing in one coordinate.
std::set<edge_key> cube_edges() {
  std::set<edge_key> out;
  for (int a = 0; a < 8; ++a)
    for (int axis = 0; axis < 3; ++axis) {
      if (a & (1 << axis)) continue;
      const int b = a | (1 << axis);
      const auto corner = [](int i) {
        return position{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0};
      };
      out.insert(std::minmax(corner(a), corner(b)));
    }
  return out;
}

std::set<edge_key> keys_of(const std::map<edge_key, int>& drawn) {
  std::set<edge_key> out;
  for (const auto& [k, n] : drawn) out.insert(k);
  return out;
}

TEST(FeatureLines, ACubeShowsItsTwelveEdgesOnceInEveryCamera) {
  for (const char* scene : {cube_quads, cube_triangles}) {
    SCOPED_TRACE(scene == cube_quads ? "quadrilaterals" : "triangles");
    feature_world w(four_cameras, scene);
    std::vector<std::vector<std::array<int, 4>>> plain(4);
    for (std::size_t c = 0; c < 4; ++c)
      for (std::size_t k = 0; k < w.world.cameras[c]->line_handles.size(); ++k)
        plain[c].push_back(w.place(c, k));
    show_feature_lines(w.world, true);
    for (std::size_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(w.world.cameras[c]->camera_name);
      const std::map<edge_key, int> drawn = w.drawn_edges(c);
      EXPECT_EQ(keys_of(drawn), cube_edges());
      for (const auto& [edge, lines] : drawn) EXPECT_EQ(lines, 1);
      // where the plain picture draws them
      for (const std::size_t k : w.shown(c)) EXPECT_EQ(w.place(c, k), plain[c][k]) << "line " << k;
    }
  }
}

// Past 90 degrees the cube has no creases, and each camera sees only its outline.
TEST(FeatureLines, ACubeAtAWideAngleShowsItsOutlineAsEachCameraSeesIt) {
  feature_world w(four_cameras, cube_quads);
  set_feature_angle(w.world, 120);
  show_feature_lines(w.world, true);
  const auto edges_where = [](auto&& holds) {
    std::set<edge_key> out;
    for (const edge_key& e : cube_edges())
      if (holds(e.first) && holds(e.second)) out.insert(e);
    return out;
  };
  // from the front the sides are edge-on, so turned away: the front square, not the back one
  const std::set<edge_key> front = edges_where([](const position& p) { return p[2] == 1; });
  EXPECT_EQ(keys_of(w.drawn_edges(0)), front);
  // the level camera's eye lies in the plane of the side x = 1: that side is turned away too
  EXPECT_EQ(keys_of(w.drawn_edges(3)), front);
  // towards the corner (1, 1, 1), the six edges of the hexagon round it
  for (const std::size_t c : {1, 2}) {
    std::set<edge_key> hexagon;
    for (const edge_key& e : cube_edges()) {
      const int ones = (e.first == position{1, 1, 1}) + (e.second == position{1, 1, 1});
      const int minus = (e.first == position{-1, -1, -1}) + (e.second == position{-1, -1, -1});
      if (ones == 0 && minus == 0) hexagon.insert(e);
    }
    EXPECT_EQ(keys_of(w.drawn_edges(c)), hexagon) << w.world.cameras[c]->camera_name;
  }
}

// An oblique parallel camera looks along its direction of projection, not its VPN: from the PRP
// (3, 0, 3) to the window's centre, so the side x = 1 faces it as the front does.
TEST(FeatureLines, AnObliqueCameraTakesItsDirectionOfProjection) {
  feature_world w("c\ni sheared\nn 0 0 1\np 3 0 3\nw -2 2 -2 2 -4 4\ns 0 0 1 1\n", cube_quads);
  set_feature_angle(w.world, 120);
  show_feature_lines(w.world, true);
  std::set<edge_key> outline;
  for (const edge_key& e : cube_edges()) {
    const bool front = e.first[2] == 1 && e.second[2] == 1;
    const bool right = e.first[0] == 1 && e.second[0] == 1;
    if (front != right) outline.insert(e);  // on one of the two faces turned towards it
  }
  EXPECT_EQ(keys_of(w.drawn_edges(0)), outline);
}

double dot(const position& a, const position& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Every vertex of the drawn edges ends an even number of them: closed loops.
bool closed(const feature_world& w, std::size_t c) {
  std::map<position, int> ends;
  for (const std::size_t k : w.shown(c))
    for (const position& p : w.ends(k)) ++ends[p];
  return std::all_of(ends.begin(), ends.end(), [](const auto& e) { return e.second % 2 == 0; });
}

TEST(FeatureLines, AClosedSphereShowsOnlyItsOutlineWhichFollowsTheCamera) {
  // 96 x 48: neighbouring faces 3.75 degrees apart, no creases at 30
  feature_world w(
      "c\ni parallel\nn 1 0.5 0.8\np 0 0 5\nw -2 2 -2 2 -4 4\ns 0 0 0.5 1\n"
      "c\ni perspective\nt perspective\nn 0 0 1\np 0 0 2\nw -2 2 -2 2 -4 1.5\n"
      "s 0.5 0 1 1\n",
      sphere(96, 48));
  show_feature_lines(w.world, true);
  // An outline edge's faces lie within 3.75 degrees of the outline; its ends within a face of them.
  const double band = std::sin(3 * 3.75 / 180 * std::numbers::pi);
  const auto outline_only = [&](std::size_t c, auto&& distance) {
    const std::vector<std::size_t> lines = w.shown(c);
    EXPECT_GE(lines.size(), 96u);
    EXPECT_LE(lines.size(), 400u);
    for (const std::size_t k : lines)
      for (const position& p : w.ends(k)) EXPECT_LE(std::abs(distance(p)), band) << "line " << k;
    EXPECT_TRUE(closed(w, c));
  };
  // parallel: the great circle across the direction of view
  const auto across = [](position d) {
    const double n = std::sqrt(dot(d, d));
    return [d, n](const position& p) { return dot(p, d) / n; };
  };
  outline_only(0, across({1, 0.5, 0.8}));
  // perspective, the eye at (0, 0, 2): the circle of tangent points, where p . eye = 1
  outline_only(1, [](const position& p) { return p[2] - 1.0 / 2; });
  const std::vector<std::size_t> before = w.shown(0);

  camera_values turned = w.world.cameras[0]->values();
  turned.vpn = {0, -1, 0.2};
  w.world.cameras[0]->set_values(turned);
  w.world.cameras[0]->take_picture();
  outline_only(0, across({0, -1, 0.2}));
  EXPECT_NE(w.shown(0), before);
  // and with the object, turned the other way
  w.world.rotate_around_axis(40, 1, "x");
  outline_only(0, across({0, -1, 0.2}));
  // the eye moved to (0, 0, 4) with the VRP
  w.world.fly(1, 0, 0, 0, 0, 0, 2, 1);
  outline_only(1, [](const position& p) { return p[2] - 1.0 / 4; });
}

TEST(FeatureLines, AnOpenCylinderShowsItsRimsAndItsOutline) {
  feature_world w(
      "c\ni side\nn 0 1 0\nu 0 0 1\np 0 0 5\nw -2 2 -2 2 -4 4\ns 0 0 0.5 1\n"
      "c\ni near\nt perspective\nn 0 1 0\nu 0 0 1\np 0 0 6\nw -2 2 -2 2 -3 3\n"
      "s 0.5 0 1 1\n",
      open_cylinder(32));
  show_feature_lines(w.world, true);
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(w.world.cameras[c]->camera_name);
    int rims = 0;
    std::vector<double> sides;
    for (const std::size_t k : w.shown(c)) {
      const auto [p, q] = w.ends(k);
      if (p[2] == q[2])
        ++rims;
      else
        sides.push_back(p[0]);
    }
    EXPECT_EQ(rims, 64);
    // the two sides of the outline, one each way of the camera's line of sight along y
    ASSERT_EQ(sides.size(), 2u);
    std::sort(sides.begin(), sides.end());
    EXPECT_LT(sides[0], -0.97);
    EXPECT_GT(sides[1], 0.97);
  }
}

TEST(FeatureLines, AtAngleZeroEveryEdgeShowsOnceByItsFirstLine) {
  feature_world w(four_cameras, sphere(12, 6));
  set_feature_angle(w.world, 0);
  show_feature_lines(w.world, true);
  std::map<edge_key, std::size_t> first_line;
  for (std::size_t k = 0; k < w.world.number_of_edges; ++k) first_line.emplace(w.key(k), k);
  std::vector<std::size_t> firsts;
  for (const auto& [edge, k] : first_line) firsts.push_back(k);
  std::sort(firsts.begin(), firsts.end());
  std::vector<std::size_t> in_view;  // the first lines that the plain picture shows too
  show_feature_lines(w.world, false);
  const std::vector<std::size_t> plain = w.shown(0);
  std::set_intersection(firsts.begin(), firsts.end(), plain.begin(), plain.end(),
                        std::back_inserter(in_view));
  show_feature_lines(w.world, true);
  EXPECT_EQ(firsts.size(), w.world.number_of_edges / 2);
  EXPECT_EQ(w.shown(0), in_view);
}

// Three pages on one spine, a point, a polyline of two indices, a triangle on two positions
// (its third corner where its second is), a sliver of three corners on a line, and a flat pair
// wound against each other.
const char* odd_faces =
    "v 0 0 0\nv 0 1 0\nv 1 0 0\nv -1 0 0\nv 0 0 1\n"
    "v 0.5 0.5 -1\n"
    "v 1 1 -1\nv 1.5 1 -1\n"
    "v -1 -1 -1\nv -0.5 -1 -1\nv -0.5 -1 -1\n"
    "v -1 1 -1\nv -0.5 1.5 -1\nv 0 2 -1\n"
    "v 3 -1 0\nv 4 -1 0\nv 4 0 0\nv 3 0 0\nv 4 1 0\nv 3 1 0\n"
    "f 1 2 3\nf 1 2 4\nf 2 1 5\n"
    "f 6\n"
    "f 7 8\n"
    "f 9 10 11\n"
    "f 12 13 14\n"
    "f 15 16 17 18\nf 17 18 20 19\n";

TEST(FeatureLines, NonManifoldAndDegenerateFacesKeepTheirEdges) {
  feature_world w("c\ni top\nn 0.2 0.1 1\np 0 0 5\nw -5 5 -5 5 -4 4\ns 0 0 1 1\n", odd_faces);
  std::vector<std::size_t> plain = w.shown(0);
  show_feature_lines(w.world, true);
  const std::vector<std::size_t> drawn = w.shown(0);
  const auto is_drawn = [&](std::size_t k) {
    return std::binary_search(drawn.begin(), drawn.end(), k);
  };
  // the spine (lines 0, 3 and 6) once, by its first line; every other edge of the pages is a
  // boundary
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(is_drawn(k), k != 3 && k != 6) << "line " << k;
  // the point, the polyline there and back, the triangle on two positions: as drawn plainly
  for (std::size_t k = 9; k < 15; ++k) EXPECT_TRUE(is_drawn(k)) << "line " << k;
  // the sliver has no normal: its edges are creases, or boundaries
  for (std::size_t k = 15; k < 18; ++k) EXPECT_TRUE(is_drawn(k)) << "line " << k;
  // the flat pair wound against each other is one flat rectangle: its middle edge is neither a
  // crease nor a silhouette
  EXPECT_FALSE(is_drawn(20));
  EXPECT_FALSE(is_drawn(22));
  for (const std::size_t k : {18, 19, 21, 23, 24, 25}) EXPECT_TRUE(is_drawn(k)) << "line " << k;
  EXPECT_EQ(plain.size(), w.world.number_of_edges);
}

// Every item of the canvas: its kind, state, place and texts.
std::vector<std::tuple<int, int, std::array<int, 4>, std::string, std::string>> items_of(
    const canvas_model& canvas) {
  std::vector<std::tuple<int, int, std::array<int, 4>, std::string, std::string>> out;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    out.emplace_back(static_cast<int>(v.kind), static_cast<int>(v.state),
                     std::array<int, 4>{v.x1, v.y1, v.x2, v.y2}, v.fill ? *v.fill : "",
                     v.text ? *v.text : "");
  });
  return out;
}

TEST(FeatureLines, SwitchedOffTheCanvasIsThePlainOneItemForItem) {
  feature_world w(four_cameras, sphere(24, 12)), plain(four_cameras, sphere(24, 12));
  const auto before = items_of(w.canvas);
  show_feature_lines(w.world, true);
  EXPECT_NE(items_of(w.canvas), before);
  show_feature_lines(w.world, false);
  EXPECT_EQ(items_of(w.canvas), before);
  EXPECT_FALSE(w.world.feature_lines);
  // through a turn of the object, a camera move and hidden lines, all in view
  show_feature_lines(w.world, true);
  for (cl_world* world : {&w.world, &plain.world}) {
    world->rotate_around_axis(20, 2, "x");
    world->move_camera_forward(0);
    show_hidden_lines(*world, true);
    show_hidden_lines(*world, false);
  }
  show_feature_lines(w.world, false);
  EXPECT_EQ(items_of(w.canvas), items_of(plain.canvas));
}

TEST(FeatureLines, WithHiddenLinesTheFeatureLinesLoseTheirHiddenParts) {
  // the corner camera sees 9 of the cube's 12 edges; the three at (-1, -1, -1) are hidden
  feature_world w(four_cameras, cube_quads);
  show_hidden_lines(w.world, true);
  const auto pieces = [&](std::size_t c) {
    std::vector<std::array<int, 4>> out;
    for (const item_handle h : w.world.cameras[c]->hidden_pieces.lines) {
      const auto v = w.canvas.view(h);
      if (v.state != item_state::hidden) out.push_back({v.x1, v.y1, v.x2, v.y2});
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = pieces(2);
  show_feature_lines(w.world, true);
  const auto both = pieces(2);
  // each visible edge once where hidden lines alone give it once for each of its faces
  std::vector<std::array<int, 4>> long_pieces;
  for (const auto& p : both)
    if (std::max(std::abs(p[2] - p[0]), std::abs(p[3] - p[1])) > 1) long_pieces.push_back(p);
  EXPECT_EQ(long_pieces.size(), 9u);
  std::set<std::array<int, 4>> distinct(long_pieces.begin(), long_pieces.end());
  EXPECT_EQ(distinct.size(), 9u);
  for (const auto& p : long_pieces)
    EXPECT_TRUE(std::binary_search(before.begin(), before.end(), p));
  // the pool itself stays hidden, and switching feature lines off gives hidden lines alone
  EXPECT_TRUE(w.shown(2).empty());
  show_feature_lines(w.world, false);
  EXPECT_EQ(pieces(2), before);
}

TEST(FeatureLines, DragsHighlightAndUndoWorkOnTheFeatureLines) {
  feature_world w(four_cameras, cube_quads);
  show_feature_lines(w.world, true);
  cl_camera& front = *w.world.cameras[0];
  const std::size_t k = w.shown(0).front();
  const auto [x1, y1, x2, y2] = w.place(0, k);
  // a press on a drawn line is the camera's: the viewport lights up and a drag moves the VRP
  const int x = (x1 + x2) / 2, y = (y1 + y2) / 2;
  w.canvas.press(mouse_button::left, x, y);
  EXPECT_EQ(*w.canvas.view(*front.viewport).fill, "#0f0");
  w.canvas.drag(x + 10, y);
  w.canvas.release(mouse_button::left, x + 10, y);
  EXPECT_EQ(*w.canvas.view(*front.viewport).fill, "white");
  EXPECT_DOUBLE_EQ(front.vrp.x, -0.1);                 // along VPN x VUP, -x
  EXPECT_EQ(keys_of(w.drawn_edges(0)), cube_edges());  // the mode kept through the drag
  EXPECT_NE(w.place(0, k)[0], x1);

  const auto moved = items_of(w.canvas);
  history steps;
  steps.record(w.world, "Rotate", [&] { w.world.rotate_around_axis(30, 1, "y"); });
  EXPECT_NE(items_of(w.canvas), moved);
  steps.undo(w.world);
  EXPECT_EQ(items_of(w.canvas), moved);
}

TEST(FeatureLines, TheModeIsKeptThroughReloadsOfOtherScenes) {
  feature_world w(four_cameras, cube_quads);
  show_feature_lines(w.world, true);
  w.world.load_file(w.scene("cylinder.txt", open_cylinder(16)));
  ASSERT_TRUE(w.world.feature_lines);
  int rims = 0;
  for (const std::size_t k : w.shown(0)) rims += w.ends(k)[0][2] == w.ends(k)[1][2];
  EXPECT_EQ(rims, 32);
  EXPECT_LT(w.shown(0).size(), 40u);
}

TEST(FeatureLines, TheAngleIsFromZeroTo180Degrees) {
  feature_world w(four_cameras, cube_quads);
  for (const double bad : {-1.0, 180.5, double(NAN), HUGE_VAL})
    EXPECT_EQ(
        failure_message([&] { set_feature_angle(w.world, bad); }).rfind("the feature angle", 0),
        0u);
  EXPECT_EQ(w.world.feature_angle, 30);
  set_feature_angle(w.world, 180);
  show_feature_lines(w.world, true);
  EXPECT_EQ(w.shown(0).size(), 4u);  // the front square's outline
  set_feature_angle(w.world, 90);    // the cube's edges are creases from 90 on
  EXPECT_EQ(w.shown(0).size(), 12u);
}

// The helper thread takes half of every part of the work, with the same result.
TEST(FeatureLines, TwoThreadsFindWhatOneFinds) {
  feature_world w(four_cameras, sphere(160, 120));
  ASSERT_GE(w.world.number_of_edges, 65536u);
  helper_thread helper("test helper");
  for (const auto& camera : w.world.cameras) {
    SCOPED_TRACE(camera->camera_name);
    feature_line_finder one, two;
    const viewpoint view = viewpoint_of(camera->values());
    const std::size_t lines = w.world.number_of_edges;
    const line_mask alone = one.lines_kept(w.world.objects, 30, view, lines);
    EXPECT_EQ(two.lines_kept(w.world.objects, 30, view, lines, &helper).words, alone.words);
    std::size_t kept = 0;
    for (const std::uint64_t word : alone.words) kept += std::popcount(word);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, lines / 20);
  }
}

// What the pipeline's last stage draws of a camera: its viewport's lines in the current modes.
TEST(CameraPicture, IsWhatTheViewportShowsInEachMode) {
  feature_world w(four_cameras, cube_quads);
  const cl_camera& corner = *w.world.cameras[2];
  const auto long_lines = [&] {
    std::set<std::array<int, 4>> out;
    for (const line_piece& p : camera_picture(corner))
      if (std::max(std::abs(p.x2 - p.x1), std::abs(p.y2 - p.y1)) > 1)
        out.insert({p.x1, p.y1, p.x2, p.y2});
    return out;
  };
  EXPECT_EQ(camera_picture(corner).size(), 24u);
  show_feature_lines(w.world, true);
  EXPECT_EQ(camera_picture(corner).size(), 12u);
  const std::set<std::array<int, 4>> twelve = long_lines();
  show_hidden_lines(w.world, true);
  const std::set<std::array<int, 4>> nine = long_lines();
  EXPECT_EQ(nine.size(), 9u);
  EXPECT_TRUE(std::includes(twelve.begin(), twelve.end(), nine.begin(), nine.end()));
}

}  // namespace

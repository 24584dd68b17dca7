#include <gtest/gtest.h>

#include <algorithm>

#include "graphic_05/geometry/view_volume.h"
#include "graphic_05/support/console.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/view_volume_layer.h"
#include "world_fixture.h"

namespace {

// A parallel camera with an oblique PRP and a perspective camera looking at it from the side,
// in viewports that do not overlap.
const char* side_by_side =
    "c\ni A\np 0.5 0 2\ns 0 0 0.45 0.45\n"
    "c\ni B\nt perspective\nn 1 0.3 1\np 0 0 8\nw -3 3 -3 3 -4 4\ns 0.5 0.5 1 1\n";

struct line_state {
  int x1, y1, x2, y2;
  bool shown;
  friend bool operator==(const line_state&, const line_state&) = default;
};

void PrintTo(const line_state& l, std::ostream* os) {
  *os << (l.shown ? "shown " : "hidden ") << l.x1 << ',' << l.y1 << ' ' << l.x2 << ',' << l.y2;
}

line_state state_of(const canvas_model& canvas, item_handle line) {
  const canvas_model::item_view v = canvas.view(line);
  return {v.x1, v.y1, v.x2, v.y2, v.state != item_state::hidden};
}

// The owner's volume lines in the viewer's viewport; a hidden line's place does not matter.
std::vector<line_state> volume_lines(const world_on_canvas& w, std::size_t viewer,
                                     std::size_t owner, std::size_t count) {
  std::vector<line_state> lines;
  const item_handle* handles = view_volumes_of(w.world)->lines_of(viewer, owner);
  for (std::size_t k = 0; k < count; ++k) {
    line_state l = state_of(w.canvas, handles[k]);
    if (!l.shown) l = {0, 0, 0, 0, false};
    lines.push_back(l);
  }
  return lines;
}

// A scene whose edges are the segments: face k joins vertices 2k + 1 and 2k + 2, so its first
// edge, line 2k of every pool, runs from the segment's first end to its second.
std::string scene_of(const std::vector<world_segment>& segments) {
  std::string text;
  for (const world_segment& s : segments)
    for (const point& p : {s.a, s.b})
      text += "v " + format_real(p.x) + ' ' + format_real(p.y) + ' ' + format_real(p.z) + '\n';
  for (std::size_t k = 0; k < segments.size(); ++k)
    text += "f " + std::to_string(2 * k + 1) + ' ' + std::to_string(2 * k + 2) + '\n';
  return text;
}

// How the viewer's scene pipeline draws the owner's volume, loaded as a scene.
std::vector<line_state> as_scene_lines(world_on_canvas& w, std::size_t viewer, std::size_t owner) {
  const std::vector<world_segment> segments = view_volume_segments(*w.world.cameras[owner]);
  w.world.load_file(w.scene("volume.txt", scene_of(segments)));
  std::vector<line_state> lines;
  const line_range& pool = w.world.cameras[viewer]->line_handles;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    line_state l = state_of(w.canvas, pool[2 * k]);
    if (!l.shown) l = {0, 0, 0, 0, false};
    lines.push_back(l);
  }
  return lines;
}

struct volumes_world : world_on_canvas {
  explicit volumes_world(const char* cameras = side_by_side) : world_on_canvas(cameras) {
    world.take_pictures();  // the first size report
    show_view_volumes(world, true);
  }
};

TEST(ViewVolumeLayer, VolumeLandsWhereTheViewersSceneEdgesWould) {
  for (auto [viewer, owner] : {std::pair<std::size_t, std::size_t>{1, 0}, {0, 1}}) {
    SCOPED_TRACE(testing::Message() << "viewer " << viewer << ", owner " << owner);
    volumes_world w;
    const std::size_t count = view_volume_segments(*w.world.cameras[owner]).size();
    const std::vector<line_state> drawn = volume_lines(w, viewer, owner, count);
    EXPECT_NE(std::count_if(drawn.begin(), drawn.end(), [](auto& l) { return l.shown; }), 0);
    EXPECT_EQ(drawn, as_scene_lines(w, viewer, owner));
  }
}

TEST(ViewVolumeLayer, ADragMovesTheVolumeInTheOtherViewportAtOnce) {
  volumes_world w;
  const std::vector<line_state> before = volume_lines(w, 1, 0, 15);
  const std::uint64_t flushes = w.canvas.flush_count();
  w.canvas.press(mouse_button::left, 100, 100);  // inside A's viewport
  w.canvas.drag(140, 70);
  EXPECT_EQ(w.canvas.flush_count(), flushes + 1);  // A's rendering alone
  const std::vector<line_state> after_drag = volume_lines(w, 1, 0, 15);
  w.canvas.release(mouse_button::left, 140, 70);
  EXPECT_NE(after_drag, before);
  EXPECT_EQ(after_drag, as_scene_lines(w, 1, 0));
  // and B's volume in A's viewport follows A's new pipeline
  const std::vector<line_state> b_in_a = volume_lines(w, 0, 1, 18);
  EXPECT_EQ(b_in_a, as_scene_lines(w, 0, 1));
}

// Item kinds bottom to top: r for a rectangle or text, v for a volume line, s for a scene line.
std::string stacking(const world_on_canvas& w) {
  std::string order;
  w.canvas.for_each_item([&](const canvas_model::item_view& item) {
    const char kind = item.kind == item_kind::coloured_line ? 'v'
                      : item.kind == item_kind::line        ? 's'
                                                            : 'r';
    if (order.empty() || order.back() != kind) order += kind;
  });
  return order;
}

TEST(ViewVolumeLayer, VolumesLieAboveTheViewportsAndBelowTheScene) {
  world_on_canvas w(side_by_side);
  w.world.take_pictures();
  show_view_volumes(w.world, true);
  EXPECT_EQ(stacking(w), "rv");
  w.world.load_file(w.scene("t.txt", one_triangle));
  EXPECT_EQ(stacking(w), "rvs");
  w.world.load_file(w.scene("t.txt", one_triangle));  // a reload puts new scene lines on top
  EXPECT_EQ(stacking(w), "rvs");
  show_view_volumes(w.world, false);
  show_view_volumes(w.world, true);  // switched on over a loaded scene
  EXPECT_EQ(stacking(w), "rvs");
}

struct item_record {
  item_handle handle;
  item_kind kind;
  item_state state;
  int x1, y1, x2, y2;
  friend bool operator==(const item_record&, const item_record&) = default;
};

std::vector<item_record> items_of(const canvas_model& canvas) {
  std::vector<item_record> items;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    items.push_back({v.handle, v.kind, v.state, v.x1, v.y1, v.x2, v.y2});
  });
  return items;
}

TEST(ViewVolumeLayer, OffLeavesExactlyTheItemsOfBefore) {
  world_on_canvas w(
      "c\ni A\nc\ni B\nn 1 0 0\ns 0.5 0 1 0.5\nc\ni C\nt perspective\np 0 0 3\n"
      "s 0 0.5 0.5 1\n");
  w.world.take_pictures();
  w.world.load_file(w.scene("t.txt", one_triangle));
  const std::vector<item_record> before = items_of(w.canvas);
  show_view_volumes(w.world, true);
  EXPECT_EQ(w.canvas.item_count(), before.size() + 3 * 2 * max_volume_segments);
  w.canvas.for_each_item([&](const canvas_model::item_view& v) {
    if (v.kind == item_kind::coloured_line) {
      EXPECT_NE(v.state, item_state::normal);
    }
  });
  show_view_volumes(w.world, true);  // already on: nothing more
  EXPECT_EQ(w.canvas.item_count(), before.size() + 3 * 2 * max_volume_segments);
  show_view_volumes(w.world, false);
  EXPECT_EQ(items_of(w.canvas), before);
  w.world.take_pictures();
  EXPECT_EQ(items_of(w.canvas), before);
}

TEST(ViewVolumeLayer, EachCameraHasItsOwnColour) {
  world_on_canvas w("c\ni A\nc\ni B\nc\ni C\n");
  w.world.take_pictures();
  show_view_volumes(w.world, true);
  for (std::size_t owner = 0; owner < 3; ++owner)
    for (std::size_t viewer = 0; viewer < 3; ++viewer) {
      if (viewer == owner) continue;
      const item_handle line = view_volumes_of(w.world)->lines_of(viewer, owner)[0];
      EXPECT_EQ(*w.canvas.view(line).fill, view_volume_layer::colour_of(owner));
    }
  EXPECT_NE(view_volume_layer::colour_of(0), view_volume_layer::colour_of(1));
  EXPECT_NE(view_volume_layer::colour_of(1), view_volume_layer::colour_of(2));
}

TEST(ViewVolumeLayer, APressOnAVolumeLineReachesTheViewportBelow) {
  volumes_world w;
  const item_handle line = view_volumes_of(w.world)->lines_of(1, 0)[8];  // a joining edge
  const canvas_model::item_view v = w.canvas.view(line);
  ASSERT_NE(v.state, item_state::hidden);
  const int x = (v.x1 + v.x2) / 2, y = (v.y1 + v.y2) / 2;
  w.canvas.press(mouse_button::left, x, y);
  EXPECT_EQ(*w.canvas.view(*w.world.cameras[1]->viewport).fill, "#0f0");
  w.canvas.release(mouse_button::left, x, y);
}

// A camera without a volume shows none, and the messages of every rendering stay as they were.
TEST(ViewVolumeLayer, CamerasWithoutAVolumeShowNoneAndSayNothingNew) {
  const char* cameras =
      "c\ni A\n"
      "c\ni two-sided\nt perspective\np 0 0 0.5\ns 0.5 0 0.9 0.4\n"
      "c\ni flat\nt perspective\ns 0 0.5 0.4 0.9\n";  // zmin = -0.0
  std::string said[2];
  for (const bool volumes : {false, true}) {
    SCOPED_TRACE(volumes);
    world_on_canvas w(cameras);
    testing::internal::CaptureStdout();
    w.world.take_pictures();
    show_view_volumes(w.world, volumes);
    w.world.load_file(w.scene("t.txt", one_triangle));
    w.canvas.press(mouse_button::right, 400, 100);  // a right drag on the two-sided camera
    w.canvas.drag(400, 90);
    w.canvas.release(mouse_button::right, 400, 90);
    said[volumes] = testing::internal::GetCapturedStdout();
    if (!volumes) continue;
    for (auto [viewer, owner] : {std::pair<std::size_t, std::size_t>{0, 1}, {0, 2}, {2, 0}})
      for (const line_state& l : volume_lines(w, viewer, owner, max_volume_segments))
        EXPECT_FALSE(l.shown) << "viewer " << viewer << ", owner " << owner;
  }
  EXPECT_NE(said[0].find("Error: two sided volume"), std::string::npos);
  EXPECT_EQ(said[1], said[0]);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "graphic_05/hidden_lines.h"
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

// The lines of `lines` that are drawn, in order; with `with_hidden`, hidden ones as nullopt.
std::vector<std::optional<seen>> lines_of(const canvas_model& canvas, line_range lines) {
  std::vector<std::optional<seen>> out;
  for (item_handle h : lines) {
    const canvas_model::item_view v = canvas.view(h);
    if (v.state == item_state::hidden) out.push_back(std::nullopt);
    else out.push_back(seen{v.x1, v.y1, v.x2, v.y2});
  }
  return out;
}

std::vector<seen> drawn(const canvas_model& canvas, line_range lines) {
  std::vector<seen> out;
  for (const auto& l : lines_of(canvas, lines))
    if (l) out.push_back(*l);
  return out;
}

// Whether pixel (x, y) lies within a pixel of the line.
bool near_line(const seen& line, int x, int y) {
  const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((x - line.x1) * dx + (y - line.y1) * dy) / len2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(line.x1 + t * dx - x, line.y1 + t * dy - y) <= 1.0;
}

bool on_line(const seen& line, const seen& piece) {
  return near_line(line, piece.x1, piece.y1) && near_line(line, piece.x2, piece.y2);
}

// The cube [-1, 1]^3 as six squares; edge e of face f is line 4f + e of every pool.
const char* cube =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// Of the cube's pool lines, those of the three edges that meet at (-1, -1, -1), vertex 1.
bool far_edge(const std::string& scene_faces, std::size_t line) {
  static const int faces[6][4] = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                  {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  (void)scene_faces;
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
    for (const auto& camera : world.cameras) plain.push_back(lines_of(canvas, camera->line_handles));
    show_hidden_lines(world, true);
    for (const auto& camera : world.cameras)
      pieces.push_back(drawn(canvas, camera->hidden_pieces.lines));
  }
};

// A corner of the cube faces each camera: a perspective one and an oblique parallel one.
const char* corner_cameras =
    "c\ni persp\nt perspective\nn 1 1 1\np 0 0 6\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nt parallel\nn 1 1 1\np 0.6 0.4 4\nw -2.5 2.5 -2.5 2.5 -3 3\ns 0.5 0 1 0.5\n";

TEST(HiddenLines, CubeFromACornerShowsItsNineNearEdgesWholeAndNoFarOne) {
  hidden_world w(corner_cameras, cube);
  w.switch_on();
  for (std::size_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(w.world.cameras[c]->camera_name);
    const auto& plain = w.plain[c];
    const auto& pieces = w.pieces[c];
    ASSERT_EQ(plain.size(), 24u);
    std::vector<bool> used(pieces.size(), false);
    for (std::size_t k = 0; k < plain.size(); ++k) {
      ASSERT_TRUE(plain[k]);
      if (far_edge(cube, k)) continue;
      // a near edge comes back as exactly its own line, once for each of its two faces
      const auto at = std::find(pieces.begin(), pieces.end(), *plain[k]);
      EXPECT_NE(at, pieces.end()) << "near line " << k;
      if (at != pieces.end()) used[static_cast<std::size_t>(at - pieces.begin())] = true;
    }
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      if (used[p]) continue;
      // anything else is at most the pixel where a far edge meets the silhouette
      EXPECT_LE(pieces[p].length(), 1) << "piece " << p;
    }
  }
}

}  // namespace

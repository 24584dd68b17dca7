// A run handed to a painter as a whole: walked in parts, on two threads at once or not, it
// gives every shown line once, also when the chunk boxes the walks keep are stale, and a run
// split by items stacked into it gives the same lines. A batch's open lines forget the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/support/failure.h"

namespace {

using line = std::array<int, 4>;

std::vector<line> sorted(std::vector<line> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The shown lines of the canvas's only run, walked in `parts` parts, two at a time on two
// threads; parts left over go on this thread.
std::vector<line> walked(const canvas_model& canvas, const pixel_rect& area, std::size_t parts) {
  std::vector<line> all;
  canvas.for_each_shown(
      area,
      [&](const canvas_model::shown_run& run) {
        for (std::size_t p = 0; p < parts; p += 2) {
          std::vector<line> mine, other;
          std::thread beside([&] {
            if (p + 1 < parts)
              run.walk(p + 1, parts, [&](int a, int b, int c, int d) {
                other.push_back({a, b, c, d});
              });
          });
          run.walk(p, parts, [&](int a, int b, int c, int d) { mine.push_back({a, b, c, d}); });
          beside.join();
          all.insert(all.end(), mine.begin(), mine.end());
          all.insert(all.end(), other.begin(), other.end());
        }
      },
      [&](int a, int b, int c, int d) {
        all.push_back({a, b, c, d});
      },
      [](const auto&) {});
  return sorted(all);
}

// Every line of the run that is shown, read one by one.
std::vector<line> shown_lines(const canvas_model& canvas, line_range run) {
  std::vector<line> lines;
  for (const item_handle h : run) {
    const auto v = canvas.view(h);
    if (v.state != item_state::hidden) lines.push_back({v.x1, v.y1, v.x2, v.y2});
  }
  return sorted(lines);
}

// Line k goes right of the canvas for the first chunk, left for the rest; every ninth hidden.
void fill(canvas_model& canvas, line_range run) {
  pixel_rect extent;
  line_batch batch(canvas, run, extent);
  for (std::size_t k = 0; k < run.size(); ++k) {
    const int x = k < 4096 ? 2000 + int(k % 50) : int(k % 600), y = int(k / 600);
    if (k % 9 == 0)
      batch.hide();
    else
      batch.show(x, y, x + 5, y + 1);
  }
}

TEST(LinePool, ARunWalkedInPartsGivesEveryShownLineOnceWithFreshOrStaleBoxes) {
  const pixel_rect everywhere{-100000, -100000, 100000, 100000}, left{0, 0, 639, 639};
  for (const bool split : {false, true}) {
    for (const std::size_t parts : {1u, 2u, 3u, 7u}) {
      SCOPED_TRACE(testing::Message() << (split ? "split" : "whole") << ", parts " << parts);
      canvas_model canvas;
      const line_range run = canvas.create_lines(30000, item_state::normal, {});
      fill(canvas, run);
      if (split) canvas.create_lines_above(run[12345], 1, "red");
      const std::vector<line> all = shown_lines(canvas, run);
      EXPECT_EQ(walked(canvas, everywhere, parts), all);  // boxes taken
      EXPECT_EQ(walked(canvas, everywhere, parts), all);  // boxes known
      // The first chunk lies right of `left`: it may be skipped, never another line.
      std::vector<line> in_left;
      std::copy_if(all.begin(), all.end(), std::back_inserter(in_left),
                   [](const line& l) { return l[0] < 2000; });
      const std::vector<line> seen = walked(canvas, left, parts);
      for (const line& l : in_left) EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), l));
      // A line of the skipped chunk moved into the area through a batch, and one moved alone.
      {
        pixel_rect extent;
        line_batch one(canvas, run, 1, 2, extent);
        one.show(10, 10, 20, 20);
      }
      const std::vector<line> after_batch = walked(canvas, left, parts);
      EXPECT_TRUE(std::binary_search(after_batch.begin(), after_batch.end(), line{10, 10, 20, 20}));
      fill(canvas, run);
      walked(canvas, left, parts);
      canvas.move(run[2], 30, 30, 40, 40);
      const std::vector<line> after_move = walked(canvas, left, parts);
      EXPECT_TRUE(std::binary_search(after_move.begin(), after_move.end(), line{30, 30, 40, 40}));
      EXPECT_EQ(walked(canvas, everywhere, parts), shown_lines(canvas, run));
    }
  }
}

TEST(LinePool, OpenLinesRefusesARangeNoRunHoldsWhole) {
  canvas_model canvas;
  const line_range a = canvas.create_lines(10, item_state::normal, {});
  const line_range b = canvas.create_lines(10, item_state::normal, {});
  EXPECT_NO_THROW(canvas.open_lines(a[2], 8));
  EXPECT_NO_THROW(canvas.open_lines(b[0], 10));
  EXPECT_THROW(canvas.open_lines(a[5], 10), failure);  // runs a and b
  const item_handle single = canvas.create_line(0, 0, 1, 1, item_state::normal);
  EXPECT_THROW(canvas.open_lines(single, 1), failure);
}

// A run keeps 16-bit ends until a line does not fit: a batch stops before that line, having
// stored nothing cut short, and once the run is widened every end reads back whole, through a
// batch or a single move, in the views, the painter's walk and a press.
TEST(LinePool, LinesBeyondSixteenBitsWidenTheRunAndKeepEveryEnd) {
  struct ends_case {
    line ends;
    bool fits;
  };
  const ends_case cases[] = {{{32767, -32768, 0, 5}, true},
                             {{32768, 0, 0, 0}, false},
                             {{0, -32769, 0, 0}, false},
                             {{5, 5, 40000, -70000}, false},
                             {{-40000, 10, -39990, 10}, false}};
  for (const ends_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.ends[0] << "," << c.ends[1] << " " << c.ends[2] << "," << c.ends[3]);
    canvas_model canvas;
    const line_range run = canvas.create_lines(6, item_state::disabled, {});
    pixel_rect extent;
    const auto write = [&] {
      line_batch batch(canvas, run, extent);
      batch.write([&](line_batch::cursor& l) {
        return l.show(1, 2, 3, 4) && l.hide() && l.show(-7, 8, 9, -10) &&
               l.show(c.ends[0], c.ends[1], c.ends[2], c.ends[3]) && l.show(11, 12, 13, 14) &&
               l.show(20, 20, 20, 20);
      });
    };
    if (c.fits) {
      ASSERT_NO_THROW(write());
    } else {
      ASSERT_THROW(write(), line_pool::too_wide);
      // stopped before line 3, which keeps its old place and state
      EXPECT_EQ(canvas.view(run[2]).x1, -7);
      const auto untouched = canvas.view(run[3]);
      EXPECT_EQ(untouched.state, item_state::disabled);
      EXPECT_EQ((line{untouched.x1, untouched.y1, untouched.x2, untouched.y2}), (line{0, 0, 0, 0}));
      canvas.widen_lines(run);
      EXPECT_EQ(canvas.view(run[2]).y2, -10) << "widening changed a line";
      ASSERT_NO_THROW(write());
    }
    EXPECT_EQ(shown_lines(canvas, run),
              sorted({{1, 2, 3, 4}, {-7, 8, 9, -10}, c.ends, {11, 12, 13, 14}, {20, 20, 20, 20}}));
    const pixel_rect everywhere{-100000, -100000, 100000, 100000};
    EXPECT_EQ(walked(canvas, everywhere, 2), shown_lines(canvas, run));
    EXPECT_EQ(canvas.item_at(c.ends[2], c.ends[3]), std::optional<item_handle>(run[3]));
  }
  // A single line moved beyond 16 bits widens its run; the others stay where they were.
  canvas_model canvas;
  const line_range run = canvas.create_lines(3, item_state::normal, {});
  canvas.move(run[0], -5, 6, 7, 8);
  canvas.move(run[1], 100000, 2, 3, -100000);
  EXPECT_EQ(shown_lines(canvas, run),
            sorted({{-5, 6, 7, 8}, {100000, 2, 3, -100000}, {0, 0, 0, 0}}));
  // and one at the end of the int range is still found by a press once a walk knows its box
  canvas.move(run[2], INT_MAX - 1, 5, INT_MAX - 1, 9);
  walked(canvas, {0, 0, 10, 10}, 1);
  EXPECT_EQ(canvas.item_at(INT_MAX - 1, 7), std::optional<item_handle>(run[2]));
}

// Lines drawn at their edges' vertices' pixels read, answer and change as lines with ends of
// their own: views, the painter's walk and a press give the pixels; a line hidden, moved,
// reached by a plain batch or widened keeps its place when the pixels change.
TEST(LinePool, LinesDrawnByVertexBehaveAsLinesWithEnds) {
  // a triangle 0 1 2 and a face of one index, 3: lines 0->1, 1->2, 2->0 and 3->3; line 4 is
  // no edge
  const std::vector<std::uint32_t> index{0, 1, 2, 3};
  const std::vector<std::uint64_t> offset{0, 3, 4};
  canvas_model canvas;
  const line_range run = canvas.create_lines(5, item_state::disabled, {});
  canvas.draw_lines_by_vertex(run, {{index.data(), offset.data(), 2, 0, 0, 4, 0}}, {}, 4);
  // One rendering: every edge shown by vertex, line 4 with ends, then the new pixels.
  const auto render = [&](const std::vector<vertex_pixel16>& pixels, bool hide_second) {
    pixel_rect extent;
    {
      line_batch batch(canvas, run, 0, 5, extent, line_batch::kind::by_vertex);
      ASSERT_TRUE(batch.by_vertex());
      batch.cover({0, 0, 100, 100});
      batch.write([&](line_batch::cursor& c) {
        return c.show_by_vertex() && (hide_second ? c.hide_edge(1, 2) : c.show_by_vertex()) &&
               c.show_by_vertex() && c.show_by_vertex() && c.show(1, 2, 3, 4);
      });
    }
    std::ranges::copy(pixels, canvas.line_vertex_pixels(run).begin());
  };
  const auto ends_of = [&](std::size_t k) {
    const auto v = canvas.view(run[k]);
    return std::array{int(v.state), v.x1, v.y1, v.x2, v.y2};
  };
  constexpr int normal = int(item_state::normal), hidden = int(item_state::hidden);
  render({{10, 10}, {50, 10}, {10, 40}, {70, 70}}, false);
  EXPECT_EQ(ends_of(0), (std::array{normal, 10, 10, 50, 10}));
  EXPECT_EQ(ends_of(1), (std::array{normal, 50, 10, 10, 40}));
  EXPECT_EQ(ends_of(3), (std::array{normal, 70, 70, 70, 70}));
  const std::vector<line> all = sorted(
      {{10, 10, 50, 10}, {50, 10, 10, 40}, {10, 40, 10, 10}, {70, 70, 70, 70}, {1, 2, 3, 4}});
  EXPECT_EQ(shown_lines(canvas, run), all);
  EXPECT_EQ(walked(canvas, {-100, -100, 100, 100}, 1), all);
  EXPECT_EQ(walked(canvas, {-100, -100, 100, 100}, 2), all);
  EXPECT_EQ(canvas.item_at(30, 10), std::optional<item_handle>(run[0]));
  EXPECT_EQ(canvas.item_at(70, 71), std::optional<item_handle>(run[3]));
  EXPECT_TRUE(canvas.any_line_in_state(run, item_state::normal));

  render({{12, 10}, {52, 10}, {12, 40}, {72, 70}}, true);
  EXPECT_EQ(ends_of(0), (std::array{normal, 12, 10, 52, 10}));
  EXPECT_EQ(ends_of(1), (std::array{hidden, 50, 10, 10, 40})) << "hidden where it was drawn";
  EXPECT_EQ(canvas.item_at(30, 25), std::nullopt);

  canvas.set_state(run[0], item_state::hidden);
  canvas.move(run[2], 5, 6, 7, 8);
  {
    pixel_rect extent;
    line_batch plain(canvas, run, 3, 4, extent);
  }
  std::ranges::fill(canvas.line_vertex_pixels(run), vertex_pixel16{-1, -1});
  EXPECT_EQ(ends_of(0), (std::array{hidden, 12, 10, 52, 10}));
  EXPECT_EQ(ends_of(2), (std::array{normal, 5, 6, 7, 8}));
  EXPECT_EQ(ends_of(3), (std::array{normal, 72, 70, 72, 70}));
  const std::vector<std::array<int, 5>> before{ends_of(0), ends_of(1), ends_of(2), ends_of(3),
                                               ends_of(4)};
  canvas.widen_lines(run);
  EXPECT_EQ((std::vector{ends_of(0), ends_of(1), ends_of(2), ends_of(3), ends_of(4)}), before);
}

}  // namespace

namespace {

// The distance test without the box that rules lines out early.
bool near_by_distance(int x, int y, const line& l) {
  const double dx = double(l[2]) - l[0], dy = double(l[3]) - l[1];
  const double length2 = dx * dx + dy * dy;
  const double along = length2 > 0 ? ((x - l[0]) * dx + (y - l[1]) * dy) / length2 : 0;
  const double t = std::clamp(along, 0.0, 1.0);
  return std::hypot(x - (l[0] + t * dx), y - (l[1] + t * dy)) <= 1.5;
}

}  // namespace

// Every pixel around a segment is near it exactly when its distance says so: the early box
// test never turns a press within 1.5 pixels away, whatever the segment's slope or direction.
TEST(LinePool, APressNearALineIsFoundWhateverItsSlope) {
  const line cases[] = {{10, 10, 10, 10}, {10, 10, 20, 10}, {20, 10, 10, 10}, {10, 10, 10, 20},
                        {10, 10, 20, 13}, {20, 20, 10, 11}, {10, 20, 13, 10}, {10, 10, 11, 11}};
  for (const line& l : cases)
    for (int y = 4; y <= 26; ++y)
      for (int x = 4; x <= 26; ++x)
        EXPECT_EQ(near_segment(x, y, l[0], l[1], l[2], l[3]), near_by_distance(x, y, l))
            << "(" << x << ", " << y << ") against " << l[0] << "," << l[1] << " " << l[2] << ","
            << l[3];
}

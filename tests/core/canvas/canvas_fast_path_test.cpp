// Runs of lines made in one go must act exactly as lines made one by one; a batch over a run
// must change the same lines and repaint the same area as line-by-line changes, also when two
// batches share a run from two threads; a rebuilt pool must reuse the room of the one it
// replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "failure_message.h"
#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/support/failure.h"

namespace {

using test_support::failure_message;

struct outcome {
  item_state state;
  int x1, y1, x2, y2;
  pixel_rect dirty;
};

outcome outcome_of(canvas_model& canvas, item_handle item) {
  const auto v = canvas.view(item);
  return {v.state, v.x1, v.y1, v.x2, v.y2, canvas.take_dirty()};
}

void expect_same(const outcome& fast, const outcome& general) {
  EXPECT_EQ(fast.state, general.state);
  EXPECT_EQ((std::array{fast.x1, fast.y1, fast.x2, fast.y2}),
            (std::array{general.x1, general.y1, general.x2, general.y2}));
  EXPECT_EQ((std::array{fast.dirty.left, fast.dirty.top, fast.dirty.right, fast.dirty.bottom}),
            (std::array{general.dirty.left, general.dirty.top, general.dirty.right,
                        general.dirty.bottom}));
}

pixel_rect box_of(const canvas_model::item_view& v) {
  if (v.state == item_state::hidden) return {};
  return {std::min(v.x1, v.x2), std::min(v.y1, v.y2), std::max(v.x1, v.x2), std::max(v.y1, v.y2)};
}

struct line_case {
  const char* name;
  item_state before;
  bool dirty_elsewhere;  // something else changed since the last flush
};

const line_case line_cases[] = {
    {"normal", item_state::normal, false},       {"disabled", item_state::disabled, false},
    {"hidden", item_state::hidden, false},       {"normal, dirty", item_state::normal, true},
    {"hidden, dirty", item_state::hidden, true}, {"disabled, dirty", item_state::disabled, true},
};

// A run of one line at (10, 20)-(30, 5) in the given state, with the dirty area as the case
// asks, and the extent a batch over it starts from.
struct prepared_run {
  canvas_model canvas;
  line_range run;
  pixel_rect extent;

  explicit prepared_run(const line_case& c) {
    run = canvas.create_lines(1, item_state::normal, {});
    canvas.move(run[0], 10, 20, 30, 5);
    canvas.set_state(run[0], c.before);
    extent = box_of(canvas.view(run[0]));
    canvas.take_dirty();
    if (c.dirty_elsewhere)
      canvas.move(canvas.create_line(0, 0, 0, 0, item_state::normal), 50, 60, 55, 70);
  }
};

TEST(CanvasFastPath, BatchShowActsAsMoveThenNormal) {
  for (const line_case& c : line_cases) {
    SCOPED_TRACE(c.name);
    prepared_run fast(c), general(c);
    line_batch(fast.canvas, fast.run, fast.extent).show(40, 2, 3, 44);
    general.canvas.move(general.run[0], 40, 2, 3, 44);
    general.canvas.set_state(general.run[0], item_state::normal);
    expect_same(outcome_of(fast.canvas, fast.run[0]), outcome_of(general.canvas, general.run[0]));
    EXPECT_EQ(
        (std::array{fast.extent.left, fast.extent.top, fast.extent.right, fast.extent.bottom}),
        (std::array{3, 2, 40, 44}));
  }
}

TEST(CanvasFastPath, BatchHideActsAsSetStateHidden) {
  for (const line_case& c : line_cases) {
    SCOPED_TRACE(c.name);
    prepared_run fast(c), general(c);
    line_batch(fast.canvas, fast.run, fast.extent).hide();
    general.canvas.set_state(general.run[0], item_state::hidden);
    expect_same(outcome_of(fast.canvas, fast.run[0]), outcome_of(general.canvas, general.run[0]));
    EXPECT_TRUE(fast.extent.empty());
  }
}

TEST(CanvasFastPath, BatchesRefuseWhatIsNotARunOfLiveLines) {
  canvas_model canvas;
  pixel_rect extent;
  const item_handle rect = canvas.create_rectangle(1, 2, 3, 4, "white");
  const line_range pool = canvas.create_lines(5, item_state::disabled, {});
  EXPECT_THROW(line_batch(canvas, line_range{rect, 1}, extent), failure);
  EXPECT_THROW(line_batch(canvas, line_range{pool.first, 6}, extent), failure);
  EXPECT_THROW(line_batch(canvas, pool, 3, 6, extent), failure);
  EXPECT_THROW(line_batch(canvas, pool, 4, 3, extent), failure);
  canvas.delete_item(pool[2]);
  {
    line_batch batch(canvas, pool, extent);
    batch.show(1, 1, 2, 2);
    batch.hide();
    EXPECT_THROW(batch.hide(), failure);  // line 2 is gone
  }
  {
    line_batch batch(canvas, pool, 3, 5, extent);
    batch.hide();
    batch.hide();
    EXPECT_TRUE(batch.visited_all());
    EXPECT_THROW(batch.hide(), failure);  // past the end of its lines
  }
  EXPECT_EQ(canvas.view(pool[0]).x2, 2);
  EXPECT_EQ(canvas.view(pool[4]).state, item_state::hidden);
  {
    // Through a written copy of the cursor: the same failure, and what came before it counts.
    pixel_rect written;
    {
      line_batch batch(canvas, pool, written);
      EXPECT_EQ(failure_message([&] {
                  batch.write([](line_batch::cursor& c) {
                    return c.show(5, 6, 7, 8) && c.hide() && c.hide();
                  });
                }),
                "no canvas item " + std::to_string(pool[2]));
      EXPECT_THROW(batch.hide(), failure);  // still before line 2
    }
    EXPECT_EQ(canvas.view(pool[0]).x1, 5);
    EXPECT_EQ(canvas.view(pool[1]).state, item_state::hidden);
    EXPECT_EQ((std::array{written.left, written.top, written.right, written.bottom}),
              (std::array{5, 6, 7, 8}));
  }
}

TEST(CanvasFastPath, RebuiltPoolsReuseTheRoomAndHandlesOfTheOldOnes) {
  canvas_model canvas;
  const item_handle below = canvas.create_rectangle(0, 0, 9, 9, "white");
  std::vector<line_range> pools;
  for (int camera = 0; camera < 4; ++camera)
    pools.push_back(canvas.create_lines(20000, item_state::disabled, {}));
  const std::size_t first_estimate = canvas.bytes_per_item_estimate();
  item_handle highest = 0;
  for (int reload = 0; reload < 1000; ++reload) {
    for (line_range& pool : pools) {
      if (reload % 100 == 1) {  // line by line now and then, as a caller may
        for (item_handle line : pool) canvas.delete_item(line);
      } else {
        canvas.delete_lines(pool);
      }
      pool = canvas.create_lines(20000, item_state::disabled, {});
      highest = std::max(highest, pool[pool.size() - 1]);
    }
  }
  EXPECT_LE(canvas.bytes_per_item_estimate(), first_estimate);
  EXPECT_LE(highest, 4u * 20000);  // handles come back: the rectangle's and four pools' worth
  EXPECT_EQ(canvas.item_count(), 1u + 4 * 20000);
  // stacking: the rectangle first, then the pools in the order they were last made
  std::vector<item_handle> order;
  canvas.for_each_item([&](const canvas_model::item_view& v) { order.push_back(v.handle); });
  std::vector<item_handle> expected{below};
  for (const line_range& pool : pools) expected.insert(expected.end(), pool.begin(), pool.end());
  EXPECT_EQ(order, expected);
}

// Everything a caller can see of a canvas but the handles' values: items bottom to top with
// their handlers, the changed area, the count.
struct canvas_picture {
  std::vector<std::array<int, 12>> items;
  std::array<int, 4> dirty;
  std::size_t count;
  bool operator==(const canvas_picture&) const = default;
};

void PrintTo(const canvas_picture& p, std::ostream* os) {
  *os << p.count << " items, changed " << testing::PrintToString(p.dirty) << ':';
  for (const auto& item : p.items) *os << "\n  " << testing::PrintToString(item);
}

canvas_picture picture_of(canvas_model& canvas) {
  canvas_picture p;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    std::array<int, 12> item{
        static_cast<int>(v.kind), static_cast<int>(v.state), v.x1, v.y1, v.x2, v.y2};
    for (int kind = 0; kind < 6; ++kind)
      item[6 + kind] =
          static_cast<int>(canvas.handler_of(v.handle, static_cast<pointer_event_kind>(kind)));
    p.items.push_back(item);
  });
  const pixel_rect d = canvas.take_dirty();
  p.dirty = {d.left, d.top, d.right, d.bottom};
  p.count = canvas.item_count();
  return p;
}

TEST(CanvasFastPath, LinesMadeInOneGoAreThoseMadeOneByOne) {
  struct pool_case {
    const char* name;
    int deleted_before;  // lines deleted before the pool is made: their handles come back
    std::size_t count;
    item_state state;
  };
  const pool_case cases[] = {
      {"fresh handles", 0, 50, item_state::disabled},
      {"all handles reused", 80, 50, item_state::disabled},
      {"some freed, too few in a row", 30, 50, item_state::normal},
      {"empty pool", 10, 0, item_state::hidden},
  };
  for (const pool_case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas_model one_go, one_by_one;
    std::array<handler_id, 6> handlers{};
    std::vector<item_handle> old;
    for (canvas_model* canvas : {&one_go, &one_by_one}) {
      canvas->create_rectangle(5, 5, 40, 30, "white");
      old.clear();
      for (int k = 0; k < 80; ++k)
        old.push_back(canvas->create_line(k, 1, 2, k, item_state::normal));
      canvas->create_text(3, 3, text_anchor::top_right, "above");
      for (int k = 0; k < c.deleted_before; ++k) canvas->delete_item(old[k]);
      for (std::size_t i = 0; i < 6; ++i)
        handlers[i] = canvas->register_handler([](const pointer_event&) {});
      canvas->take_dirty();
    }
    const line_range made = one_go.create_lines(c.count, c.state, handlers);
    ASSERT_EQ(made.size(), c.count);
    for (std::size_t k = 0; k < c.count; ++k) {
      const item_handle line = one_by_one.create_line(0, 0, 0, 0, c.state);
      for (std::size_t i = 0; i < 6; ++i)
        one_by_one.attach(line, static_cast<pointer_event_kind>(i), handlers[i]);
    }
    EXPECT_EQ(picture_of(one_go), picture_of(one_by_one));
    std::vector<item_handle> tops;  // the run's handles, in stacking order, on top
    one_go.for_each_item([&](const canvas_model::item_view& v) { tops.push_back(v.handle); });
    tops.erase(tops.begin(), tops.end() - static_cast<std::ptrdiff_t>(c.count));
    EXPECT_TRUE(std::equal(tops.begin(), tops.end(), made.begin(), made.end()));
    for (item_handle survivor : std::vector(old.begin() + c.deleted_before, old.end()))
      EXPECT_TRUE(made.empty() || survivor < made[0] || survivor > made[c.count - 1]);
  }
}

// Each operation on a line of a run and on a lone line, with the same outcome.
TEST(CanvasFastPath, ALineOfARunTakesEveryOperationAsALoneLine) {
  struct operation {
    const char* name;
    void (*apply)(canvas_model&, item_handle, handler_id);
  };
  const operation operations[] = {
      {"move", [](canvas_model& c, item_handle l, handler_id) { c.move(l, 3, 4, 60, 70); }},
      {"move_to", [](canvas_model& c, item_handle l, handler_id) { c.move_to(l, 8, 9); }},
      {"hide",
       [](canvas_model& c, item_handle l, handler_id) { c.set_state(l, item_state::hidden); }},
      {"disable",
       [](canvas_model& c, item_handle l, handler_id) { c.set_state(l, item_state::disabled); }},
      {"attach another handler",
       [](canvas_model& c, item_handle l, handler_id h) {
         c.attach(l, pointer_event_kind::right_drag, h);
       }},
      {"attach back the shared one",
       [](canvas_model& c, item_handle l, handler_id h) {
         c.attach(l, pointer_event_kind::right_drag, h);
         c.attach(l, pointer_event_kind::right_drag, 1);
       }},
      {"set fill and text: nothing",
       [](canvas_model& c, item_handle l, handler_id) {
         c.set_fill(l, "red");
         c.set_text(l, "x");
       }},
      {"delete", [](canvas_model& c, item_handle l, handler_id) { c.delete_item(l); }},
  };
  for (const operation& op : operations) {
    SCOPED_TRACE(op.name);
    canvas_model in_run, lone;
    std::array<handler_id, 6> handlers{};
    for (canvas_model* canvas : {&in_run, &lone})
      for (handler_id& h : handlers) h = canvas->register_handler([](const pointer_event&) {});
    const handler_id other = in_run.register_handler([](const pointer_event&) {});
    lone.register_handler([](const pointer_event&) {});
    const line_range run = in_run.create_lines(3, item_state::normal, handlers);
    std::vector<item_handle> lines;
    for (int k = 0; k < 3; ++k) {
      lines.push_back(lone.create_line(0, 0, 0, 0, item_state::normal));
      for (std::size_t i = 0; i < 6; ++i)
        lone.attach(lines.back(), static_cast<pointer_event_kind>(i), handlers[i]);
    }
    for (int k = 0; k < 3; ++k) {
      in_run.move(run[k], 10 * k, 0, 10 * k + 20, 20);
      lone.move(lines[k], 10 * k, 0, 10 * k + 20, 20);
    }
    in_run.take_dirty(), lone.take_dirty();
    op.apply(in_run, run[1], other);
    op.apply(lone, lines[1], other);
    EXPECT_EQ(picture_of(in_run), picture_of(lone));
    EXPECT_EQ(in_run.exists(run[1]), lone.exists(lines[1]));
    for (const auto& [x, y] : {std::pair{15, 10}, std::pair{25, 10}, std::pair{5, 5}}) {
      const auto hit = in_run.item_at(x, y);
      const auto lone_hit = lone.item_at(x, y);
      ASSERT_EQ(hit.has_value(), lone_hit.has_value());
      if (hit) {
        EXPECT_EQ(*hit - run[0], *lone_hit - lines[0]);
      }
    }
  }
}

// A run of 12 lines in one of the layouts a run batch must cope with, built twice alike.
enum class run_layout { alone, items_deleted_below, split_by_lines_inside };

struct run_canvas {
  canvas_model canvas;
  line_range run;
  pixel_rect extent;  // where the run's lines are drawn

  explicit run_canvas(run_layout layout) {
    std::vector<item_handle> doomed;
    for (int k = 0; k < 1500; ++k)
      doomed.push_back(canvas.create_text(0, 0, text_anchor::top_left, "x"));
    run = canvas.create_lines(12, item_state::normal, {});
    if (layout == run_layout::items_deleted_below)
      for (item_handle item : doomed) canvas.delete_item(item);
    canvas.create_rectangle(0, 0, 5, 5, "white");  // compacts, when texts went
    if (layout == run_layout::split_by_lines_inside) {
      for (item_handle line : canvas.create_lines_above(run[4], 2, "#e00000"))
        canvas.set_state(line, item_state::normal);
    }
    for (int k = 0; k < 12; ++k) {
      canvas.move(run[k], k, 2 * k, k + 1, 3);
      if (k % 3 == 0) canvas.set_state(run[k], item_state::hidden);
      extent.unite(box_of(canvas.view(run[k])));
    }
    canvas.take_dirty();
  }
};

// Line k of round r: shown somewhere new, or hidden.
bool shown_in(int round, int k) { return (k + round) % 4 != 0; }
std::array<int, 4> place_in(int round, int k) { return {100 - k * round, k, 7 * round, 50 + k}; }

TEST(CanvasFastPath, RunBatchesMoveTheRightLinesAndRepaintWhatLineByLineChangesWould) {
  for (run_layout layout :
       {run_layout::alone, run_layout::items_deleted_below, run_layout::split_by_lines_inside}) {
    SCOPED_TRACE(static_cast<int>(layout));
    run_canvas by_run(layout), by_line(layout);
    // Round 3 stops after 7 lines, as a failing rendering does: the lines left keep their place
    // in the extent, so from then on the run may repaint more than the lines changed, never less.
    for (int round = 1; round <= 4; ++round) {
      const int count = round == 3 ? 7 : 12;
      {
        line_batch batch(by_run.canvas, by_run.run, by_run.extent);
        for (int k = 0; k < count; ++k) {
          const auto [x1, y1, x2, y2] = place_in(round, k);
          const item_handle line = by_line.run[k];
          if (shown_in(round, k)) {
            batch.show(x1, y1, x2, y2);
            by_line.canvas.move(line, x1, y1, x2, y2);
            by_line.canvas.set_state(line, item_state::normal);
          } else {
            batch.hide();
            by_line.canvas.set_state(line, item_state::hidden);
          }
        }
        EXPECT_EQ(batch.visited_all(), count == 12);
      }
      SCOPED_TRACE(round);
      const pixel_rect run_dirty = by_run.canvas.take_dirty();
      const pixel_rect line_dirty = by_line.canvas.take_dirty();
      for (int k = 0; k < 12; ++k)  // the dirty areas are taken: these compare the lines alone
        expect_same(outcome_of(by_run.canvas, by_run.run[k]),
                    outcome_of(by_line.canvas, by_line.run[k]));
      EXPECT_EQ(picture_of(by_run.canvas), picture_of(by_line.canvas));
      const auto area = [](const pixel_rect& r) {
        return outcome{item_state::normal, 0, 0, 0, 0, r};
      };
      if (round <= 2) {
        expect_same(area(run_dirty), area(line_dirty));
      } else {
        pixel_rect both = run_dirty;
        both.unite(line_dirty);
        expect_same(area(both), area(run_dirty));
      }
    }
  }
}

// Two batches over the two halves of one pool, each used by its own thread, leave what one
// batch over the whole pool leaves.
TEST(CanvasFastPath, BatchesOverDisjointPartsOfAPoolRunOnTwoThreads) {
  constexpr std::size_t count = 200000, middle = 70001;
  const auto place = [](std::size_t k) {
    const int i = static_cast<int>(k);
    return std::array<int, 4>{i % 640, i / 640, i % 640 + 3, i / 640 + (i % 5)};
  };
  const auto fill = [&](line_batch& batch, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      if (k % 7 == 0) {
        batch.hide();
        continue;
      }
      const auto [x1, y1, x2, y2] = place(k);
      batch.show(x1, y1, x2, y2);
    }
  };
  canvas_model split, whole;
  const line_range split_pool = split.create_lines(count, item_state::disabled, {});
  const line_range whole_pool = whole.create_lines(count, item_state::disabled, {});
  pixel_rect low_extent{0, 0, 0, 0}, high_extent{0, 0, 0, 0}, whole_extent{0, 0, 0, 0};
  {
    line_batch low(split, split_pool, 0, middle, low_extent);
    line_batch high(split, split_pool, middle, count, high_extent);
    std::thread first([&] { fill(low, 0, middle); });
    std::thread second([&] { fill(high, middle, count); });
    first.join();
    second.join();
  }
  {
    line_batch batch(whole, whole_pool, whole_extent);
    fill(batch, 0, count);
  }
  EXPECT_EQ(picture_of(split), picture_of(whole));
  pixel_rect both = low_extent;
  both.unite(high_extent);
  expect_same(outcome{item_state::normal, 0, 0, 0, 0, both},
              outcome{item_state::normal, 0, 0, 0, 0, whole_extent});
}

}  // namespace

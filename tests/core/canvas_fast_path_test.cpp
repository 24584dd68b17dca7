// The canvas model's fast path for lines must act exactly as the general calls it stands for,
// a batch over a run of lines must find each line wherever it sits and repaint the same area as
// line-by-line changes, and a rebuilt line pool must reuse the room of the pool it replaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphic_05/canvas_model.h"
#include "graphic_05/failure.h"

namespace {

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

struct line_case {
  const char* name;
  item_state before;
  bool dirty_elsewhere;  // something else changed since the last flush
};

const line_case line_cases[] = {
    {"normal", item_state::normal, false},     {"disabled", item_state::disabled, false},
    {"hidden", item_state::hidden, false},     {"normal, dirty", item_state::normal, true},
    {"hidden, dirty", item_state::hidden, true}, {"disabled, dirty", item_state::disabled, true},
};

// A line at (10, 20)-(30, 5) in the given state, with the dirty area as the case asks.
item_handle prepared_line(canvas_model& canvas, const line_case& c) {
  const item_handle line = canvas.create_line(10, 20, 30, 5, c.before);
  canvas.take_dirty();
  if (c.dirty_elsewhere)
    canvas.move(canvas.create_line(0, 0, 0, 0, item_state::normal), 50, 60, 55, 70);
  return line;
}

TEST(CanvasFastPath, ShowLineActsAsMoveThenNormal) {
  for (const line_case& c : line_cases) {
    SCOPED_TRACE(c.name);
    canvas_model fast, general;
    const item_handle a = prepared_line(fast, c), b = prepared_line(general, c);
    fast.show_line(a, 40, 2, 3, 44);
    general.move(b, 40, 2, 3, 44);
    general.set_state(b, item_state::normal);
    expect_same(outcome_of(fast, a), outcome_of(general, b));
  }
}

TEST(CanvasFastPath, HideLineActsAsSetStateHidden) {
  for (const line_case& c : line_cases) {
    SCOPED_TRACE(c.name);
    canvas_model fast, general;
    const item_handle a = prepared_line(fast, c), b = prepared_line(general, c);
    fast.hide_line(a);
    general.set_state(b, item_state::hidden);
    expect_same(outcome_of(fast, a), outcome_of(general, b));
  }
}

TEST(CanvasFastPath, OtherItemsTakeTheGeneralPathAndMissingOnesFail) {
  canvas_model canvas;
  const item_handle rect = canvas.create_rectangle(1, 2, 3, 4, "white");
  canvas.show_line(rect, 5, 6, 7, 8);
  EXPECT_EQ(canvas.view(rect).x2, 7);
  canvas.hide_line(rect);
  EXPECT_EQ(canvas.view(rect).state, item_state::hidden);
  const item_handle gone = canvas.create_line(0, 0, 1, 1, item_state::normal);
  canvas.delete_item(gone);
  EXPECT_THROW(canvas.show_line(gone, 1, 1, 2, 2), failure);
  EXPECT_THROW(canvas.hide_line(gone), failure);
  EXPECT_THROW(canvas.show_line(12345, 1, 1, 2, 2), failure);
}

std::vector<item_handle> make_pool(canvas_model& canvas, int count) {
  canvas.reserve(count);
  std::vector<item_handle> pool;
  for (int k = 0; k < count; ++k)
    pool.push_back(canvas.create_line(k, 0, k, 1, item_state::disabled));
  return pool;
}

TEST(CanvasFastPath, RebuiltPoolsReuseTheRoomOfTheOldOnes) {
  canvas_model canvas;
  const item_handle below = canvas.create_rectangle(0, 0, 9, 9, "white");
  std::vector<std::vector<item_handle>> pools;
  for (int camera = 0; camera < 4; ++camera) pools.push_back(make_pool(canvas, 20000));
  const std::size_t first_estimate = canvas.bytes_per_item_estimate();
  for (int reload = 0; reload < 3; ++reload) {
    for (auto& pool : pools) {
      for (item_handle line : pool) canvas.delete_item(line);
      pool = make_pool(canvas, 20000);
    }
  }
  EXPECT_LE(canvas.bytes_per_item_estimate(), first_estimate);
  EXPECT_EQ(canvas.item_count(), 1u + 4 * 20000);
  // stacking: the rectangle first, then the pools in the order they were last made
  std::vector<item_handle> order;
  canvas.for_each_item([&](const canvas_model::item_view& v) { order.push_back(v.handle); });
  std::vector<item_handle> expected{below};
  for (const auto& pool : pools) expected.insert(expected.end(), pool.begin(), pool.end());
  EXPECT_EQ(order, expected);
}

// Everything a caller can see of a canvas: items bottom to top with their handlers, the
// changed area, the count.
struct canvas_picture {
  std::vector<std::array<int, 13>> items;
  std::array<int, 4> dirty;
  std::size_t count;
  bool operator==(const canvas_picture&) const = default;
};

canvas_picture picture_of(canvas_model& canvas) {
  canvas_picture p;
  canvas.for_each_item([&](const canvas_model::item_view& v) {
    std::array<int, 13> item{static_cast<int>(v.handle), static_cast<int>(v.kind),
                             static_cast<int>(v.state), v.x1, v.y1, v.x2, v.y2};
    for (int kind = 0; kind < 6; ++kind)
      item[7 + kind] = static_cast<int>(
          canvas.handler_of(v.handle, static_cast<pointer_event_kind>(kind)));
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
      {"some reused, some fresh", 30, 50, item_state::normal},
      {"empty pool", 10, 0, item_state::hidden},
  };
  for (const pool_case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas_model one_go, one_by_one;
    std::array<handler_id, 6> handlers{};
    for (canvas_model* canvas : {&one_go, &one_by_one}) {
      canvas->create_rectangle(5, 5, 40, 30, "white");
      std::vector<item_handle> old;
      for (int k = 0; k < 80; ++k)
        old.push_back(canvas->create_line(k, 1, 2, k, item_state::normal));
      canvas->create_text(3, 3, text_anchor::top_right, "above");
      for (int k = 0; k < c.deleted_before; ++k) canvas->delete_item(old[k]);
      for (std::size_t i = 0; i < 6; ++i)
        handlers[i] = canvas->register_handler([](const pointer_event&) {});
      canvas->take_dirty();
    }
    std::vector<item_handle> made{7};  // handles are appended to what the vector holds
    one_go.create_lines(c.count, c.state, handlers, made);
    std::vector<item_handle> expected{7};
    for (std::size_t k = 0; k < c.count; ++k) {
      expected.push_back(one_by_one.create_line(0, 0, 0, 0, c.state));
      for (std::size_t i = 0; i < 6; ++i)
        one_by_one.attach(expected.back(), static_cast<pointer_event_kind>(i), handlers[i]);
    }
    EXPECT_EQ(made, expected);
    EXPECT_TRUE(picture_of(one_go) == picture_of(one_by_one));
    // and both go on alike: the next item takes the same handle
    EXPECT_EQ(one_go.create_line(1, 1, 2, 2, item_state::normal),
              one_by_one.create_line(1, 1, 2, 2, item_state::normal));
  }
}

// A run of 12 lines in one of the layouts a run batch must cope with, built twice alike.
enum class run_layout { in_one_go, interleaved, reversed, after_compaction };

struct run_canvas {
  canvas_model canvas;
  std::vector<item_handle> run;
  pixel_rect extent;  // where the run's lines are drawn

  explicit run_canvas(run_layout layout) {
    std::vector<item_handle> doomed;
    for (int k = 0; k < 12; ++k) {
      if (layout == run_layout::after_compaction)
        doomed.push_back(canvas.create_text(0, 0, text_anchor::top_left, "x"));
      const item_state state = k % 3 ? item_state::normal : item_state::hidden;
      run.push_back(canvas.create_line(k, 2 * k, k + 1, 3, state));
      if (layout == run_layout::interleaved && k % 4 == 1)
        canvas.create_rectangle(0, 0, 5, 5, "white");
    }
    if (layout == run_layout::reversed) std::reverse(run.begin(), run.end());
    for (item_handle item : doomed) canvas.delete_item(item);
    canvas.reserve(0);  // compacts: the run's lines move down into the room of the texts
    for (item_handle line : run) {
      const auto v = canvas.view(line);
      if (v.state != item_state::hidden)
        extent.unite({std::min(v.x1, v.x2), std::min(v.y1, v.y2), std::max(v.x1, v.x2),
                      std::max(v.y1, v.y2)});
    }
    canvas.take_dirty();
  }
};

// Line k of round r: shown somewhere new, or hidden.
bool shown_in(int round, int k) { return (k + round) % 4 != 0; }
std::array<int, 4> place_in(int round, int k) { return {100 - k * round, k, 7 * round, 50 + k}; }

TEST(CanvasFastPath, RunBatchesMoveTheRightLinesAndRepaintWhatLineByLineChangesWould) {
  for (run_layout layout : {run_layout::in_one_go, run_layout::interleaved, run_layout::reversed,
                            run_layout::after_compaction}) {
    SCOPED_TRACE(static_cast<int>(layout));
    run_canvas by_run(layout), by_line(layout);
    // Round 3 stops after 7 lines, as a failing rendering does: the lines left keep their place
    // in the extent, so from then on the run may repaint more than the lines changed, never less.
    for (int round = 1; round <= 4; ++round) {
      const int count = round == 3 ? 7 : 12;
      {
        canvas_model::line_batch run_batch(by_run.canvas, by_run.run.data(), 12, by_run.extent);
        canvas_model::line_batch line_batch(by_line.canvas);
        for (int k = 0; k < count; ++k) {
          const auto [x1, y1, x2, y2] = place_in(round, k);
          if (shown_in(round, k)) {
            run_batch.show_nth(k, x1, y1, x2, y2);
            line_batch.show(by_line.run[k], x1, y1, x2, y2);
          } else {
            run_batch.hide_nth(k);
            line_batch.hide(by_line.run[k]);
          }
        }
        if (count == 12) run_batch.rewritten();
      }
      SCOPED_TRACE(round);
      const pixel_rect run_dirty = by_run.canvas.take_dirty();
      const pixel_rect line_dirty = by_line.canvas.take_dirty();
      for (int k = 0; k < 12; ++k)  // the dirty areas are taken: these compare the lines alone
        expect_same(outcome_of(by_run.canvas, by_run.run[k]),
                    outcome_of(by_line.canvas, by_line.run[k]));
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

}  // namespace

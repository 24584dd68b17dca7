// Rewriting part of a run of lines in one go, as a camera's edge walk does for its pool: each
// line in turn is shown somewhere or hidden. The batch is a cursor over the lines, so it knows
// by itself whether every line was visited; what it changed joins the canvas's dirty area when
// it goes.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphic_05/canvas_model.h"
#include "graphic_05/failure.h"

class line_batch {
 public:
  // Lines [begin, end) of `pool`, a range made by one create_lines call. `extent` holds the
  // area those lines were drawn in, as the previous batch over them left it: that area joins
  // what the next flush repaints instead of every line's old place. Once every line has been
  // visited the batch leaves in `extent` the area they cover; a batch stopped short (a failing
  // rendering) adds that area to it, since the lines not visited still lie in the old one.
  // So these lines must change only through batches over the same range.
  // Batches over disjoint ranges of one pool may run on different threads at once: show and
  // hide touch only their own lines and the batch; construction and destruction touch the
  // canvas, and so belong to the thread that owns it.
  line_batch(canvas_model& canvas, line_range pool, std::size_t begin, std::size_t end,
             pixel_rect& extent)
      : canvas_(canvas), extent_(extent), first_(pool[begin]), count_(end - begin) {
    if (begin > end || end > pool.size())
      throw failure("lines " + std::to_string(begin) + " to " + std::to_string(end) +
                    " of a pool of " + std::to_string(pool.size()));
    if (count_ == 0) return;
    canvas_model::run* const r = canvas.run_holding(first_, count_);
    if (!r) throw failure("no canvas item " + std::to_string(first_));
    const std::size_t offset = first_ - r->first;
    ends_ = r->ends.get() + offset;
    states_ = r->states.get() + offset;
    // The painter forgets the lines' stretches once here rather than one line at a time.
    for (std::size_t c = offset / canvas_model::chunk_size;
         c * canvas_model::chunk_size < offset + count_; ++c)
      r->chunks[c].known = false;
  }
  line_batch(canvas_model& canvas, line_range pool, pixel_rect& extent)
      : line_batch(canvas, pool, 0, pool.size(), extent) {}
  line_batch(const line_batch&) = delete;
  line_batch& operator=(const line_batch&) = delete;
  ~line_batch() {
    pixel_rect changed;
    changed.left = std::min(low_[0], low_[2]), changed.top = std::min(low_[1], low_[3]);
    changed.right = std::max(high_[0], high_[2]), changed.bottom = std::max(high_[1], high_[3]);
    const pixel_rect before = extent_;
    if (visited_all()) extent_ = changed;
    else extent_.unite(changed);
    changed.unite(before);
    canvas_.dirty_.unite(changed);
  }

  // The next line goes from (x1, y1) to (x2, y2) and is normal.
  void show(int x1, int y1, int x2, int y2) {
    const std::size_t k = next();
    const four_ints ends = {x1, y1, x2, y2};
    std::memcpy(&ends_[k], &ends, sizeof ends);
    states_[k] = canvas_model::line_state::normal;
    add(ends);
  }
  // The next line is hidden; its old place is in the extent already.
  void hide() { states_[next()] = canvas_model::line_state::hidden; }

  bool visited_all() const { return visited_ == count_; }
  // Whether a line of the range was deleted, so that visiting it would fail.
  bool any_gone() const {
    return std::find(states_, states_ + count_, canvas_model::gone) != states_ + count_;
  }

 private:
  using four_ints = std::int32_t __attribute__((vector_size(16)));

  // The next line's index, failing as the single-line calls would for a deleted one.
  std::size_t next() {
    const std::size_t k = visited_;
    if (k == count_ || states_[k] == canvas_model::gone) refuse(k);
    ++visited_;
    return k;
  }

  [[noreturn, gnu::cold, gnu::noinline]] void refuse(std::size_t k) const {
    if (k == count_) throw failure("more than the " + std::to_string(count_) + " lines of a batch");
    throw failure("no canvas item " + std::to_string(first_ + k));
  }

  // The lowest and highest x and y of every end seen, kept apart for the first and second end.
  void add(four_ints ends) {
    const four_ints lower = ends < low_, higher = ends > high_;
    low_ = (ends & lower) | (low_ & ~lower);
    high_ = (ends & higher) | (high_ & ~higher);
  }

  canvas_model& canvas_;
  pixel_rect& extent_;
  const item_handle first_;
  const std::size_t count_;
  canvas_model::line_ends* ends_ = nullptr;
  canvas_model::line_state* states_ = nullptr;
  std::size_t visited_ = 0;
  four_ints low_ = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};  // empty until the first line
  four_ints high_ = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
};

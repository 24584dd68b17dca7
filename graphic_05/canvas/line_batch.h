// Rewriting part of a run of lines in one go, as a camera's edge walk does for its pool: a cursor
// shows or hides each line in turn, and what changed joins the canvas's dirty area when it goes.
// write(body) hands body a copy of the cursor for a hot loop. A line a narrow run cannot hold
// stops the batch with line_pool::too_wide: its maker widens the run and writes again. The hot
// paths' contracts are in line_pool_design.md.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/support/failure.h"

class line_batch {
 public:
  // The batch's place in its lines: where the next line goes, and the lowest and highest x and
  // y of every end shown, kept apart for the first and second end. A plain value, so that a
  // hot loop writing through a copy of it (see `write`) keeps it in registers; so it does not
  // throw either, since the failure's path would need the copy in memory.
  class cursor {
   public:
    // The next line goes from (x1, y1) to (x2, y2) and is normal. False, changing nothing,
    // when there is no next line or it was deleted: the batch then fails as the single-line
    // calls would.
    [[nodiscard]] bool show(int x1, int y1, int x2, int y2) {
      if (!narrow_) return show_fitting<false>(x1, y1, x2, y2);
      if (line_pool::fits_narrow(x1, y1, x2, y2)) return show_fitting<true>(x1, y1, x2, y2);
      refused_ = true;
      too_wide_ = !blocked(visited_);  // a deleted line fails as deleted
      return false;
    }
    // show() for ends known to fit the run, which is narrow exactly when Narrow is: a loop that
    // checked that before it runs pays neither the fit nor the width here.
    template <bool Narrow> [[nodiscard]] bool show_fitting(int x1, int y1, int x2, int y2) {
      const std::size_t k = visited_;
      refused_ = blocked(k);
      if (refused_) return false;
      const four_ints ends = {x1, y1, x2, y2};
      if constexpr (Narrow) {
        const line_pool::narrow_ends narrow = {std::int16_t(x1), std::int16_t(y1), std::int16_t(x2),
                                               std::int16_t(y2)};
        std::memcpy(&narrow_[k], &narrow, sizeof narrow);
      } else {
        std::memcpy(&wide_[k], &ends, sizeof ends);
      }
      ++visited_;
      states_[k] = line_pool::line_state::normal;
      add(ends);
      return true;
    }
    // show() of a line that the run draws at its edge's vertices' pixels, which the caller
    // puts in the run's vertex pixels once the batch is gone, and whose area it gives the
    // batch (cover). For a batch made by_vertex.
    [[nodiscard]] bool show_by_vertex() {
      const std::size_t k = visited_;
      refused_ = blocked(k);
      if (refused_) return false;
      ++visited_;
      states_[k] = line_pool::line_state::by_vertex;
      return true;
    }
    // hide() of the line of the edge from vertex a to vertex b: one drawn by vertex keeps the
    // place it had, from the run's vertex pixels as they still are. For a batch made by_vertex.
    [[nodiscard]] bool hide_edge(std::uint32_t a, std::uint32_t b) {
      const std::size_t k = visited_;
      refused_ = blocked(k);
      if (refused_) return false;
      ++visited_;
      if (states_[k] == line_pool::line_state::by_vertex) {
        const vertex_pixel16 p = pixels_[a], q = pixels_[b];
        narrow_[k] = {p.x, p.y, q.x, q.y};
      }
      states_[k] = line_pool::line_state::hidden;
      return true;
    }
    // The next line is hidden; its old place is in the extent already. Not for a line drawn by
    // vertex, which only a batch made by_vertex meets (hide_edge). False as for show.
    [[nodiscard]] bool hide() {
      const std::size_t k = visited_;
      refused_ = blocked(k);
      if (refused_) return false;
      ++visited_;
      states_[k] = line_pool::line_state::hidden;
      return true;
    }

   private:
    friend class line_batch;
    // Copies only in the batch, which learns from them what was written.
    cursor() = default;
    cursor(const cursor&) = default;
    cursor& operator=(const cursor&) = default;

    using four_ints = std::int32_t __attribute__((vector_size(16)));

    // Whether line k cannot be changed: past the end, or deleted.
    bool blocked(std::size_t k) const {
      return k == count_ || states_[k] == line_pool::line_state::gone;
    }

    [[noreturn, gnu::cold, gnu::noinline]] void refuse() const {
      if (too_wide_) throw line_pool::too_wide{};
      if (visited_ == count_)
        throw failure("more than the " + std::to_string(count_) + " lines of a batch");
      throw failure("no canvas item " + std::to_string(first_ + visited_));
    }

    void add(four_ints ends) {
      const four_ints lower = ends<low_, higher = ends> high_;
      low_ = (ends & lower) | (low_ & ~lower);
      high_ = (ends & higher) | (high_ & ~higher);
    }

    line_pool::narrow_ends* narrow_ = nullptr;  // one of the two is set: the run's width
    line_pool::line_ends* wide_ = nullptr;
    line_pool::line_state* states_ = nullptr;
    const vertex_pixel16* pixels_ = nullptr;  // the run's, in a batch made by_vertex
    item_handle first_ = 0;
    std::size_t count_ = 0;
    std::size_t visited_ = 0;
    bool refused_ = false;   // the last show or hide found no line to change
    bool too_wide_ = false;  // ... or found a narrow run, and ends that it cannot hold
    four_ints low_ = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};  // empty until the first line
    four_ints high_ = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
  };

  // Lines [begin, end) of `pool`, a range made by one create_lines call. `extent` holds the
  // area those lines were drawn in, as the previous batch over them left it: that area joins
  // what the next flush repaints instead of every line's old place. Once every line has been
  // visited the batch leaves in `extent` the area they cover; a batch stopped short (a failing
  // rendering) adds that area to it, since the lines not visited still lie in the old one.
  // So these lines must change only through batches over the same range.
  // Batches over disjoint ranges of one pool may run on different threads at once: show, hide
  // and write touch only their own lines and the batch; construction and destruction touch the
  // canvas, and so belong to the thread that owns it.
  // A batch made by_vertex may draw lines by vertex (show_by_vertex, hide_edge); any other
  // batch first gives the range's lines drawn by vertex ends of their own.
  enum class kind { ends, by_vertex };
  line_batch(canvas_model& canvas, line_range pool, std::size_t begin, std::size_t end,
             pixel_rect& extent, kind made = kind::ends)
      : canvas_(canvas), extent_(extent), by_vertex_(made == kind::by_vertex) {
    if (begin > end || end > pool.size())
      throw failure("lines " + std::to_string(begin) + " to " + std::to_string(end) +
                    " of a pool of " + std::to_string(pool.size()));
    at_.count_ = end - begin;
    if (at_.count_ == 0) return;
    at_.first_ = pool[begin];
    if (!by_vertex_) canvas.keep_line_ends(at_.first_, at_.count_);
    const line_pool::writable_lines lines = canvas.open_lines(at_.first_, at_.count_);
    at_.pixels_ = lines.pixels;
    at_.narrow_ = lines.narrow;
    at_.wide_ = lines.wide;
    at_.states_ = lines.states;
    all_live_ = lines.all_live;
  }
  line_batch(canvas_model& canvas, line_range pool, pixel_rect& extent)
      : line_batch(canvas, pool, 0, pool.size(), extent) {}
  line_batch(const line_batch&) = delete;
  line_batch& operator=(const line_batch&) = delete;
  ~line_batch() {
    pixel_rect changed;
    changed.left = std::min(at_.low_[0], at_.low_[2]);
    changed.top = std::min(at_.low_[1], at_.low_[3]);
    changed.right = std::max(at_.high_[0], at_.high_[2]);
    changed.bottom = std::max(at_.high_[1], at_.high_[3]);
    const pixel_rect before = extent_;
    if (visited_all())
      extent_ = changed;
    else
      extent_.unite(changed);
    changed.unite(before);
    canvas_.repaint(changed);
    // Lines not reached keep their places: those drawn by vertex take them from the vertex
    // pixels before the caller rewrites those.
    if (by_vertex_ && !visited_all())
      canvas_.keep_line_ends(at_.first_ + static_cast<item_handle>(at_.visited_),
                             at_.count_ - at_.visited_);
  }

  // The next line is shown or hidden; a deleted line or one past the end fails.
  void show(int x1, int y1, int x2, int y2) {
    if (!at_.show(x1, y1, x2, y2)) at_.refuse();
  }
  void hide() {
    if (!at_.hide()) at_.refuse();
  }

  // Returns body(c), where body shows and hides lines through c, a copy of the batch's
  // cursor, and stops once a show or hide returns false; the batch then fails as its own show
  // and hide would. Either way, and if body throws, the batch goes on from where c stopped.
  // The copy stays in registers, where the batch's own cursor would go back to memory after
  // every line, provided body is inlined (always_inline) and its loop calls nothing.
  template <class Body> [[gnu::always_inline]] auto write(Body&& body) {
    cursor c = at_;
    c.refused_ = c.too_wide_ = false;
    decltype(body(c)) result{};
    try {
      result = body(c);
    } catch (...) {
      at_ = c;  // the lines body changed before it threw still count
      throw;
    }
    at_ = c;
    if (at_.refused_) at_.refuse();
    return result;
  }

  bool visited_all() const { return at_.visited_ == at_.count_; }
  // Whether the lines keep 16-bit ends (see cursor::show_fitting).
  bool narrow() const { return at_.narrow_ != nullptr; }
  // The lines shown by vertex lie in `area` (the box of every vertex pixel they may use).
  void cover(const pixel_rect& area) {
    if (area.empty()) return;
    at_.add(cursor::four_ints{area.left, area.top, area.right, area.bottom});
  }
  // Whether the batch may draw lines by vertex: it was made so, over a run that can.
  bool by_vertex() const { return by_vertex_ && at_.pixels_ != nullptr; }
  void hide_edge(std::uint32_t a, std::uint32_t b) {
    if (!at_.hide_edge(a, b)) at_.refuse();
  }
  // Whether no line of the run was deleted: any_gone() then reads nothing.
  bool all_live() const { return all_live_; }
  // Whether a line of the range was deleted, so that visiting it would fail.
  bool any_gone() const {
    return !all_live_ && std::find(at_.states_, at_.states_ + at_.count_,
                                   line_pool::line_state::gone) != at_.states_ + at_.count_;
  }

 private:
  canvas_model& canvas_;
  pixel_rect& extent_;
  const bool by_vertex_;
  bool all_live_ = true;  // no line of the run is deleted, so none of the range is
  cursor at_;
};

// The canvas's line pool: runs of lines made in one go, with consecutive handles. Each line is its
// ends (16 bits, widened once to 32 when one does not fit) or, drawn by vertex, its edge's
// vertex pixels (vertex_ends.h), and a state byte. The canvas stacks, walks, hit-tests and
// changes runs through it; moving a line or changing its state allocates nothing. The walks'
// templates are in line_pool_walks.h; the hot paths' contracts in line_pool_design.md.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "graphic_05/canvas/canvas_types.h"
#include "graphic_05/canvas/vertex_ends.h"

class line_pool {
 public:
  struct line_ends {
    std::int32_t x1, y1, x2, y2;
  };
  static_assert(sizeof(line_ends) == 16);
  struct narrow_ends {  // a run's ends while every coordinate fits in 16 bits
    std::int16_t x1, y1, x2, y2;
  };
  static_assert(sizeof(narrow_ends) == 8);
  // Whether all four fit in 16 bits, by adds and ors that a loop keeps in registers.
  static bool fits_narrow(int x1, int y1, int x2, int y2) {
    constexpr std::uint32_t bias = 0x8000;
    const std::uint32_t spread = (std::uint32_t(x1) + bias) | (std::uint32_t(y1) + bias) |
                                 (std::uint32_t(x2) + bias) | (std::uint32_t(y2) + bias);
    return spread <= 0xffff;
  }
  // A batch's write met a line that a narrow run cannot hold, and stopped before it; widen the
  // run on the canvas's thread (widen) and write again.
  struct too_wide {};
  // A line's state byte: an item_state, `by_vertex` for a normal line drawn at its edge's
  // vertices' pixels, or `gone` once the line is deleted. Drawn below `hidden`, answering the
  // pointer up to `normal`. A type of its own rather than a plain byte, which may alias
  // anything: storing one would make the compiler reload every pointer and count of an edge
  // walk after each line.
  enum class line_state : std::uint8_t { by_vertex, normal, disabled, hidden, gone };
  static line_state of(item_state s) { return static_cast<line_state>(static_cast<int>(s) + 1); }
  static item_state as_item_state(line_state s) {
    return s == line_state::by_vertex ? item_state::normal
                                      : static_cast<item_state>(static_cast<int>(s) - 1);
  }
  // What a line takes at most: a wide run's (a narrow run's is 9 bytes).
  static constexpr std::size_t bytes_per_line = sizeof(line_ends) + sizeof(line_state);

  using run_id = std::uint32_t;
  struct line_ref {  // line k of a run
    run_id run;
    std::uint32_t k;
  };
  struct stretch {  // lines [from, to) of a run, stacked together
    run_id run;
    std::uint32_t from, to;
  };
  // Lines a line_batch rewrites in place: their ends, in one of the two widths (the other
  // null), and their state bytes.
  struct writable_lines {
    narrow_ends* narrow;
    line_ends* wide;
    line_state* states;
    const vertex_pixel16* pixels;  // the run's vertex pixels, when it draws lines by vertex
    bool all_live;                 // no line of the run is deleted
  };

  // A run of `count` lines from (0, 0) to (0, 0), with the handles from take_handles(), which
  // is called once the lines' memory is there.
  run_id make(std::size_t count, item_state state, std::uint16_t binding,
              const std::function<item_handle()>& take_handles);
  line_range forget(run_id run);                            // returns the run's handles, now free
  std::optional<line_ref> find(item_handle line) const;     // a line still there
  std::optional<run_id> whole_run(line_range lines) const;  // when `lines` are exactly a run
  // Lines [first, first + count) of one run, to rewrite in place; their chunk boxes are
  // forgotten here. Fails when no run holds them all.
  writable_lines open(item_handle first, std::size_t count);
  // The run holding `first` keeps 32-bit ends from now on; no line changes. Pointers from an
  // earlier open() of it are stale.
  void widen(item_handle first);
  // Lines of the run holding `first` may be drawn at the pixels of their edges' vertices, as
  // `spans` (which `keep` keeps alive) say, among `vertex_count` vertices. Lines drawn so by
  // other spans get ends of their own first. Only for a narrow run; nothing for a wide one.
  // Copies them only when they changed, so that a rendering allocates nothing.
  void draw_by_vertex(item_handle first, const std::vector<edge_span>& spans,
                      const std::vector<std::shared_ptr<const void>>& keep,
                      std::size_t vertex_count);
  // No line of the run holding `first` is drawn by vertex any more: each gets its ends.
  void stop_drawing_by_vertex(item_handle first);
  // Lines [first, first + count) of one run that are drawn by vertex get ends of their own.
  void keep_ends(item_handle first, std::size_t count);
  // The vertex pixels of the run holding `first`, for its next rendering to rewrite; empty
  // when it draws no line by vertex.
  std::span<vertex_pixel16> vertex_pixels(item_handle first);
  // Whether any of `lines` is in `state`; nothing when they are not all in one run.
  std::optional<bool> any_in_state(line_range lines, item_state state) const;
  // While a run is concealed, each of its lines reads as hidden and is neither drawn nor hit,
  // and keeps the state and ends it is given, which show again once the run is not concealed:
  // a camera's pool behind the pieces that stand in for it keeps what its walk gives it.
  void conceal(run_id run, bool concealed) { runs_[run].concealed = concealed; }
  bool concealed(run_id run) const { return runs_[run].concealed; }

  line_range lines_of(run_id run) const { return {runs_[run].first, runs_[run].count}; }
  std::uint32_t live(run_id run) const { return runs_[run].live; }
  void mark_split(run_id run) { runs_[run].split = true; }
  item_handle handle(line_ref l) const { return runs_[l.run].first + l.k; }
  item_state state(line_ref l) const {
    const run& r = runs_[l.run];
    return r.concealed ? item_state::hidden : as_item_state(r.states[l.k]);
  }
  line_ends ends(line_ref l) const { return runs_[l.run].ends_of(l.k); }
  pixel_rect area(line_ref l) const;  // where the line is drawn; empty when it is not shown
  pixel_rect area(run_id run) const;  // where the run's lines are drawn, read in one pass
  void move(line_ref l, const line_ends& ends);
  bool set_state(line_ref l, item_state state);  // false when it was in it already
  bool erase(line_ref l);                        // true when it was the run's last line
  std::uint16_t binding(line_ref l) const;
  void bind(line_ref l, std::uint16_t binding);  // a line apart from its run's set

  // f(handle, state, ends) for the lines of `s` still there, in order.
  template <class F> void for_each_line(const stretch& s, F&& f) const;
  std::optional<item_handle> line_at(const stretch& s, int x, int y) const;  // topmost normal
  class shown_run;
  std::size_t bytes() const;  // what the runs take

 private:
  static constexpr line_state hidden_state = line_state::hidden;
  static constexpr line_state gone = line_state::gone;
  // What the last painter's walk learnt of each stretch of chunk_size lines of a run: the box
  // of its shown lines. Any change to a line of the stretch forgets it.
  static constexpr std::size_t chunk_size = 4096;
  struct chunk {
    pixel_rect lines;
    bool known = false;
  };
  // The boxes, written by const walks: each part of a walk reaches only its own chunks.
  class chunk_boxes {
   public:
    void resize(std::size_t n) { boxes_.resize(n); }
    std::size_t size() const { return boxes_.size(); }
    std::size_t capacity() const { return boxes_.capacity(); }
    void forget(std::size_t c) { boxes_[c].known = false; }
    // The chunks [size * part / parts, size * (part + 1) / parts), and the first one's index.
    std::pair<std::span<chunk>, std::size_t> part(std::size_t part, std::size_t parts) const {
      const std::size_t from = boxes_.size() * part / parts;
      const std::size_t to = boxes_.size() * (part + 1) / parts;
      return {std::span<chunk>(boxes_.data() + from, to - from), from};
    }

   private:
    mutable std::vector<chunk> boxes_;
  };
  struct free_deleter {
    void operator()(void* p) const { std::free(p); }
  };
  struct run {  // lines made in one go; handle first + k is line k
    item_handle first = 0;
    std::uint32_t count = 0, live = 0;
    std::uint16_t binding = 0;
    bool split = false;  // stacked as more than one stretch: walks keep no chunk boxes
    bool concealed = false;
    std::unique_ptr<narrow_ends[], free_deleter> narrow;  // null once the run is wide
    std::unique_ptr<line_ends[], free_deleter> wide;
    std::unique_ptr<line_state[], free_deleter> states;
    std::map<std::uint32_t, std::uint16_t> own_bindings;  // lines attached to other handlers
    chunk_boxes chunks;
    std::unique_ptr<vertex_ends> by_vertex;  // for lines in state by_vertex; narrow runs only
    line_ends ends_of(std::uint32_t k) const {
      if (states[k] == line_state::by_vertex) return vertex_line(k);
      if (wide) return wide[k];
      const narrow_ends& e = narrow[k];
      return {e.x1, e.y1, e.x2, e.y2};
    }
    line_ends vertex_line(std::uint32_t k) const {
      line_ends e{};
      for_each_edge(by_vertex->spans, k, k + 1, [&](std::size_t, std::uint32_t a, std::uint32_t b) {
        const vertex_pixel16 p = by_vertex->pixels[a], q = by_vertex->pixels[b];
        e = {p.x, p.y, q.x, q.y};
      });
      return e;
    }
    // f(k, ends) for lines [from, to), whatever their state, in order.
    template <class F> void each_line(std::size_t from, std::size_t to, F&& f) const;
    void keep_ends(std::size_t from, std::size_t to);  // by vertex no more
    // f(ends) with the run's array of ends, whichever its width.
    template <class F> decltype(auto) with_ends(F&& f) const {
      return wide ? f(static_cast<const line_ends*>(wide.get()))
                  : f(static_cast<const narrow_ends*>(narrow.get()));
    }
  };

  const run* run_holding(item_handle first, std::size_t count) const;
  template <class Line>
  void walk(const stretch& s, const pixel_rect& area, Line& line, std::size_t part,
            std::size_t parts) const;
  template <class Ends, class Line>
  void walk(const run& r, const Ends* ends, const stretch& s, const pixel_rect& area,
            const Line& each_line, std::size_t part, std::size_t parts) const;
  template <class Line>
  void walk_by_vertex(const run& r, const stretch& s, const pixel_rect& area, const Line& each_line,
                      std::size_t part, std::size_t parts) const;
  run& run_of(item_handle first);  // fails when no run holds it

  std::vector<run> runs_;
  std::vector<run_id> free_runs_;
  std::map<item_handle, run_id> by_first_;  // each run by its first handle
};

// Whether (x, y) is within a pointer's reach of the segment.
bool near_segment(int x, int y, int x1, int y1, int x2, int y2);

// A stretch of a run handed to a painter as a whole.
class line_pool::shown_run {
 public:
  shown_run(const line_pool& pool, const stretch& s, const pixel_rect& area)
      : pool_(pool), stretch_(s), area_(area) {}
  std::size_t size() const { return stretch_.to - stretch_.from; }
  // line(x1, y1, x2, y2) for the shown lines of the part-th of `parts` equal stretches. Parts
  // may be walked at once on different threads; each part's walk touches only its own stretch.
  template <class Line> void walk(std::size_t part, std::size_t parts, Line&& line) const {
    pool_.walk(stretch_, area_, line, part, parts);
  }
  // The same over another area: lines wholly outside it may be left out.
  template <class Line>
  void walk(const pixel_rect& area, std::size_t part, std::size_t parts, Line&& line) const {
    pool_.walk(stretch_, area, line, part, parts);
  }

 private:
  const line_pool& pool_;
  const stretch stretch_;
  const pixel_rect& area_;
};

#include "graphic_05/canvas/line_pool_walks.h"  // the walks' templates

// The retained canvas: rectangles, corner-anchored texts and lines, stacked in creation order,
// each normal, disabled or hidden, with per-item pointer handlers and a grab from press to
// release. Lines made in one go form a run, kept by the line pool (line_pool.h): the canvas
// stacks each run as one or more stretches among its other items and asks the pool to draw,
// hit-test and change their lines. Pool lines answer pointer events as any other item.
// A window toolkit paints it and forwards pointer and key events; the core needs no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphic_05/canvas/canvas_types.h"
#include "graphic_05/canvas/line_pool.h"
#include "graphic_05/support/worker_pool.h"

class cl_world;

class canvas_model {
 public:
  canvas_model(int width = 640, int height = 640);
  canvas_model(const canvas_model&) = delete;
  canvas_model& operator=(const canvas_model&) = delete;
  ~canvas_model();

  cl_world* world = nullptr;  // back-reference set by the world's add_canvas
  // The threads a painter may share its work among, set by the world's add_canvas; none: one.
  std::shared_ptr<worker_pool> workers;

  // The nominal size read by the cameras.
  int width() const { return width_; }
  int height() const { return height_; }
  void set_size(int width, int height);

  item_handle create_rectangle(int x1, int y1, int x2, int y2, const std::string& fill);
  item_handle create_text(int x, int y, text_anchor anchor, const std::string& text);
  item_handle create_line(int x1, int y1, int x2, int y2, item_state state);
  // `count` hidden coloured lines at (0, 0), stacked directly above `below` in one go.
  std::vector<item_handle> create_lines_above(item_handle below, std::size_t count,
                                              const std::string& colour);
  // A run of `count` lines from (0, 0) to (0, 0) in `state`, stacked above every item in the
  // order of their handles, each with `handlers` (in pointer_event_kind order): what as many
  // create_line and attach calls would make, built in one go. A line_batch rewrites them fast.
  line_range create_lines(std::size_t count, item_state state,
                          const std::array<handler_id, 6>& handlers);
  // A run of `count` lines as create_lines makes it, in the place of the run `old` among the
  // items, which goes; a gesture pressed on line k of the old run goes on with line k of the
  // new one (or its last). An `old` stacked in several stretches goes, and the new run is
  // stacked above every item.
  line_range remake_lines(line_range old, std::size_t count, item_state state,
                          const std::array<handler_id, 6>& handlers);
  void delete_item(item_handle item);
  void delete_lines(line_range lines);  // those still there; a whole run goes in one step

  void move(item_handle item, int x1, int y1, int x2, int y2);  // rectangles and lines
  void move_to(item_handle item, int x, int y);                 // texts
  void set_state(item_handle item, item_state state);
  void set_fill(item_handle item, const std::string& fill);
  void set_text(item_handle item, const std::string& text);

  // Pointer handlers: register once, then attach by id; attaching again replaces.
  handler_id register_handler(pointer_handler handler);
  void attach(item_handle item, pointer_event_kind kind, handler_id handler);
  void set_canvas_left_press(std::function<void(const pointer_event&)> handler);

  // Delivery: a press goes to the topmost item under the pointer that is normal, whether or
  // not it has a handler; every later event of that button, release included, goes there too.
  void press(mouse_button button, int x, int y);
  void drag(int x, int y);
  void release(mouse_button button, int x, int y);
  std::optional<item_handle> item_at(int x, int y) const;

  // Keys: bound by key name ("Up", "Shift-Up") or by the character typed ("r", "R").
  void bind_key(const std::string& key_name, std::function<void()> handler);
  void bind_char(const std::string& character, std::function<void()> handler);
  bool deliver_key(const std::string& key_name, const std::string& character);

  // Focus and flush are carried out by the toolkit through these hooks.
  std::function<void()> focus_hook;
  std::function<void(const pixel_rect& changed)> flush_hook;
  void focus_set();
  void flush();  // paints what changed since the last flush, synchronously
  std::uint64_t flush_count() const { return flush_count_; }

  // Read access for painting and tests, in stacking order (bottom first).
  struct item_view {
    item_handle handle;
    item_kind kind;
    item_state state;
    int x1, y1, x2, y2;
    text_anchor anchor;
    const std::string* fill;  // rectangles and coloured lines
    const std::string* text;  // texts
  };
  std::size_t item_count() const { return live_count_; }
  bool exists(item_handle item) const;
  item_view view(item_handle item) const;
  template <class F> void for_each_item(F&& f) const;  // f(const item_view&) bottom to top
  // The items a painter shows, bottom to top: line(x1, y1, x2, y2) for a line that is not
  // hidden, other(const item_view&) for any other item that is not hidden. Lines wholly
  // outside `area` may be left out: stretches of a run unchanged since an earlier walk, and
  // whose lines all lie elsewhere, are skipped.
  template <class Line, class Other>
  void for_each_shown(const pixel_rect& area, Line&& line, Other&& other) const;
  // The same walk with the lines of a run handed over as a whole: run(const shown_run&) in
  // their place, which may walk the run in parts on different threads at once. A run's lines
  // are all black, so the order among them does not show.
  using shown_run = line_pool::shown_run;
  template <class Run, class Line, class Other>
  void for_each_shown(const pixel_rect& area, Run&& run, Line&& line, Other&& other) const;
  handler_id handler_of(item_handle item, pointer_event_kind kind) const;
  // Whether any of the lines that are still there is in `state`; the lines of one run are read
  // straight from its state bytes.
  bool any_line_in_state(line_range lines, item_state state) const;

  // Text extents come from the toolkit's font; the default is a rough fixed-width guess.
  std::function<std::pair<int, int>(const std::string&)> text_extent;

  pixel_rect take_dirty();  // the area changed since the last call, then cleared
  std::size_t bytes_per_item_estimate() const;
  // What each line of a run from create_lines takes at most: its ends and its state byte.
  static constexpr std::size_t bytes_per_run_line = line_pool::bytes_per_line;

  // For a line_batch: lines [first, first + count) of one run from create_lines, to rewrite
  // in place (fails when no run holds them all), and the area it changed, for the next flush.
  line_pool::writable_lines open_lines(item_handle first, std::size_t count) {
    return pool_.open(first, count);
  }
  void repaint(const pixel_rect& area) { dirty_.unite(area); }
  // The run holding `lines` keeps 32-bit ends from now on, after a batch over them threw
  // line_pool::too_wide. Not while a batch over the run is being written.
  void widen_lines(line_range lines) {
    if (!lines.empty()) pool_.widen(lines.first);
  }
  // Lines of the run holding `lines` drawn by vertex (line_pool::draw_by_vertex), or no more;
  // the vertex pixels a rendering rewrites once its batches are gone; and lines that keep
  // ends of their own from now on.
  void draw_lines_by_vertex(line_range lines, const std::vector<edge_span>& spans,
                            const std::vector<std::shared_ptr<const void>>& keep,
                            std::size_t vertex_count) {
    if (!lines.empty()) pool_.draw_by_vertex(lines.first, spans, keep, vertex_count);
  }
  void stop_drawing_lines_by_vertex(line_range lines) {
    if (!lines.empty()) pool_.stop_drawing_by_vertex(lines.first);
  }
  std::span<vertex_pixel16> line_vertex_pixels(line_range lines) {
    return lines.empty() ? std::span<vertex_pixel16>{} : pool_.vertex_pixels(lines.first);
  }
  // While `lines`, a whole run, are concealed, each reads as hidden and is neither drawn nor
  // hit, keeping the state and ends its batches give it for when they are shown again. Lines
  // that are no longer a run (deleted) are left as they are.
  void conceal_lines(line_range lines, bool concealed);
  void keep_line_ends(item_handle first, std::size_t count) {
    if (count > 0) pool_.keep_ends(first, count);
  }

 private:
  static constexpr item_handle dead = ~0u;  // the handle of a deleted item's slot
  // An item's kind, or a stretch of a pool run: the lines [from, to) of run `run`.
  enum class slot_kind : std::uint8_t { rectangle, text, line, coloured_line, run_stretch };
  struct slot {  // one item, or a stretch of a run, stacked by position in `slots_`
    std::int32_t x1, y1, x2, y2;
    std::uint32_t extra;    // index into extras_ for rectangles, texts and coloured lines
    item_handle handle;     // `dead` once the item is deleted
    std::uint16_t binding;  // index into bindings_; 0 = no handlers
    slot_kind kind;
    item_state state;
    bool alive() const { return handle != dead; }
    bool is_stretch() const { return kind == slot_kind::run_stretch; }
    // A stretch keeps its run in `extra` and its lines in x1 and x2.
    line_pool::stretch stretch() const {
      return {extra, static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(x2)};
    }
    static slot of_stretch(const line_pool::stretch& s, item_handle first) {
      return {static_cast<std::int32_t>(s.from),
              0,
              static_cast<std::int32_t>(s.to),
              0,
              s.run,
              first,
              0,
              slot_kind::run_stretch,
              item_state::normal};
    }
  };
  struct extra_data {
    std::string fill;
    std::string text;
    text_anchor anchor = text_anchor::top_left;
  };
  using binding = std::array<handler_id, 6>;
  static_assert(static_cast<int>(slot_kind::coloured_line) ==
                static_cast<int>(item_kind::coloured_line));
  struct place {  // where an item lives: a slot, or a line of a run
    slot* single = nullptr;
    std::optional<line_pool::line_ref> line;
  };

  item_view view_of(const slot& s) const;
  item_view view_of(line_pool::line_ref l) const;
  place find(item_handle item) const;      // no member set when there is no such item
  place place_of(item_handle item) const;  // fails when there is no such item
  item_handle take_handles(std::uint64_t count);
  void give_back_handles(item_handle first, std::uint64_t count);
  item_handle push(slot s);
  void compact_if_sparse();
  void compact();
  void forget_run(line_pool::run_id run);
  void touch(const slot& s);  // adds the item's drawn area to what the next flush repaints
  void touch(line_pool::line_ref l) { dirty_.unite(pool_.area(l)); }
  std::size_t slot_position_of(item_handle item);  // splits a run's stretch after `item`
  std::uint32_t new_extra(extra_data data);
  pixel_rect bounds(const slot& s) const;
  bool hit(const slot& s, int x, int y) const;
  void call(item_handle item, pointer_event_kind kind, const pointer_event& e);
  std::uint32_t bind_transition(std::uint32_t from, pointer_event_kind kind, handler_id h);
  std::uint16_t binding_of(const binding& handlers);

  int width_, height_;
  std::vector<slot> slots_;
  std::size_t live_slots_ = 0;
  std::map<item_handle, std::uint32_t> singles_;       // each single item's slot position
  std::map<item_handle, std::uint64_t> free_handles_;  // free ranges [first, end)
  std::uint64_t next_handle_ = 0;                      // every handle from here on is free
  line_pool pool_;
  std::vector<extra_data> extras_;
  std::vector<std::uint32_t> free_extras_;
  std::size_t live_count_ = 0;
  std::vector<binding> bindings_;
  std::deque<pointer_handler> handlers_;  // stable while a handler registers another
  struct transition_memo {
    std::uint32_t from = ~0u, to = 0;
    handler_id handler = 0;
  };
  std::array<transition_memo, 6> memo_{};
  std::function<void(const pointer_event&)> canvas_left_press_;
  std::unordered_map<std::string, std::function<void()>> key_bindings_;
  std::unordered_map<std::string, std::function<void()>> char_bindings_;
  struct grab_state {
    mouse_button button;
    item_handle item;
    bool item_alive;
    bool other_button_down = false;
  };
  std::optional<grab_state> grab_;
  pixel_rect dirty_;
  std::uint64_t flush_count_ = 0;
};

template <class F> void canvas_model::for_each_item(F&& f) const {
  for (const slot& s : slots_) {
    if (!s.alive()) continue;
    if (!s.is_stretch()) {
      f(view_of(s));
      continue;
    }
    pool_.for_each_line(s.stretch(),
                        [&](item_handle h, item_state state, const line_pool::line_ends& e) {
                          f(item_view{h, item_kind::line, state, e.x1, e.y1, e.x2, e.y2,
                                      text_anchor::top_left, nullptr, nullptr});
                        });
  }
}

template <class Line, class Other>
void canvas_model::for_each_shown(const pixel_rect& area, Line&& line, Other&& other) const {
  for_each_shown(
      area, [&](const shown_run& run) { run.walk(0, 1, line); }, line, other);
}

template <class Run, class Line, class Other>
void canvas_model::for_each_shown(const pixel_rect& area, Run&& run, Line&& line,
                                  Other&& other) const {
  for (const slot& s : slots_) {
    if (!s.alive()) continue;
    if (s.is_stretch()) {
      run(shown_run(pool_, s.stretch(), area));
      continue;
    }
    if (s.state == item_state::hidden) continue;
    if (s.kind == slot_kind::line)
      line(s.x1, s.y1, s.x2, s.y2);
    else
      other(view_of(s));
  }
}

// Inline, so that a walk over a million lines pays no call per line.
inline canvas_model::item_view canvas_model::view_of(const slot& s) const {
  const auto kind = static_cast<item_kind>(s.kind);
  if (s.kind == slot_kind::line)
    return {s.handle, kind,   s.state, s.x1, s.y1, s.x2, s.y2, text_anchor::top_left,
            nullptr,  nullptr};
  const extra_data& e = extras_[s.extra];
  return {s.handle, kind, s.state, s.x1, s.y1, s.x2, s.y2, e.anchor, &e.fill, &e.text};
}

inline canvas_model::item_view canvas_model::view_of(line_pool::line_ref l) const {
  const line_pool::line_ends e = pool_.ends(l);
  return {pool_.handle(l),       item_kind::line, pool_.state(l), e.x1, e.y1, e.x2, e.y2,
          text_anchor::top_left, nullptr,         nullptr};
}

// The retained canvas: rectangles, corner-anchored texts and lines, stacked in creation order,
// each normal, disabled or hidden, with per-item pointer handlers and a grab from press to
// release. Items live in flat arrays, so moving a line or changing its state allocates nothing.
// A window toolkit paints it and forwards pointer and key events; the core needs no window.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class cl_world;

using item_handle = std::uint32_t;

// A coloured line is drawn in a colour of its own; plain lines are drawn in black.
enum class item_kind : std::uint8_t { rectangle, text, line, coloured_line };
enum class item_state : std::uint8_t { normal, disabled, hidden };
enum class text_anchor : std::uint8_t { top_left, top_right };
enum class pointer_event_kind : std::uint8_t {
  left_press, left_release, left_drag, right_press, right_release, right_drag
};
enum class mouse_button : std::uint8_t { left, right };

struct pointer_event {
  int x = 0, y = 0;
};

using pointer_handler = std::function<void(const pointer_event&)>;
using handler_id = std::uint32_t;  // 0 means "no handler"

struct pixel_rect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
  void unite(const pixel_rect& r);
};

class canvas_model {
 public:
  canvas_model(int width = 640, int height = 640);

  cl_world* world = nullptr;  // back-reference set by the world's add_canvas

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
  // `count` lines from (0, 0) to (0, 0) in `state`, stacked above every item in the order of
  // their handles, appended to `handles`, each with `handlers` (in pointer_event_kind order):
  // what as many create_line and attach calls would make, built in one go.
  void create_lines(std::size_t count, item_state state,
                    const std::array<handler_id, 6>& handlers, std::vector<item_handle>& handles);
  void delete_item(item_handle item);

  void move(item_handle item, int x1, int y1, int x2, int y2);  // rectangles and lines
  void move_to(item_handle item, int x, int y);                  // texts
  void set_state(item_handle item, item_state state);
  // The edge walk's fast path for a line: move then set_state(normal), or set_state(hidden).
  void show_line(item_handle line, int x1, int y1, int x2, int y2);
  void hide_line(item_handle line);
  // The same for many lines in a row: the changed area stays with the batch, where it can live
  // in registers, and joins the canvas's when the batch goes.
  class line_batch;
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
  // outside `area` may be left out: runs of slots unchanged since an earlier walk, and whose
  // lines all lie elsewhere, are skipped.
  template <class Line, class Other>
  void for_each_shown(const pixel_rect& area, Line&& line, Other&& other) const;
  void reserve(std::size_t more_items);
  void reserve_room(std::size_t items);  // room for this many items in all, without compacting
  handler_id handler_of(item_handle item, pointer_event_kind kind) const;

  // Text extents come from the toolkit's font; the default is a rough fixed-width guess.
  std::function<std::pair<int, int>(const std::string&)> text_extent;

  pixel_rect take_dirty();  // the area changed since the last call, then cleared
  const pixel_rect& dirty() const { return dirty_; }
  std::size_t bytes_per_item_estimate() const;

 private:
  static constexpr item_handle dead = ~0u;  // the handle of a deleted item's slot
  struct slot {  // one item, stacked by position in `slots_`; 28 bytes, a line's whole cost
    std::int32_t x1, y1, x2, y2;
    std::uint32_t extra;    // index into extras_ for every kind but plain lines
    item_handle handle;     // `dead` once the item is deleted
    std::uint16_t binding;  // index into bindings_; 0 = no handlers
    item_kind kind;
    item_state state;
    bool alive() const { return handle != dead; }
  };
  static_assert(sizeof(slot) == 28);
  struct extra_data {
    std::string fill;
    std::string text;
    text_anchor anchor = text_anchor::top_left;
  };
  using binding = std::array<handler_id, 6>;
  static constexpr std::uint32_t no_slot = ~0u;  // slot_index_ of a deleted handle

  item_view view_of(const slot& s) const;
  slot& slot_of(item_handle item);
  const slot& slot_of(item_handle item) const;
  item_handle new_handle();
  item_handle push(slot s);
  void compact();
  void touch(const slot& s);  // adds the item's drawn area to what the next flush repaints
  void mark_changed(std::size_t position) const {  // the slot's chunk must be walked again
    if (position / chunk_size < chunks_.size()) chunks_[position / chunk_size].known = false;
  }
  std::uint32_t new_extra(extra_data data);
  pixel_rect bounds(const slot& s) const;
  bool hit(const slot& s, int x, int y) const;
  void call(item_handle item, pointer_event_kind kind, const pointer_event& e);
  std::uint32_t bind_transition(std::uint32_t from, pointer_event_kind kind, handler_id h);
  std::uint16_t binding_of(const binding& handlers);

  int width_, height_;
  std::vector<slot> slots_;
  std::vector<std::uint32_t> slot_index_;  // handle -> position in slots_
  std::vector<item_handle> free_handles_;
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
  // What the last painter's walk learnt of each run of chunk_size slots: the box of its shown
  // lines, and whether it holds a shown item of another kind. Any change to a slot forgets it.
  static constexpr std::size_t chunk_size = 4096;
  struct chunk {
    pixel_rect lines;
    bool others = false;
    bool known = false;
  };
  mutable std::vector<chunk> chunks_;
};

template <class F> void canvas_model::for_each_item(F&& f) const {
  for (const slot& s : slots_)
    if (s.alive()) f(view_of(s));
}

template <class Line, class Other>
void canvas_model::for_each_shown(const pixel_rect& area, Line&& line, Other&& other) const {
  chunks_.resize((slots_.size() + chunk_size - 1) / chunk_size);
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    chunk& known = chunks_[c];
    const pixel_rect& box = known.lines;
    if (known.known && !known.others &&
        (box.empty() || box.right < area.left || box.left > area.right ||
         box.bottom < area.top || box.top > area.bottom))
      continue;
    const slot* const first = slots_.data() + c * chunk_size;
    const slot* const end = first + std::min(chunk_size, slots_.size() - c * chunk_size);
    if (known.known) {  // nothing changed since the box was taken
      for (const slot* s = first; s != end; ++s) {
        if (!s->alive() || s->state == item_state::hidden) continue;
        if (s->kind == item_kind::line) line(s->x1, s->y1, s->x2, s->y2);
        else other(view_of(*s));
      }
      continue;
    }
    int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
    bool others = false;
    for (const slot* s = first; s != end; ++s) {
      if (!s->alive() || s->state == item_state::hidden) continue;
      if (s->kind != item_kind::line) {
        others = true;
        other(view_of(*s));
        continue;
      }
      low_x = std::min({low_x, s->x1, s->x2}), high_x = std::max({high_x, s->x1, s->x2});
      low_y = std::min({low_y, s->y1, s->y2}), high_y = std::max({high_y, s->y1, s->y2});
      line(s->x1, s->y1, s->x2, s->y2);
    }
    known = {{low_x, low_y, high_x, high_y}, others, true};
  }
}

// Inline, so that a walk over a million lines pays no call per line.
inline canvas_model::item_view canvas_model::view_of(const slot& s) const {
  if (s.kind == item_kind::line)
    return {s.handle, s.kind, s.state, s.x1, s.y1, s.x2, s.y2, text_anchor::top_left, nullptr,
            nullptr};
  const extra_data& e = extras_[s.extra];
  return {s.handle, s.kind, s.state, s.x1, s.y1, s.x2, s.y2, e.anchor, &e.fill, &e.text};
}

// It keeps the item arrays' addresses to itself: nothing is created or deleted while it lives,
// and a line's state, stored as a byte, would otherwise make the compiler reload them.
class canvas_model::line_batch {
 public:
  explicit line_batch(canvas_model& canvas)
      : canvas_(canvas), slots_(canvas.slots_.data()), slot_index_(canvas.slot_index_.data()),
        handle_count_(canvas.slot_index_.size()) {}
  // A batch that rewrites a run of lines (a camera's pool, rendered again). Slots keep creation
  // order through compaction, so the k-th line of a run created in one go is usually k slots
  // after the first; the slot's own handle confirms that, and any other line takes the handle
  // table. `extent` holds the area the run's lines were drawn in,
  // as the previous batch over the run left it: that area joins what the next flush repaints
  // instead of every line's old place, and the batch leaves in it the area the lines cover
  // afterwards, once `rewritten` says that every line of the run was shown or hidden. So a
  // run's lines must change only through batches over that run.
  line_batch(canvas_model& canvas, const item_handle* run, std::size_t run_size,
             pixel_rect& extent)
      : line_batch(canvas) {
    run_ = run;
    extent_ = &extent;
    if (run_size == 0 || !(run_first_ = line_slot(run[0]))) return;
    run_reach_ = std::min(run_size, static_cast<std::size_t>(
                                        canvas.slots_.data() + canvas.slots_.size() - run_first_));
    // The painter forgets the run's slots once here rather than one line at a time.
    const std::size_t first = static_cast<std::size_t>(run_first_ - slots_);
    for (std::size_t p = first; p < first + run_reach_; p += chunk_size) canvas.mark_changed(p);
    if (run_reach_ > 0) canvas.mark_changed(first + run_reach_ - 1);
  }
  line_batch(const line_batch&) = delete;
  line_batch& operator=(const line_batch&) = delete;
  ~line_batch() {
    pixel_rect changed;
    changed.left = std::min(low_[0], low_[2]), changed.top = std::min(low_[1], low_[3]);
    changed.right = std::max(high_[0], high_[2]), changed.bottom = std::max(high_[1], high_[3]);
    if (extent_) {  // the lines left unvisited, if any, still lie in the old extent
      const pixel_rect before = *extent_;
      if (rewritten_) *extent_ = changed;
      else extent_->unite(changed);
      changed.unite(before);
    }
    canvas_.dirty_.unite(changed);
  }

  void show(item_handle line, int x1, int y1, int x2, int y2) {
    show(line_slot(line), line, x1, y1, x2, y2);
  }
  void hide(item_handle line) { hide(line_slot(line), line); }
  // The k-th line of the run given at construction.
  void show_nth(std::size_t k, int x1, int y1, int x2, int y2) {
    show(nth_slot(k), run_[k], x1, y1, x2, y2);
  }
  void hide_nth(std::size_t k) { hide(nth_slot(k), run_[k]); }
  void rewritten() { rewritten_ = true; }
  // Whether the k-th line of the run is a live line k slots after the first: then showing or
  // hiding it writes its own slot and this batch, and nothing of the canvas's.
  bool nth_in_place(std::size_t k) const {
    return k < run_reach_ && run_first_[k].handle == run_[k] &&
           run_first_[k].kind == item_kind::line;
  }

 private:
  void show(slot* s, item_handle line, int x1, int y1, int x2, int y2) {
    if (!s) {  // not a live line: the general path, with its failures
      canvas_.move(line, x1, y1, x2, y2);
      canvas_.set_state(line, item_state::normal);
      if (extent_) add(four_ints{x1, y1, x2, y2});
      return;
    }
    if (!extent_ && s->state != item_state::hidden) add(ends_of(*s));
    mark_changed(s);
    s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
    s->state = item_state::normal;
    add(ends_of(*s));
  }

  void hide(slot* s, item_handle line) {
    if (!s) return canvas_.set_state(line, item_state::hidden);
    if (s->state == item_state::hidden) return;
    if (!extent_) add(ends_of(*s));
    mark_changed(s);
    s->state = item_state::hidden;
  }

  // (x1, y1, x2, y2) as one vector, so that a line's box joins the area in a few instructions.
  using four_ints = std::int32_t __attribute__((vector_size(16)));

  slot* line_slot(item_handle item) const {  // null unless a live line
    if (item >= handle_count_ || slot_index_[item] == no_slot) return nullptr;
    slot* s = slots_ + slot_index_[item];
    return s->kind == item_kind::line ? s : nullptr;
  }

  void mark_changed(const slot* s) const {  // slots of the run were marked at construction
    if (s < run_first_ || s >= run_first_ + run_reach_) canvas_.mark_changed(s - slots_);
  }

  slot* nth_slot(std::size_t k) const {  // null unless run_[k] is a live line
    if (k < run_reach_) {
      slot* s = run_first_ + k;
      if (s->handle == run_[k] && s->kind == item_kind::line) return s;
    }
    return line_slot(run_[k]);
  }

  static four_ints ends_of(const slot& s) {
    static_assert(offsetof(slot, y2) == offsetof(slot, x1) + 3 * sizeof(std::int32_t));
    four_ints ends;
    std::memcpy(&ends, &s.x1, sizeof ends);
    return ends;
  }

  // The lowest and highest x and y of every end seen, kept apart for the first and second end.
  void add(four_ints ends) {
    const four_ints lower = ends < low_, higher = ends > high_;
    low_ = (ends & lower) | (low_ & ~lower);
    high_ = (ends & higher) | (high_ & ~higher);
  }

  canvas_model& canvas_;
  slot* const slots_;
  const std::uint32_t* const slot_index_;
  const std::size_t handle_count_;
  const item_handle* run_ = nullptr;
  slot* run_first_ = nullptr;  // the slot of run_[0] when it is a live line
  std::size_t run_reach_ = 0;  // how many of the run's positions lie inside the slot array
  bool rewritten_ = false;
  pixel_rect* extent_ = nullptr;  // null: each changed line adds its old place itself
  four_ints low_ = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};  // empty until the first line
  four_ints high_ = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
};

inline void canvas_model::show_line(item_handle line, int x1, int y1, int x2, int y2) {
  line_batch(*this).show(line, x1, y1, x2, y2);
}

inline void canvas_model::hide_line(item_handle line) { line_batch(*this).hide(line); }

// The retained canvas: rectangles, corner-anchored texts and lines, stacked in creation order,
// each normal, disabled or hidden, with per-item pointer handlers and a grab from press to
// release. Lines made in one go form a run: consecutive handles, 16 bytes of ends and a state
// byte per line, the rest shared. Moving a line or changing its state allocates nothing.
// A window toolkit paints it and forwards pointer and key events; the core needs no window.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <iterator>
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

// The handles [first, first + count) of lines made in one go.
struct line_range {
  item_handle first = 0;
  std::uint32_t count = 0;
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  item_handle operator[](std::size_t k) const { return first + static_cast<item_handle>(k); }
  // The handles in order. (Not a standard iota view: some compilers reject it with this
  // standard library.)
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = item_handle;
    using difference_type = std::ptrdiff_t;
    using pointer = const item_handle*;
    using reference = item_handle;
    explicit iterator(item_handle at = 0) : at_(at) {}
    item_handle operator*() const { return at_; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      const iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    item_handle at_;
  };
  iterator begin() const { return iterator(first); }
  iterator end() const { return iterator(first + count); }
  bool operator==(const line_range&) const = default;
};

struct pixel_rect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
  void unite(const pixel_rect& r);
};

class canvas_model {
 public:
  canvas_model(int width = 640, int height = 640);
  canvas_model(const canvas_model&) = delete;
  canvas_model& operator=(const canvas_model&) = delete;
  ~canvas_model();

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
  // A run of `count` lines from (0, 0) to (0, 0) in `state`, stacked above every item in the
  // order of their handles, each with `handlers` (in pointer_event_kind order): what as many
  // create_line and attach calls would make, built in one go. A line_batch rewrites them fast.
  line_range create_lines(std::size_t count, item_state state,
                          const std::array<handler_id, 6>& handlers);
  void delete_item(item_handle item);
  void delete_lines(line_range lines);  // those still there; a whole run goes in one step

  void move(item_handle item, int x1, int y1, int x2, int y2);  // rectangles and lines
  void move_to(item_handle item, int x, int y);                  // texts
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
  class shown_run;
  template <class Run, class Line, class Other>
  void for_each_shown(const pixel_rect& area, Run&& run, Line&& line, Other&& other) const;
  handler_id handler_of(item_handle item, pointer_event_kind kind) const;
  // Whether any of the lines that are still there is in `state`; the lines of one run are read
  // straight from its state bytes.
  bool any_line_in_state(line_range lines, item_state state) const;

  // Text extents come from the toolkit's font; the default is a rough fixed-width guess.
  std::function<std::pair<int, int>(const std::string&)> text_extent;

  pixel_rect take_dirty();  // the area changed since the last call, then cleared
  const pixel_rect& dirty() const { return dirty_; }
  std::size_t bytes_per_item_estimate() const;
  // What each line of a run from create_lines takes: its ends and its state byte.
  static constexpr std::size_t bytes_per_run_line = 17;

 private:
  friend class line_batch;
  static constexpr item_handle dead = ~0u;  // the handle of a deleted item's slot
  // A slot of this kind stands for the lines [x1, x2) of the run numbered `extra`.
  static constexpr item_kind run_lines = static_cast<item_kind>(0xff);
  struct slot {  // one item, or a stretch of a run, stacked by position in `slots_`
    std::int32_t x1, y1, x2, y2;
    std::uint32_t extra;    // index into extras_ for rectangles, texts and coloured lines
    item_handle handle;     // `dead` once the item is deleted
    std::uint16_t binding;  // index into bindings_; 0 = no handlers
    item_kind kind;
    item_state state;
    bool alive() const { return handle != dead; }
  };
  struct extra_data {
    std::string fill;
    std::string text;
    text_anchor anchor = text_anchor::top_left;
  };
  using binding = std::array<handler_id, 6>;

  struct line_ends {
    std::int32_t x1, y1, x2, y2;
  };
  static_assert(sizeof(line_ends) == 16);
  // A run line's state byte: an item_state, or `gone` once the line is deleted. A type of its
  // own rather than a plain byte, which may alias anything: storing one would make the
  // compiler reload every pointer and count of an edge walk after each line.
  enum class line_state : std::uint8_t { normal, disabled, hidden, gone };
  static_assert(static_cast<int>(line_state::hidden) == static_cast<int>(item_state::hidden));
  static_assert(bytes_per_run_line == sizeof(line_ends) + sizeof(line_state));
  static constexpr line_state hidden_state = line_state::hidden;
  static constexpr line_state gone = line_state::gone;
  // What the last painter's walk learnt of each stretch of chunk_size lines of a run: the box
  // of its shown lines. Any change to a line of the stretch forgets it.
  static constexpr std::size_t chunk_size = 4096;
  struct chunk {
    pixel_rect lines;
    bool known = false;
  };
  struct free_deleter {
    void operator()(void* p) const { std::free(p); }
  };
  struct run {  // lines made in one go; handle first + k is line k
    item_handle first = 0;
    std::uint32_t count = 0, live = 0;
    std::uint16_t binding = 0;
    bool split = false;  // stacked as more than one slot: the painter keeps no chunk boxes
    std::unique_ptr<line_ends[], free_deleter> ends;
    std::unique_ptr<line_state[], free_deleter> states;
    std::map<std::uint32_t, std::uint16_t> own_bindings;  // lines attached to other handlers
    mutable std::vector<chunk> chunks;
    std::uint16_t binding_of_line(std::uint32_t k) const {
      const auto own = own_bindings.find(k);
      return own == own_bindings.end() ? binding : own->second;
    }
  };
  struct owner {  // what a range of handles belongs to
    std::uint32_t count;
    std::uint32_t index;  // a single item's slot position, or a run's index in runs_
    bool is_run;
  };
  struct place {  // where an item lives: a slot, or line k of a run
    slot* single = nullptr;
    run* lines = nullptr;
    std::uint32_t k = 0;
  };

  item_view view_of(const slot& s) const;
  item_view view_of(const run& r, std::uint32_t k) const;
  place find(item_handle item) const;  // null members when there is no such item
  place place_of(item_handle item) const;  // fails when there is no such item
  item_handle take_handles(std::uint64_t count);
  void give_back_handles(item_handle first, std::uint64_t count);
  item_handle push(slot s);
  void compact();
  void forget_run(std::uint32_t index);
  void touch(const slot& s);  // adds the item's drawn area to what the next flush repaints
  void touch(const run& r, std::uint32_t k);
  std::size_t slot_position_of(item_handle item);  // splits a run's stretch after `item`
  run* run_holding(item_handle first, std::size_t count);  // null unless one run holds all
  std::uint32_t new_extra(extra_data data);
  pixel_rect bounds(const slot& s) const;
  bool hit(const slot& s, int x, int y) const;
  void call(item_handle item, pointer_event_kind kind, const pointer_event& e);
  std::uint32_t bind_transition(std::uint32_t from, pointer_event_kind kind, handler_id h);
  std::uint16_t binding_of(const binding& handlers);
  // The part-th of `parts` equal stretches of the run's lines in slot `s`.
  template <class Line>
  void walk_run(const slot& s, const pixel_rect& area, Line& line, std::size_t part = 0,
                std::size_t parts = 1) const;

  int width_, height_;
  std::vector<slot> slots_;
  std::size_t live_slots_ = 0;
  std::map<item_handle, owner> owners_;                // by the first handle of each range
  std::map<item_handle, std::uint64_t> free_handles_;  // free ranges [first, end)
  std::uint64_t next_handle_ = 0;                      // every handle from here on is free
  std::vector<run> runs_;
  std::vector<std::uint32_t> free_runs_;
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
    if (s.kind != run_lines) {
      f(view_of(s));
      continue;
    }
    const run& r = runs_[s.extra];
    for (std::uint32_t k = static_cast<std::uint32_t>(s.x1); k < static_cast<std::uint32_t>(s.x2);
         ++k)
      if (r.states[k] != gone) f(view_of(r, k));
  }
}

class canvas_model::shown_run {
 public:
  shown_run(const canvas_model& canvas, const slot& s, const pixel_rect& area)
      : canvas_(canvas), slot_(s), area_(area) {}
  std::size_t size() const { return static_cast<std::size_t>(slot_.x2 - slot_.x1); }
  // line(x1, y1, x2, y2) for the shown lines of the part-th of `parts` equal stretches. Parts
  // may be walked at once on different threads; each part's walk touches only its own stretch.
  template <class Line> void walk(std::size_t part, std::size_t parts, Line&& line) const {
    canvas_.walk_run(slot_, area_, line, part, parts);
  }

 private:
  const canvas_model& canvas_;
  const slot& slot_;
  const pixel_rect& area_;
};

template <class Line, class Other>
void canvas_model::for_each_shown(const pixel_rect& area, Line&& line, Other&& other) const {
  for_each_shown(area, [&](const shown_run& run) { run.walk(0, 1, line); }, line, other);
}

template <class Run, class Line, class Other>
void canvas_model::for_each_shown(const pixel_rect& area, Run&& run, Line&& line,
                                  Other&& other) const {
  for (const slot& s : slots_) {
    if (!s.alive()) continue;
    if (s.kind == run_lines) {
      run(shown_run(*this, s, area));
      continue;
    }
    if (s.state == item_state::hidden) continue;
    if (s.kind == item_kind::line) line(s.x1, s.y1, s.x2, s.y2);
    else other(view_of(s));
  }
}

// Hidden and deleted lines both have a state byte of hidden_state or more.
template <class Line>
void canvas_model::walk_run(const slot& s, const pixel_rect& area, Line& line, std::size_t part,
                            std::size_t parts) const {
  const run& r = runs_[s.extra];
  const line_ends* const ends = r.ends.get();
  const line_state* const states = r.states.get();
  const std::size_t begin = static_cast<std::size_t>(s.x1), end = static_cast<std::size_t>(s.x2);
  if (r.split) {
    const std::size_t from = begin + (end - begin) * part / parts;
    const std::size_t to = begin + (end - begin) * (part + 1) / parts;
    for (std::size_t k = from; k < to; ++k)
      if (states[k] < hidden_state) line(ends[k].x1, ends[k].y1, ends[k].x2, ends[k].y2);
    return;
  }
  const std::size_t chunks = r.chunks.size();
  for (std::size_t c = chunks * part / parts; c < chunks * (part + 1) / parts; ++c) {
    chunk& known = r.chunks[c];
    const pixel_rect& box = known.lines;
    if (known.known && (box.empty() || box.right < area.left || box.left > area.right ||
                        box.bottom < area.top || box.top > area.bottom))
      continue;
    const std::size_t first = c * chunk_size, stop = std::min(end, first + chunk_size);
    if (known.known) {  // nothing changed since the box was taken
      for (std::size_t k = first; k < stop; ++k)
        if (states[k] < hidden_state) line(ends[k].x1, ends[k].y1, ends[k].x2, ends[k].y2);
      continue;
    }
    int low_x = INT_MAX, low_y = INT_MAX, high_x = INT_MIN, high_y = INT_MIN;
    for (std::size_t k = first; k < stop; ++k) {
      if (states[k] >= hidden_state) continue;
      const line_ends& e = ends[k];
      low_x = std::min({low_x, e.x1, e.x2}), high_x = std::max({high_x, e.x1, e.x2});
      low_y = std::min({low_y, e.y1, e.y2}), high_y = std::max({high_y, e.y1, e.y2});
      line(e.x1, e.y1, e.x2, e.y2);
    }
    known = {{low_x, low_y, high_x, high_y}, true};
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

inline canvas_model::item_view canvas_model::view_of(const run& r, std::uint32_t k) const {
  const line_ends& e = r.ends[k];
  return {r.first + k, item_kind::line, static_cast<item_state>(r.states[k]), e.x1, e.y1, e.x2,
          e.y2, text_anchor::top_left, nullptr, nullptr};
}

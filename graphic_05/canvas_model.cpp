/*
 * Keeps a canvas's items as a stack of slots, finds them by handle, and turns pointer and key
 * input into handler calls. A single item has its own slot; lines made in bulk live in a run,
 * whose stretches take slots in the same stack. owners_ leads from a handle to a slot or run
 * index, so code that shifts slots_ must renew the slot indices. Visible changes go through touch,
 * which grows dirty_ until flush passes it to a hook. A press finds the topmost item and records a
 * grab, which directs drags and releases until that button is released.
 */
#include "graphic_05/canvas_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphic_05/failure.h"

namespace {

std::size_t kind_index(pointer_event_kind kind) { return static_cast<std::size_t>(kind); }

// Projects the point onto the line and clamps the foot to the segment. For (5, 3) against (0,
// 0)-(10, 0), t is 50 / 100 = 0.5 and the distance 3; beyond an end, the distance is to that end.
double distance_to_segment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  // A segment of zero length would divide by zero; t = 0 makes it the distance to its one point.
  double t = length2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

}  // namespace

// An empty rectangle adds nothing on either side: its coordinates must not enter the min and max,
// or they would stretch the result towards a place nothing covers.
void pixel_rect::unite(const pixel_rect& r) {
  if (r.empty()) return;
  if (empty()) {
    *this = r;
    return;
  }
  left = std::min(left, r.left);
  top = std::min(top, r.top);
  right = std::max(right, r.right);
  bottom = std::max(bottom, r.bottom);
}

// Entry 0 of both tables is reserved, so a new item's binding 0 leads to handler 0 and means that
// nothing is called. The default text size is 7 pixels a byte by 14, so "abc" measures 21 by 14
// until text_extent is replaced.
canvas_model::canvas_model(int width, int height) : width_(width), height_(height) {
  bindings_.push_back({});  // binding 0: no handlers
  handlers_.emplace_back();  // handler id 0: none
  text_extent = [](const std::string& text) {
    return std::pair<int, int>(7 * static_cast<int>(text.size()), 14);
  };
}

canvas_model::~canvas_model() = default;

void canvas_model::set_size(int width, int height) {
  width_ = width;
  height_ = height;
}

// A run's handles are consecutive: the lowest free range long enough, else fresh ones. A
// single item takes the highest free handle, so a handle just freed usually rests a while.
item_handle canvas_model::take_handles(std::uint64_t count) {
  // Free ranges are stored as first -> end, with end exclusive. From a last range 5 -> 8 this
  // hands out 7 and leaves 5 -> 7; a range of one handle is erased instead, since an empty range
  // must not stay in the map.
  if (count == 1 && !free_handles_.empty()) {
    const auto last = std::prev(free_handles_.end());
    const item_handle h = static_cast<item_handle>(last->second - 1);
    if (last->first == h) free_handles_.erase(last);
    else last->second = h;
    return h;
  }
  for (auto it = free_handles_.begin(); it != free_handles_.end(); ++it) {
    const auto [first, end] = *it;
    if (end - first < count) continue;
    free_handles_.erase(it);
    // The map is keyed by a range's start, so the unused tail goes back as a new entry.
    if (end - first > count) free_handles_.emplace(static_cast<item_handle>(first + count), end);
    return first;
  }
  // dead marks deleted slots and so can never be a handle. Comparing with the room left avoids a
  // sum that could overflow.
  if (count > std::uint64_t{dead} - next_handle_) throw failure("too many canvas items");
  const item_handle first = static_cast<item_handle>(next_handle_);
  next_handle_ += count;
  return first;
}

// Joins the range to free neighbours, so that a pool made again fits where the old one was.
void canvas_model::give_back_handles(item_handle first, std::uint64_t count) {
  std::uint64_t begin = first, end = first + count;
  // With 2 -> 4 and 7 -> 9 free, giving back 4, 5 and 6 first joins 7 -> 9 above, then 2 -> 4
  // below, and leaves the single range 2 -> 9.
  auto after = free_handles_.lower_bound(first);
  if (after != free_handles_.end() && after->first == end) {
    end = after->second;
    after = free_handles_.erase(after);
  }
  if (after != free_handles_.begin() && std::prev(after)->second == begin) {
    begin = std::prev(after)->first;
    free_handles_.erase(std::prev(after));
  }
  free_handles_.emplace(static_cast<item_handle>(begin), end);
}

// A single item on top of the stack.
item_handle canvas_model::push(slot s) {
  // Compacts once dead slots outnumber the live ones and 1024, so the cost is spread over many
  // deletions. It must come before the new slot's position is read from slots_.size(), which
  // compact changes.
  if (slots_.size() - live_slots_ > std::max<std::size_t>(live_slots_, 1024)) compact();
  s.handle = take_handles(1);
  owners_[s.handle] = {1, static_cast<std::uint32_t>(slots_.size()), false};
  slots_.push_back(s);
  ++live_slots_;
  ++live_count_;
  touch(slots_.back());
  return s.handle;
}

// Drops deleted slots, keeping the stacking order of the rest.
void canvas_model::compact() {
  // kept never passes i, so a slot is copied down only over one already read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive()) continue;
    slots_[kept] = slots_[i];
    // A stretch carries its run's first handle, whose owner index counts runs_, not slots_;
    // writing a slot position there would lead find to the wrong run.
    if (slots_[kept].kind != run_lines)
      owners_.at(slots_[kept].handle).index = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  slots_.resize(kept);
}

// Items hold an extra by its index, so entries never move and freed ones are reused.
std::uint32_t canvas_model::new_extra(extra_data data) {
  if (!free_extras_.empty()) {
    const std::uint32_t e = free_extras_.back();
    free_extras_.pop_back();
    extras_[e] = std::move(data);
    return e;
  }
  extras_.push_back(std::move(data));
  return static_cast<std::uint32_t>(extras_.size() - 1);
}

item_handle canvas_model::create_rectangle(int x1, int y1, int x2, int y2, const std::string& fill) {
  // The corners are kept as given, in any order; bounds sorts them.
  return push({x1, y1, x2, y2, new_extra({fill, {}, text_anchor::top_left}), 0, 0,
               item_kind::rectangle, item_state::normal});
}

item_handle canvas_model::create_text(int x, int y, text_anchor anchor, const std::string& text) {
  // Both corners are the anchor point; the real extent comes from bounds, which measures the text
  // each time.
  return push({x, y, x, y, new_extra({{}, text, anchor}), 0, 0, item_kind::text,
               item_state::normal});
}

item_handle canvas_model::create_line(int x1, int y1, int x2, int y2, item_state state) {
  // A plain line has no extra of its own, and its 0 is only a filler. That is why delete_item and
  // set_fill leave extras_ alone for this kind.
  return push({x1, y1, x2, y2, 0, 0, 0, item_kind::line, state});
}

// The slot position of `item`; when it is a run's line with more of that stretch above it,
// the stretch is split there, so that items can go in between.
std::size_t canvas_model::slot_position_of(item_handle item) {
  const place p = place_of(item);
  if (p.single) return static_cast<std::size_t>(p.single - slots_.data());
  const std::uint32_t index = static_cast<std::uint32_t>(p.lines - runs_.data());
  // A stretch keeps its half-open range of line numbers in x1 and x2 and its run's index in extra.
  // A line that is not deleted lies in one stretch, so the search below finds it.
  const auto in_stretch = [&](const slot& s) {
    return s.alive() && s.kind == run_lines && s.extra == index &&
           static_cast<std::uint32_t>(s.x1) <= p.k && p.k < static_cast<std::uint32_t>(s.x2);
  };
  const std::size_t at = static_cast<std::size_t>(
      std::find_if(slots_.begin(), slots_.end(), in_stretch) - slots_.begin());
  // The line is already the topmost of its stretch, so items can go in above it without a split.
  if (static_cast<std::uint32_t>(slots_[at].x2) == p.k + 1) return at;
  slot upper = slots_[at];
  upper.x1 = static_cast<std::int32_t>(p.k + 1);
  slots_[at].x2 = upper.x1;
  // Single items above now sit one place higher than owners_ records; the caller has to renumber
  // them, as create_lines_above does.
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at) + 1, upper);
  ++live_slots_;
  p.lines->split = true;
  return at;
}

// The new lines are single items, the first of them lowest. Their handles are taken one at a time
// and need not be consecutive, hence a list and not a range. They start hidden, so nothing has to
// be touched until they are shown.
std::vector<item_handle> canvas_model::create_lines_above(item_handle below, std::size_t count,
                                                          const std::string& colour) {
  const std::size_t at = slot_position_of(below) + 1;
  if (count >= std::size_t{dead}) throw failure("too many canvas items");
  std::vector<item_handle> lines(count);
  std::vector<slot> inserted(count);
  for (std::size_t k = 0; k < count; ++k) {
    lines[k] = take_handles(1);
    inserted[k] = slot{0, 0, 0, 0, new_extra({colour, {}, text_anchor::top_left}), lines[k], 0,
                       item_kind::coloured_line, item_state::hidden};
    // Index 0 is a placeholder: the renumbering below starts at the first new slot and sets the
    // real position.
    owners_[lines[k]] = {1, 0, false};
  }
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(),
                inserted.end());
  for (std::size_t i = at; i < slots_.size(); ++i)  // everything above moved up by `count`
    if (slots_[i].alive() && slots_[i].kind != run_lines)
      owners_.at(slots_[i].handle).index = static_cast<std::uint32_t>(i);
  live_slots_ += count;
  live_count_ += count;
  return lines;
}

// One allocation each for the ends and the states: the ends come zeroed from calloc, which
// for a large pool means fresh pages that cost nothing until a line is drawn.
line_range canvas_model::create_lines(std::size_t count, item_state state,
                                      const std::array<handler_id, 6>& handlers) {
  if (count == 0) return {};
  if (count >= std::size_t{dead}) throw failure("too many canvas items");
  run r;
  r.count = r.live = static_cast<std::uint32_t>(count);
  r.binding = binding_of(handlers);
  r.ends.reset(static_cast<line_ends*>(std::calloc(count, sizeof(line_ends))));
  r.states.reset(static_cast<line_state*>(std::malloc(count * sizeof(line_state))));
  // Checked before any handle is taken, so a failed allocation leaves the handle ranges as they
  // were.
  if (!r.ends || !r.states) throw std::bad_alloc();
  std::fill_n(r.states.get(), count, static_cast<line_state>(state));
  // Rounds up, so a last chunk that is only partly filled still has its entry.
  r.chunks.resize((count + chunk_size - 1) / chunk_size);
  r.first = take_handles(count);
  std::uint32_t index;
  // Slots and owners_ name a run by its index, so a forgotten run's entry is refilled in place
  // rather than removed.
  if (free_runs_.empty()) {
    index = static_cast<std::uint32_t>(runs_.size());
    runs_.push_back(std::move(r));
  } else {
    index = free_runs_.back();
    free_runs_.pop_back();
    runs_[index] = std::move(r);
  }
  // Taken only now, because push_back may have moved every run.
  const run& made = runs_[index];
  owners_[made.first] = {made.count, index, true};
  if (slots_.size() - live_slots_ > std::max<std::size_t>(live_slots_, 1024)) compact();
  // One stretch [0, count) puts the whole run on top of the stack, however many lines it has.
  slots_.push_back({0, 0, static_cast<std::int32_t>(count), 0, index, made.first, 0, run_lines,
                    item_state::normal});
  ++live_slots_;
  live_count_ += count;
  touch(made, 0);  // every new line covers the same point
  return {made.first, made.count};
}

canvas_model::place canvas_model::find(item_handle item) const {
  // The owner is the last entry starting at or below the handle. With a run of 50 lines from 100,
  // handle 120 gives k = 20, while 150 gives 50 and is refused. The pointers returned hold only
  // until slots_ or runs_ next grows or shifts.
  auto it = owners_.upper_bound(item);
  if (it == owners_.begin()) return {};
  --it;
  const owner& o = it->second;
  if (item - it->first >= o.count) return {};
  auto* self = const_cast<canvas_model*>(this);  // one lookup for the const and other callers
  if (!o.is_run) return {&self->slots_[o.index], nullptr, 0};
  run& r = self->runs_[o.index];
  const std::uint32_t k = item - r.first;
  if (r.states[k] == gone) return {};
  return {nullptr, &r, k};
}

// For callers that need the item to exist: an unknown or deleted handle throws, where find returns
// an empty place.
canvas_model::place canvas_model::place_of(item_handle item) const {
  const place p = find(item);
  if (!p.single && !p.lines) throw failure("no canvas item " + std::to_string(item));
  return p;
}

bool canvas_model::exists(item_handle item) const {
  const place p = find(item);
  return p.single || p.lines;
}

void canvas_model::delete_item(item_handle item) {
  const place p = place_of(item);
  // The grab itself stays until the button is released, but the item gets no more events, even if
  // its handle is given to a new item meanwhile.
  if (grab_ && grab_->item == item) grab_->item_alive = false;
  --live_count_;
  if (p.lines) {
    // Touched while its state still says whether it was visible; once it is gone, touch would add
    // nothing to the dirty area.
    touch(*p.lines, p.k);
    p.lines->states[p.k] = gone;
    if (--p.lines->live == 0) forget_run(static_cast<std::uint32_t>(p.lines - runs_.data()));
    return;
  }
  slot& s = *p.single;
  // Must precede clearing the extra, since the box of a text depends on its string.
  touch(s);
  if (s.kind != item_kind::line) {
    extras_[s.extra] = {};
    free_extras_.push_back(s.extra);
  }
  owners_.erase(item);
  give_back_handles(item, 1);
  // The slot stays in place as a dead one, so the positions in owners_ remain valid until compact
  // renumbers them.
  s.handle = dead;
  --live_slots_;
}

// A run whose last line went: its stretches, memory and handles are given back.
void canvas_model::forget_run(std::uint32_t index) {
  // live_count_ is left to the callers, which have already taken the lines off it. The whole stack
  // is searched because splits may have left the run several stretches.
  run& r = runs_[index];
  for (slot& s : slots_)
    if (s.alive() && s.kind == run_lines && s.extra == index) {
      s.handle = dead;
      --live_slots_;
    }
  owners_.erase(r.first);
  give_back_handles(r.first, r.count);
  // Releases the arrays and must come last, as the steps above still read the run's first handle
  // and count.
  r = run{};
  free_runs_.push_back(index);
}

void canvas_model::delete_lines(line_range lines) {
  // A range that is exactly one whole run is dropped in one go; any other range is deleted line by
  // line.
  const place p = find(lines.first);
  if (!lines.empty() && p.lines && p.lines->first == lines.first &&
      p.lines->count == lines.count) {
    const run& r = *p.lines;
    for (std::uint32_t k = 0; k < r.count; ++k) touch(r, k);
    // The subtraction is unsigned: a handle below the first wraps to a large number, so one
    // comparison checks both ends of the range.
    if (grab_ && grab_->item - lines.first < lines.count) grab_->item_alive = false;
    // Only r.live, because lines deleted earlier were already subtracted one by one.
    live_count_ -= r.live;
    forget_run(static_cast<std::uint32_t>(p.lines - runs_.data()));
    return;
  }
  // delete_item throws on a missing handle, so lines already deleted are skipped.
  for (item_handle line : lines)
    if (exists(line)) delete_item(line);
}

void canvas_model::move(item_handle item, int x1, int y1, int x2, int y2) {
  const place p = place_of(item);
  if (p.lines) {
    // Touched before and after, so that the dirty area covers both the old place, to be erased,
    // and the new one.
    touch(*p.lines, p.k);
    p.lines->ends[p.k] = {x1, y1, x2, y2};
    return touch(*p.lines, p.k);
  }
  slot& s = *p.single;
  touch(s);
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  touch(s);
}

void canvas_model::move_to(item_handle item, int x, int y) { move(item, x, y, x, y); }

void canvas_model::set_state(item_handle item, item_state state) {
  const place p = place_of(item);
  if (p.lines) {
    line_state& byte = p.lines->states[p.k];
    // An unchanged state returns early, so that repeated calls cause no redrawing.
    if (byte == static_cast<line_state>(state)) return;
    touch(*p.lines, p.k);
    byte = static_cast<line_state>(state);
    return touch(*p.lines, p.k);
  }
  slot& s = *p.single;
  if (s.state == state) return;
  // touch ignores hidden items, so on hiding the first call counts and on showing the second.
  touch(s);
  s.state = state;
  touch(s);
}

void canvas_model::set_fill(item_handle item, const std::string& fill) {
  const place p = place_of(item);
  // Lines of a run and plain lines have no extra to hold a fill, so the call does nothing for
  // them.
  if (p.lines || p.single->kind == item_kind::line) return;
  extras_[p.single->extra].fill = fill;
  touch(*p.single);
}

void canvas_model::set_text(item_handle item, const std::string& text) {
  const place p = place_of(item);
  if (p.lines || p.single->kind != item_kind::text) return;
  // Touched on both sides of the change, since the new text may be narrower or wider than the old.
  touch(*p.single);
  extras_[p.single->extra].text = text;
  touch(*p.single);
}

handler_id canvas_model::register_handler(pointer_handler handler) {
  handlers_.push_back(std::move(handler));
  return static_cast<handler_id>(handlers_.size() - 1);
}

// A run's lines share its set of handlers; a line given another set keeps it apart.
void canvas_model::attach(item_handle item, pointer_event_kind kind, handler_id handler) {
  const place p = place_of(item);
  if (p.single) {
    p.single->binding = static_cast<std::uint16_t>(bind_transition(p.single->binding, kind,
                                                                   handler));
    return;
  }
  // own_bindings lists only the lines whose set differs from the run's; a line that returns to the
  // run's set is removed again.
  run& r = *p.lines;
  const auto to = static_cast<std::uint16_t>(bind_transition(r.binding_of_line(p.k), kind,
                                                             handler));
  if (to == r.binding) r.own_bindings.erase(p.k);
  else r.own_bindings[p.k] = to;
}

// Bindings are shared six-handler sets; an item moves from one set to another on each attach.
std::uint32_t canvas_model::bind_transition(std::uint32_t from, pointer_event_kind kind,
                                            handler_id h) {
  // Remembers the last transition for each event kind, so attaching one handler to many items in a
  // row skips the search. It stays valid because sets are only appended and keep their index.
  transition_memo& memo = memo_[kind_index(kind)];
  if (memo.from == from && memo.handler == h) return memo.to;
  // A copy, since the shared set must not change for the other items that use it.
  binding wanted = bindings_[from];
  wanted[kind_index(kind)] = h;
  const std::uint32_t to = binding_of(wanted);
  memo = {from, to, h};
  return to;
}

// A slot or run names its set in 16 bits; a program attaches a handful of sets, never thousands.
std::uint16_t canvas_model::binding_of(const binding& handlers) {
  const auto found = std::find(bindings_.begin(), bindings_.end(), handlers);
  if (found != bindings_.end()) return static_cast<std::uint16_t>(found - bindings_.begin());
  // 65536 sets fit, numbered 0 to 65535; one more would wrap round to a number already in use.
  if (bindings_.size() > std::numeric_limits<std::uint16_t>::max())
    throw failure("too many different sets of pointer handlers");
  bindings_.push_back(handlers);
  return static_cast<std::uint16_t>(bindings_.size() - 1);
}

handler_id canvas_model::handler_of(item_handle item, pointer_event_kind kind) const {
  const place p = place_of(item);
  const std::uint16_t set = p.single ? p.single->binding : p.lines->binding_of_line(p.k);
  return bindings_[set][kind_index(kind)];
}

void canvas_model::set_canvas_left_press(std::function<void(const pointer_event&)> handler) {
  canvas_left_press_ = std::move(handler);
}

pixel_rect canvas_model::bounds(const slot& s) const {
  if (s.kind == item_kind::text) {
    const auto [w, h] = text_extent(extras_[s.extra].text);
    // Any anchor but top_left puts the text's right edge at x1: "abc" at x = 100 with the default
    // extent spans 79 to 100.
    const int left = extras_[s.extra].anchor == text_anchor::top_left ? s.x1 : s.x1 - w;
    return {left, s.y1, left + w, s.y1 + h};
  }
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2),
          std::max(s.y1, s.y2)};
}

void canvas_model::touch(const slot& s) {
  if (s.state != item_state::hidden) dirty_.unite(bounds(s));
}

void canvas_model::touch(const run& r, std::uint32_t k) {
  // Forgotten even for a hidden line, because its state or ends may be changing and the chunk's
  // box would no longer hold.
  r.chunks[k / chunk_size].known = false;
  if (r.states[k] >= hidden_state) return;
  const line_ends& e = r.ends[k];
  dirty_.unite({std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2),
                std::max(e.y1, e.y2)});
}

bool canvas_model::hit(const slot& s, int x, int y) const {
  // Lines are hit within 1.5 pixels of the segment, as a thin line is hard to strike exactly;
  // other kinds are hit anywhere in their box, edges included.
  if (s.kind == item_kind::line || s.kind == item_kind::coloured_line)
    return distance_to_segment(x, y, s.x1, s.y1, s.x2, s.y2) <= 1.5;
  const pixel_rect r = bounds(s);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::optional<item_handle> canvas_model::item_at(int x, int y) const {
  // Later slots lie on top, so the walk goes from the end and the first hit is the topmost item.
  // Only items in the normal state count; others let the pointer through to what lies below.
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
    if (!it->alive()) continue;
    if (it->kind != run_lines) {
      if (it->state == item_state::normal && hit(*it, x, y)) return it->handle;
      continue;
    }
    const run& r = runs_[it->extra];
    constexpr auto normal = line_state::normal;
    for (std::uint32_t k = static_cast<std::uint32_t>(it->x2);
         k-- > static_cast<std::uint32_t>(it->x1);) {
      const line_ends& e = r.ends[k];
      if (r.states[k] == normal && distance_to_segment(x, y, e.x1, e.y1, e.x2, e.y2) <= 1.5)
        return r.first + k;
    }
  }
  return std::nullopt;
}

void canvas_model::call(item_handle item, pointer_event_kind kind, const pointer_event& e) {
  // A handler that ran earlier in the same event may have deleted the item, and handler_of would
  // then throw.
  if (!exists(item)) return;
  const handler_id id = handler_of(item, kind);
  if (id != 0) handlers_[id](e);
}

namespace {

pointer_event_kind press_kind(mouse_button b) {
  return b == mouse_button::left ? pointer_event_kind::left_press : pointer_event_kind::right_press;
}

pointer_event_kind release_kind(mouse_button b) {
  return b == mouse_button::left ? pointer_event_kind::left_release
                                 : pointer_event_kind::right_release;
}

}  // namespace

void canvas_model::press(mouse_button button, int x, int y) {
  if (grab_) {  // the other button joins the gesture: its events go to the grabbing item too
    if (button == grab_->button || grab_->other_button_down) return;
    grab_->other_button_down = true;
    if (button == mouse_button::left && canvas_left_press_) canvas_left_press_({x, y});
    // Tested again because the canvas handler just called may have ended the grab or deleted the
    // item.
    if (grab_ && grab_->item_alive) call(grab_->item, press_kind(button), {x, y});
    return;
  }
  const std::optional<item_handle> item = item_at(x, y);
  // Set before any handler runs, so that a deletion inside one is noted in the grab. A press on
  // empty canvas grabs too, with no live item, and its drags go nowhere.
  grab_ = grab_state{button, item.value_or(0), item.has_value()};
  if (button == mouse_button::left && canvas_left_press_) canvas_left_press_({x, y});
  if (item) call(*item, press_kind(button), {x, y});
}

void canvas_model::drag(int x, int y) {
  if (!grab_ || !grab_->item_alive) return;
  // Goes to the item that was pressed, wherever the pointer is now, and under the button that
  // began the gesture even while the other one is down.
  call(grab_->item, grab_->button == mouse_button::left ? pointer_event_kind::left_drag
                                                        : pointer_event_kind::right_drag, {x, y});
}

void canvas_model::release(mouse_button button, int x, int y) {
  if (!grab_) return;
  if (button != grab_->button) {
    if (!grab_->other_button_down) return;
    grab_->other_button_down = false;
    if (grab_->item_alive) call(grab_->item, release_kind(button), {x, y});
    return;
  }
  // The grab is cleared before the call, so the handler may begin a new press without its grab
  // being wiped afterwards.
  const grab_state ended = *grab_;
  grab_.reset();
  if (ended.item_alive) call(ended.item, release_kind(button), {x, y});
}

void canvas_model::bind_key(const std::string& key_name, std::function<void()> handler) {
  key_bindings_[key_name] = std::move(handler);
}

void canvas_model::bind_char(const std::string& character, std::function<void()> handler) {
  char_bindings_[character] = std::move(handler);
}

bool canvas_model::deliver_key(const std::string& key_name, const std::string& character) {
  // A binding by key name wins over one by character, and at most one handler runs. Empty strings
  // never match; false tells the caller that nothing was bound.
  if (auto it = key_bindings_.find(key_name); !key_name.empty() && it != key_bindings_.end()) {
    it->second();
    return true;
  }
  if (auto it = char_bindings_.find(character); !character.empty() && it != char_bindings_.end()) {
    it->second();
    return true;
  }
  return false;
}

void canvas_model::focus_set() {
  if (focus_hook) focus_hook();
}

void canvas_model::flush() {
  ++flush_count_;
  // Taken before the hook runs, so that changes made inside it are kept for the next flush.
  const pixel_rect changed = take_dirty();
  if (flush_hook) flush_hook(changed);
}

pixel_rect canvas_model::take_dirty() {
  const pixel_rect r = dirty_;
  dirty_ = {};
  return r;
}

bool canvas_model::any_line_in_state(line_range lines, item_state state) const {
  if (lines.empty()) return false;
  auto it = owners_.upper_bound(lines.first);
  if (it != owners_.begin()) {
    --it;
    const owner& o = it->second;
    // When the range lies inside one run, its state bytes are scanned directly. In a run of 50
    // from 100, a range of 30 from 120 fits, as 20 + 30 <= 50; one of 31 falls back to the lookup
    // of each line.
    if (o.is_run && std::uint64_t{lines.first} - it->first + lines.count <= o.count) {
      const run& r = runs_[o.index];
      const line_state* first = r.states.get() + (lines.first - r.first);
      return std::find(first, first + lines.count, static_cast<line_state>(state)) !=
             first + lines.count;
    }
  }
  for (const item_handle line : lines)
    if (exists(line) && view(line).state == state) return true;
  return false;
}

canvas_model::item_view canvas_model::view(item_handle item) const {
  const place p = place_of(item);
  return p.single ? view_of(*p.single) : view_of(*p.lines, p.k);
}

// A run line costs its 16 bytes of ends and its state byte; the rest is per item or per run.
std::size_t canvas_model::bytes_per_item_estimate() const {
  constexpr std::size_t map_node = 48;  // a std::map node holding a small pair, with its header
  std::size_t bytes = slots_.capacity() * sizeof(slot) + runs_.capacity() * sizeof(run) +
                      (owners_.size() + free_handles_.size()) * map_node;
  for (const run& r : runs_)
    bytes += std::size_t{r.count} * (sizeof(line_ends) + 1) + r.chunks.capacity() * sizeof(chunk) +
             r.own_bindings.size() * map_node;
  // The divisor is at least 1, so an empty canvas does not divide by zero.
  return bytes / std::max<std::size_t>(live_count_, 1);
}

// Returns null unless the whole range lies in a single run. Deleted lines within it are not looked
// for, so callers must check states themselves.
canvas_model::run* canvas_model::run_holding(item_handle first, std::size_t count) {
  auto it = owners_.upper_bound(first);
  if (it == owners_.begin()) return nullptr;
  --it;
  const owner& o = it->second;
  if (!o.is_run || std::uint64_t{first} - it->first + count > o.count) return nullptr;
  return &runs_[o.index];
}

/*
 * Stacks the canvas's items in one vector of slots, bottom to top, where a slot holds either a
 * single item or a stretch of a pool run. A handle is looked up first in the line pool and then in
 * singles_, which gives a slot position, so code that shifts slots must renumber singles_.
 * Deleting only marks a slot dead; compaction removes dead slots later, before new items are
 * appended. Changes add the area they affect to dirty_, usually both before and after the change,
 * and the next flush hands that area to the painter.
 */
#include "graphic_05/canvas/canvas_model.h"

#include <algorithm>
#include <limits>

#include "graphic_05/support/failure.h"

void pixel_rect::unite(const pixel_rect& r) {
  // An empty rectangle covers nothing, so its coordinates must not stretch the result. Otherwise
  // the result is the box around both: {10, 10, 20, 20} united with {0, 5, 5, 8} gives {0, 5, 20,
  // 20}.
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

canvas_model::canvas_model(int width, int height) : width_(width), height_(height) {
  bindings_.push_back({});   // binding 0: no handlers
  handlers_.emplace_back();  // handler id 0: none
  // Until a toolkit sets its own measure, "abc" counts as 21 wide and 14 high.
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
  if (count == 1 && !free_handles_.empty()) {
    // Ranges are half-open, so with [5, 9) as the last one, handle 8 is taken and [5, 8) stays. A
    // range used up is erased, as an empty one must not remain in the map.
    const auto last = std::prev(free_handles_.end());
    const item_handle h = static_cast<item_handle>(last->second - 1);
    if (last->first == h)
      free_handles_.erase(last);
    else
      last->second = h;
    return h;
  }
  for (auto it = free_handles_.begin(); it != free_handles_.end(); ++it) {
    const auto [first, end] = *it;
    if (end - first < count) continue;
    free_handles_.erase(it);
    // The rest of a longer range stays free: taking 3 from [10, 20) returns 10 and leaves [13,
    // 20).
    if (end - first > count) free_handles_.emplace(static_cast<item_handle>(first + count), end);
    return first;
  }
  // Fresh handles stop short of `dead`, so no item can get the handle that marks a deleted slot.
  if (count > std::uint64_t{dead} - next_handle_) throw failure("too many canvas items");
  const item_handle first = static_cast<item_handle>(next_handle_);
  next_handle_ += count;
  return first;
}

// Joins the range to free neighbours, so that a pool made again fits where the old one was.
void canvas_model::give_back_handles(item_handle first, std::uint64_t count) {
  std::uint64_t begin = first, end = first + count;
  // With [0, 3) and [5, 8) free, giving back 2 handles from 3 first joins [5, 8), then [0, 3), and
  // stores the single range [0, 8). The erase returns the next range, so the one before it is
  // still the lower neighbour.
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
  // Must come before the position is read from slots_.size(), because compaction shortens slots_.
  compact_if_sparse();
  s.handle = take_handles(1);
  singles_[s.handle] = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back(s);
  ++live_slots_;
  ++live_count_;
  touch(slots_.back());
  return s.handle;
}

void canvas_model::compact_if_sparse() {
  // Dead slots must outnumber both the live ones and 1024. With 100 live slots that takes 1025
  // dead ones, with 5000 live it takes 5001, so the cost of a full pass is spread over many
  // deletions.
  if (slots_.size() - live_slots_ > std::max<std::size_t>(live_slots_, 1024)) compact();
}

// Drops deleted slots, keeping the stacking order of the rest.
void canvas_model::compact() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive()) continue;
    slots_[kept] = slots_[i];
    // Stretches have no entry in singles_; they are found by scanning slots_ for their run.
    if (!slots_[kept].is_stretch())
      singles_.at(slots_[kept].handle) = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  slots_.resize(kept);
}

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

item_handle canvas_model::create_rectangle(int x1, int y1, int x2, int y2,
                                           const std::string& fill) {
  return push({x1, y1, x2, y2, new_extra({fill, {}, text_anchor::top_left}), 0, 0,
               slot_kind::rectangle, item_state::normal});
}

item_handle canvas_model::create_text(int x, int y, text_anchor anchor, const std::string& text) {
  return push(
      {x, y, x, y, new_extra({{}, text, anchor}), 0, 0, slot_kind::text, item_state::normal});
}

item_handle canvas_model::create_line(int x1, int y1, int x2, int y2, item_state state) {
  // A plain line owns no extra_data and its 0 is only a filler, so code that reads or frees
  // `extra` has to test for this kind first.
  return push({x1, y1, x2, y2, 0, 0, 0, slot_kind::line, state});
}

// The slot position of `item`; when it is a run's line with more of that stretch above it,
// the stretch is split there, so that items can go in between.
std::size_t canvas_model::slot_position_of(item_handle item) {
  const place p = place_of(item);
  if (p.single) return static_cast<std::size_t>(p.single - slots_.data());
  const line_pool::line_ref l = *p.line;
  const auto in_stretch = [&](const slot& s) {
    if (!s.alive() || !s.is_stretch()) return false;
    const line_pool::stretch st = s.stretch();
    return st.run == l.run && st.from <= l.k && l.k < st.to;
  };
  const std::size_t at = static_cast<std::size_t>(
      std::find_if(slots_.begin(), slots_.end(), in_stretch) - slots_.begin());
  const line_pool::stretch whole = slots_[at].stretch();
  if (whole.to == l.k + 1) return at;
  const slot upper = slot::of_stretch({l.run, l.k + 1, whole.to}, slots_[at].handle);
  slots_[at] = slot::of_stretch({l.run, whole.from, l.k + 1}, slots_[at].handle);
  // Single items above now sit one position higher than singles_ says, until create_lines_above
  // renumbers everything from its insertion point upwards.
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at) + 1, upper);
  ++live_slots_;
  pool_.mark_split(l.run);
  return at;
}

std::vector<item_handle> canvas_model::create_lines_above(item_handle below, std::size_t count,
                                                          const std::string& colour) {
  const std::size_t at = slot_position_of(below) + 1;
  if (count >= std::size_t{dead}) throw failure("too many canvas items");
  std::vector<item_handle> lines(count);
  std::vector<slot> inserted(count);
  for (std::size_t k = 0; k < count; ++k) {
    lines[k] = take_handles(1);
    inserted[k] = slot{0,
                       0,
                       0,
                       0,
                       new_extra({colour, {}, text_anchor::top_left}),
                       lines[k],
                       0,
                       slot_kind::coloured_line,
                       item_state::hidden};
    // A placeholder, so that the renumbering loop below finds an entry to fill in. The lines start
    // hidden, so nothing needs repainting.
    singles_[lines[k]] = 0;
  }
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
  for (std::size_t i = at; i < slots_.size(); ++i)  // everything above moved up by `count`
    if (slots_[i].alive() && !slots_[i].is_stretch())
      singles_.at(slots_[i].handle) = static_cast<std::uint32_t>(i);
  live_slots_ += count;
  live_count_ += count;
  return lines;
}

line_range canvas_model::create_lines(std::size_t count, item_state state,
                                      const std::array<handler_id, 6>& handlers) {
  if (count == 0) return {};
  if (count >= std::size_t{dead}) throw failure("too many canvas items");
  const std::uint16_t set = binding_of(handlers);
  const line_pool::run_id run = pool_.make(count, state, set, [&] { return take_handles(count); });
  const item_handle first = pool_.lines_of(run).first;
  compact_if_sparse();
  const auto lines = static_cast<std::uint32_t>(count);
  // However many lines it has, a new run takes a single slot until an item is inserted between its
  // lines.
  slots_.push_back(slot::of_stretch({run, 0, lines}, first));
  ++live_slots_;
  live_count_ += count;
  touch(line_pool::line_ref{run, 0});  // every new line covers the same point
  return {first, lines};
}

line_range canvas_model::remake_lines(line_range old, std::size_t count, item_state state,
                                      const std::array<handler_id, 6>& handlers) {
  const std::optional<line_pool::run_id> gone = pool_.whole_run(old);
  std::size_t stretches = 0, at = 0;
  // Counts the slots that hold parts of the old run. Only a run in one piece has a single place to
  // hand over; a split one, or a range that is not a whole run, is deleted and made anew on top.
  for (std::size_t i = 0; gone && i < slots_.size(); ++i)
    if (slots_[i].alive() && slots_[i].is_stretch() && slots_[i].stretch().run == *gone)
      ++stretches, at = i;
  if (stretches != 1 || count == 0 || count >= std::size_t{dead}) {
    delete_lines(old);
    return create_lines(count, state, handlers);
  }
  // The subtraction is unsigned, so a handle below old.first wraps to a huge number and fails the
  // same test as one past the end.
  const bool grabbed = grab_ && grab_->item_alive && grab_->item - old.first < old.count;
  const std::size_t grabbed_line = grabbed ? grab_->item - old.first : 0;
  dirty_.unite(pool_.area(*gone));
  live_count_ -= pool_.live(*gone);
  forget_run(*gone);  // first, so that the new run may take its memory and handles
  const std::uint16_t set = binding_of(handlers);
  const line_pool::run_id run = pool_.make(count, state, set, [&] { return take_handles(count); });
  const item_handle first = pool_.lines_of(run).first;
  const auto lines = static_cast<std::uint32_t>(count);
  // `at` is still right because slots_ was neither compacted nor extended since the search.
  // forget_run marked this slot dead and uncounted it, hence the increment below.
  slots_[at] = slot::of_stretch({run, 0, lines}, first);
  ++live_slots_;
  live_count_ += count;
  touch(line_pool::line_ref{run, 0});
  if (grabbed) grab_->item = first + static_cast<item_handle>(std::min(grabbed_line, count - 1));
  return {first, lines};
}

canvas_model::place canvas_model::find(item_handle item) const {
  if (const auto line = pool_.find(item)) return {nullptr, line};
  const auto it = singles_.find(item);
  if (it == singles_.end()) return {};
  auto* self = const_cast<canvas_model*>(this);  // one lookup for the const and other callers
  // The pointer leads into slots_, so a place holds only until slots_ grows, is compacted or has
  // something inserted.
  return {&self->slots_[it->second], std::nullopt};
}

canvas_model::place canvas_model::place_of(item_handle item) const {
  const place p = find(item);
  // Callers can rely on exactly one of the two members being set.
  if (!p.single && !p.line) throw failure("no canvas item " + std::to_string(item));
  return p;
}

bool canvas_model::exists(item_handle item) const {
  const place p = find(item);
  return p.single || p.line;
}

void canvas_model::delete_item(item_handle item) {
  const place p = place_of(item);
  // The grab itself stays, so later events of the gesture reach nothing instead of falling to
  // another item.
  if (grab_ && grab_->item == item) grab_->item_alive = false;
  --live_count_;
  if (p.line) {
    // The area has to be read while the line still exists. Its handle is not given back on its
    // own: a run's handles return together, once its last line has gone.
    touch(*p.line);
    if (pool_.erase(*p.line)) forget_run(p.line->run);
    return;
  }
  slot& s = *p.single;
  touch(s);
  // Plain lines own no extra; freeing their 0 would hand out an entry that another item may be
  // using.
  if (s.kind != slot_kind::line) {
    extras_[s.extra] = {};
    free_extras_.push_back(s.extra);
  }
  singles_.erase(item);
  give_back_handles(item, 1);
  s.handle = dead;
  --live_slots_;
}

// A run whose last line went: its stretches, memory and handles are given back.
void canvas_model::forget_run(line_pool::run_id run) {
  for (slot& s : slots_)
    if (s.alive() && s.is_stretch() && s.stretch().run == run) {
      s.handle = dead;
      --live_slots_;
    }
  const line_range handles = pool_.forget(run);
  give_back_handles(handles.first, handles.count);
}

void canvas_model::delete_lines(line_range lines) {
  // A whole run needs no work per line. Any other range is deleted handle by handle, skipping
  // those already gone.
  if (const auto run = pool_.whole_run(lines)) {
    dirty_.unite(pool_.area(*run));
    if (grab_ && grab_->item - lines.first < lines.count) grab_->item_alive = false;
    live_count_ -= pool_.live(*run);
    forget_run(*run);
    return;
  }
  for (item_handle line : lines)
    if (exists(line)) delete_item(line);
}

void canvas_model::conceal_lines(line_range lines, bool concealed) {
  const std::optional<line_pool::run_id> run = pool_.whole_run(lines);
  if (!run || pool_.concealed(*run) == concealed) return;  // deleted lines show nothing
  // what the run draws goes, or comes back
  if (concealed) dirty_.unite(pool_.area(*run));
  pool_.conceal(*run, concealed);
  if (!concealed) dirty_.unite(pool_.area(*run));
}

void canvas_model::move(item_handle item, int x1, int y1, int x2, int y2) {
  const place p = place_of(item);
  if (p.line) {
    // Marked before and after, so that the old place is cleared and the new one drawn. Moving a
    // line from (0, 0)-(10, 10) to (50, 50)-(60, 60) marks one box from (0, 0) to (60, 60).
    touch(*p.line);
    pool_.move(*p.line, {x1, y1, x2, y2});
    touch(*p.line);
    return;
  }
  slot& s = *p.single;
  touch(s);
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  touch(s);
}

void canvas_model::move_to(item_handle item, int x, int y) { move(item, x, y, x, y); }

void canvas_model::set_state(item_handle item, item_state state) {
  const place p = place_of(item);
  if (p.line) {
    // Kept from before the change, since a line that becomes hidden no longer shows where it was
    // drawn.
    const pixel_rect before = pool_.area(*p.line);
    if (!pool_.set_state(*p.line, state)) return;
    dirty_.unite(before);
    touch(*p.line);
    return;
  }
  slot& s = *p.single;
  if (s.state == state) return;
  // touch skips hidden items, so hiding is recorded by this call and showing by the one after the
  // change.
  touch(s);
  s.state = state;
  touch(s);
}

void canvas_model::set_fill(item_handle item, const std::string& fill) {
  const place p = place_of(item);
  // Lines without an extra have nowhere to keep a fill, so the call is ignored for them. Elsewhere
  // the extent stays the same and one touch is enough.
  if (p.line || p.single->kind == slot_kind::line) return;
  extras_[p.single->extra].fill = fill;
  touch(*p.single);
}

void canvas_model::set_text(item_handle item, const std::string& text) {
  const place p = place_of(item);
  if (p.line || p.single->kind != slot_kind::text) return;
  // The new text may be narrower, so the old extent is marked before the text is replaced.
  touch(*p.single);
  extras_[p.single->extra].text = text;
  touch(*p.single);
}

pixel_rect canvas_model::bounds(const slot& s) const {
  if (s.kind == slot_kind::text) {
    const auto [w, h] = text_extent(extras_[s.extra].text);
    // The anchor decides which side of x1 the text lies on. At x1 = 100 and 21 wide, top_left
    // spans 100 to 121, the other anchor 79 to 100.
    const int left = extras_[s.extra].anchor == text_anchor::top_left ? s.x1 : s.x1 - w;
    return {left, s.y1, left + w, s.y1 + h};
  }
  // The ends may be given in any order, so they are sorted here.
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
}

void canvas_model::touch(const slot& s) {
  if (s.state != item_state::hidden) dirty_.unite(bounds(s));
}

bool canvas_model::hit(const slot& s, int x, int y) const {
  if (s.kind == slot_kind::line || s.kind == slot_kind::coloured_line)
    return near_segment(x, y, s.x1, s.y1, s.x2, s.y2);
  const pixel_rect r = bounds(s);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::optional<item_handle> canvas_model::item_at(int x, int y) const {
  // Walks from the top of the stack down, so the first match is the item seen uppermost. Disabled
  // and hidden items are passed over, and the press goes to whatever normal item lies below.
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
    if (!it->alive()) continue;
    if (it->is_stretch()) {
      if (const auto line = pool_.line_at(it->stretch(), x, y)) return line;
      continue;
    }
    if (it->state == item_state::normal && hit(*it, x, y)) return it->handle;
  }
  return std::nullopt;
}

bool canvas_model::any_line_in_state(line_range lines, item_state state) const {
  if (lines.empty()) return false;
  // The pool answers when one run holds all the lines; otherwise each is looked up in turn, and
  // deleted ones are skipped because view would throw for them.
  if (const auto in_one_run = pool_.any_in_state(lines, state)) return *in_one_run;
  for (const item_handle line : lines)
    if (exists(line) && view(line).state == state) return true;
  return false;
}

canvas_model::item_view canvas_model::view(item_handle item) const {
  const place p = place_of(item);
  return p.single ? view_of(*p.single) : view_of(*p.line);
}

// A run line costs its ends and its state byte; the rest is per item or per run.
std::size_t canvas_model::bytes_per_item_estimate() const {
  constexpr std::size_t map_node = 48;  // a std::map node holding a small pair, with its header
  // Capacity rather than size, as reserved slots take memory too. The strings in extras_ are not
  // counted.
  const std::size_t bytes = slots_.capacity() * sizeof(slot) +
                            (singles_.size() + free_handles_.size()) * map_node + pool_.bytes();
  // An empty canvas divides by 1 instead of 0.
  return bytes / std::max<std::size_t>(live_count_, 1);
}

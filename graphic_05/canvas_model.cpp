#include "graphic_05/canvas_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphic_05/failure.h"

namespace {

std::size_t kind_index(pointer_event_kind kind) { return static_cast<std::size_t>(kind); }

double distance_to_segment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

}  // namespace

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

canvas_model::canvas_model(int width, int height) : width_(width), height_(height) {
  bindings_.push_back({});  // binding 0: no handlers
  handlers_.emplace_back();  // handler id 0: none
  text_extent = [](const std::string& text) {
    return std::pair<int, int>(7 * static_cast<int>(text.size()), 14);
  };
}

void canvas_model::set_size(int width, int height) {
  width_ = width;
  height_ = height;
}

void canvas_model::reserve(std::size_t more_items) {
  if (slots_.size() > live_count_) compact();  // a rebuilt pool takes the room of the old one
  slots_.reserve(slots_.size() + more_items);
  slot_index_.reserve(slot_index_.size() + more_items);
}

void canvas_model::reserve_room(std::size_t items) { slots_.reserve(items); }

item_handle canvas_model::new_handle() {
  if (!free_handles_.empty()) {
    const item_handle h = free_handles_.back();
    free_handles_.pop_back();
    // the handles of a deleted pool are all taken again by the next one: give back the room
    if (free_handles_.empty() && free_handles_.capacity() > 4096) free_handles_.shrink_to_fit();
    return h;
  }
  if (slot_index_.size() >= no_slot) throw failure("too many canvas items");
  slot_index_.push_back(no_slot);
  return static_cast<item_handle>(slot_index_.size() - 1);
}

item_handle canvas_model::push(slot s) {
  if (slots_.size() - live_count_ > std::max<std::size_t>(live_count_, 1024)) compact();
  s.handle = new_handle();
  slot_index_[s.handle] = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back(s);
  ++live_count_;
  touch(slots_.back());
  return s.handle;
}

// Drops deleted slots, keeping the stacking order of the rest.
void canvas_model::compact() {
  chunks_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].alive()) continue;
    slots_[kept] = slots_[i];
    slot_index_[slots_[kept].handle] = static_cast<std::uint32_t>(kept);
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

item_handle canvas_model::create_rectangle(int x1, int y1, int x2, int y2, const std::string& fill) {
  slot s{x1, y1, x2, y2, new_extra({fill, {}, text_anchor::top_left}), 0, 0, item_kind::rectangle,
         item_state::normal};
  return push(s);
}

item_handle canvas_model::create_text(int x, int y, text_anchor anchor, const std::string& text) {
  slot s{x, y, x, y, new_extra({{}, text, anchor}), 0, 0, item_kind::text, item_state::normal};
  return push(s);
}

item_handle canvas_model::create_line(int x1, int y1, int x2, int y2, item_state state) {
  slot s{x1, y1, x2, y2, 0, 0, 0, item_kind::line, state};
  return push(s);
}

std::vector<item_handle> canvas_model::create_lines_above(item_handle below, std::size_t count,
                                                          const std::string& colour) {
  if (!exists(below)) throw failure("no canvas item " + std::to_string(below));
  const std::size_t at = slot_index_[below] + std::size_t{1};
  if (slots_.size() + count >= no_slot) throw failure("too many canvas items");
  std::vector<item_handle> lines(count);
  std::vector<slot> inserted(count);
  for (std::size_t k = 0; k < count; ++k) {
    lines[k] = new_handle();
    inserted[k] = slot{0, 0, 0, 0, new_extra({colour, {}, text_anchor::top_left}), lines[k], 0,
                       item_kind::coloured_line, item_state::hidden};
  }
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(),
                inserted.end());
  chunks_.clear();  // every slot above moved: what the painter knew of its runs is gone
  for (std::size_t i = at; i < slots_.size(); ++i)  // everything above moved up by `count`
    if (slots_[i].alive()) slot_index_[slots_[i].handle] = static_cast<std::uint32_t>(i);
  live_count_ += count;
  return lines;
}

void canvas_model::create_lines(std::size_t count, item_state state,
                                const std::array<handler_id, 6>& handlers,
                                std::vector<item_handle>& handles) {
  if (count == 0) return;
  const std::size_t fresh = count - std::min(count, free_handles_.size());
  if (fresh > static_cast<std::size_t>(no_slot) - slot_index_.size())
    throw failure("too many canvas items");
  if (slots_.size() > live_count_) compact();  // the new lines take the room of deleted ones
  const std::uint16_t shared = binding_of(handlers);
  slots_.reserve(slots_.size() + count);
  handles.reserve(handles.size() + count);
  const std::size_t first_fresh = slot_index_.size();
  slot_index_.resize(first_fresh + fresh, no_slot);
  for (std::size_t k = 0; k < count; ++k) {
    item_handle h;
    if (k < count - fresh) {
      h = free_handles_.back();
      free_handles_.pop_back();
    } else {
      h = static_cast<item_handle>(first_fresh + (k - (count - fresh)));
    }
    slot_index_[h] = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({0, 0, 0, 0, 0, h, shared, item_kind::line, state});
    handles.push_back(h);
  }
  if (free_handles_.empty() && free_handles_.capacity() > 4096) free_handles_.shrink_to_fit();
  live_count_ += count;
  for (std::size_t p = slots_.size() - count; p < slots_.size(); p += chunk_size) mark_changed(p);
  mark_changed(slots_.size() - 1);
  touch(slots_.back());  // every new line covers the same point
}

bool canvas_model::exists(item_handle item) const {
  return item < slot_index_.size() && slot_index_[item] != no_slot;
}

canvas_model::slot& canvas_model::slot_of(item_handle item) {
  if (!exists(item)) throw failure("no canvas item " + std::to_string(item));
  return slots_[slot_index_[item]];
}

const canvas_model::slot& canvas_model::slot_of(item_handle item) const {
  if (!exists(item)) throw failure("no canvas item " + std::to_string(item));
  return slots_[slot_index_[item]];
}

void canvas_model::delete_item(item_handle item) {
  slot& s = slot_of(item);
  touch(s);
  if (s.kind != item_kind::line) {
    extras_[s.extra] = {};
    free_extras_.push_back(s.extra);
  }
  s.handle = dead;
  slot_index_[item] = no_slot;
  free_handles_.push_back(item);
  --live_count_;
  if (grab_ && grab_->item == item) grab_->item_alive = false;
}

void canvas_model::move(item_handle item, int x1, int y1, int x2, int y2) {
  slot& s = slot_of(item);
  touch(s);
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  touch(s);
}

void canvas_model::move_to(item_handle item, int x, int y) { move(item, x, y, x, y); }

void canvas_model::set_state(item_handle item, item_state state) {
  slot& s = slot_of(item);
  if (s.state == state) return;
  touch(s);
  s.state = state;
  touch(s);
}

void canvas_model::set_fill(item_handle item, const std::string& fill) {
  slot& s = slot_of(item);
  if (s.kind == item_kind::line) return;
  extras_[s.extra].fill = fill;
  touch(s);
}

void canvas_model::set_text(item_handle item, const std::string& text) {
  slot& s = slot_of(item);
  if (s.kind != item_kind::text) return;
  touch(s);
  extras_[s.extra].text = text;
  touch(s);
}

handler_id canvas_model::register_handler(pointer_handler handler) {
  handlers_.push_back(std::move(handler));
  return static_cast<handler_id>(handlers_.size() - 1);
}

void canvas_model::attach(item_handle item, pointer_event_kind kind, handler_id handler) {
  slot& s = slot_of(item);
  s.binding = static_cast<std::uint16_t>(bind_transition(s.binding, kind, handler));
}

// Bindings are shared six-handler sets; an item moves from one set to another on each attach.
std::uint32_t canvas_model::bind_transition(std::uint32_t from, pointer_event_kind kind,
                                            handler_id h) {
  transition_memo& memo = memo_[kind_index(kind)];
  if (memo.from == from && memo.handler == h) return memo.to;
  binding wanted = bindings_[from];
  wanted[kind_index(kind)] = h;
  auto found = std::find(bindings_.begin(), bindings_.end(), wanted);
  std::uint32_t to = static_cast<std::uint32_t>(found - bindings_.begin());
  if (found == bindings_.end()) {
    // a slot names its set in 16 bits; a program attaches a handful of sets, never thousands
    if (bindings_.size() > std::numeric_limits<std::uint16_t>::max())
      throw failure("too many different sets of pointer handlers");
    bindings_.push_back(wanted);
  }
  memo = {from, to, h};
  return to;
}

std::uint16_t canvas_model::binding_of(const binding& handlers) {
  const auto found = std::find(bindings_.begin(), bindings_.end(), handlers);
  if (found != bindings_.end()) return static_cast<std::uint16_t>(found - bindings_.begin());
  if (bindings_.size() > std::numeric_limits<std::uint16_t>::max())
    throw failure("too many different sets of pointer handlers");
  bindings_.push_back(handlers);
  return static_cast<std::uint16_t>(bindings_.size() - 1);
}

handler_id canvas_model::handler_of(item_handle item, pointer_event_kind kind) const {
  return bindings_[slot_of(item).binding][kind_index(kind)];
}

void canvas_model::set_canvas_left_press(std::function<void(const pointer_event&)> handler) {
  canvas_left_press_ = std::move(handler);
}

pixel_rect canvas_model::bounds(const slot& s) const {
  if (s.kind == item_kind::text) {
    const auto [w, h] = text_extent(extras_[s.extra].text);
    const int left = extras_[s.extra].anchor == text_anchor::top_left ? s.x1 : s.x1 - w;
    return {left, s.y1, left + w, s.y1 + h};
  }
  return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2),
          std::max(s.y1, s.y2)};
}

void canvas_model::touch(const slot& s) {
  mark_changed(static_cast<std::size_t>(&s - slots_.data()));
  if (s.state != item_state::hidden) dirty_.unite(bounds(s));
}

bool canvas_model::hit(const slot& s, int x, int y) const {
  if (s.kind == item_kind::line || s.kind == item_kind::coloured_line)
    return distance_to_segment(x, y, s.x1, s.y1, s.x2, s.y2) <= 1.5;
  const pixel_rect r = bounds(s);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::optional<item_handle> canvas_model::item_at(int x, int y) const {
  for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
    if (it->alive() && it->state == item_state::normal && hit(*it, x, y)) return it->handle;
  return std::nullopt;
}

void canvas_model::call(item_handle item, pointer_event_kind kind, const pointer_event& e) {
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
    if (grab_ && grab_->item_alive) call(grab_->item, press_kind(button), {x, y});
    return;
  }
  const std::optional<item_handle> item = item_at(x, y);
  grab_ = grab_state{button, item.value_or(0), item.has_value()};
  if (button == mouse_button::left && canvas_left_press_) canvas_left_press_({x, y});
  if (item) call(*item, press_kind(button), {x, y});
}

void canvas_model::drag(int x, int y) {
  if (!grab_ || !grab_->item_alive) return;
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
  const pixel_rect changed = take_dirty();
  if (flush_hook) flush_hook(changed);
}

pixel_rect canvas_model::take_dirty() {
  const pixel_rect r = dirty_;
  dirty_ = {};
  return r;
}

canvas_model::item_view canvas_model::view(item_handle item) const { return view_of(slot_of(item)); }

std::size_t canvas_model::bytes_per_item_estimate() const {
  const std::size_t bytes = slots_.capacity() * sizeof(slot) +
                            slot_index_.capacity() * sizeof(std::uint32_t) +
                            free_handles_.capacity() * sizeof(item_handle);
  return bytes / std::max<std::size_t>(live_count_, 1);
}

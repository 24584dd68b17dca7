// The canvas's pointer handlers, their delivery with the grab from press to release, keys,
// focus and flush. Pool lines take part as any other item.
#include <algorithm>
#include <limits>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/support/failure.h"

namespace {

std::size_t kind_index(pointer_event_kind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

// An id is the handler's position in handlers_. The constructor has already put an empty handler
// at position 0, so the first one registered gets id 1, and `call` can read 0 as "none".
handler_id canvas_model::register_handler(pointer_handler handler) {
  handlers_.push_back(std::move(handler));
  return static_cast<handler_id>(handlers_.size() - 1);
}

// A run's lines share its set of handlers; a line given another set keeps it apart.
void canvas_model::attach(item_handle item, pointer_event_kind kind, handler_id handler) {
  const place p = place_of(item);
  if (p.single) {
    p.single->binding =
        static_cast<std::uint16_t>(bind_transition(p.single->binding, kind, handler));
    return;
  }
  pool_.bind(*p.line,
             static_cast<std::uint16_t>(bind_transition(pool_.binding(*p.line), kind, handler)));
}

// Bindings are shared six-handler sets; an item moves from one set to another on each attach.
std::uint32_t canvas_model::bind_transition(std::uint32_t from, pointer_event_kind kind,
                                            handler_id h) {
  transition_memo& memo = memo_[kind_index(kind)];
  // The memo holds the last move made for each event kind, so giving one handler to a long row of
  // items that share a set searches bindings_ just once. It cannot go stale, because sets are only
  // appended. Its starting `from` of ~0u matches no 16-bit index.
  if (memo.from == from && memo.handler == h) return memo.to;
  // A copy, since other items may share the set `from` and must keep their handlers.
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
  // Tested before the append: 65,536 sets fit, with indices 0 to 65,535. One more would wrap to 0,
  // the set without handlers.
  if (bindings_.size() > std::numeric_limits<std::uint16_t>::max())
    throw failure("too many different sets of pointer handlers");
  bindings_.push_back(handlers);
  return static_cast<std::uint16_t>(bindings_.size() - 1);
}

handler_id canvas_model::handler_of(item_handle item, pointer_event_kind kind) const {
  const place p = place_of(item);
  const std::uint16_t set = p.single ? p.single->binding : pool_.binding(*p.line);
  return bindings_[set][kind_index(kind)];
}

void canvas_model::set_canvas_left_press(std::function<void(const pointer_event&)> handler) {
  canvas_left_press_ = std::move(handler);
}

void canvas_model::call(item_handle item, pointer_event_kind kind, const pointer_event& e) {
  // A handler that ran earlier for the same press may have deleted the item, and handler_of would
  // throw for it.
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
    // A button that is already down cannot be pressed again before its release, so a repeat is
    // dropped.
    if (button == grab_->button || grab_->other_button_down) return;
    grab_->other_button_down = true;
    if (button == mouse_button::left && canvas_left_press_) canvas_left_press_({x, y});
    // The canvas-wide handler just above may have ended the grab or deleted the item, so both are
    // tested again.
    if (grab_ && grab_->item_alive) call(grab_->item, press_kind(button), {x, y});
    return;
  }
  const std::optional<item_handle> item = item_at(x, y);
  // Set before any handler runs, so that delete_item and remake_lines can update the grab from
  // inside one. A press on empty canvas grabs too, with item_alive false: dragging from there onto
  // an item reaches nothing.
  grab_ = grab_state{button, item.value_or(0), item.has_value()};
  if (button == mouse_button::left && canvas_left_press_) canvas_left_press_({x, y});
  if (item) call(*item, press_kind(button), {x, y});
}

void canvas_model::drag(int x, int y) {
  if (!grab_ || !grab_->item_alive) return;
  call(grab_->item,
       grab_->button == mouse_button::left ? pointer_event_kind::left_drag
                                           : pointer_event_kind::right_drag,
       {x, y});
}

void canvas_model::release(mouse_button button, int x, int y) {
  if (!grab_) return;
  if (button != grab_->button) {
    if (!grab_->other_button_down) return;
    // Only the joining button's part ends here; the grab lasts until the button that began it is
    // released.
    grab_->other_button_down = false;
    if (grab_->item_alive) call(grab_->item, release_kind(button), {x, y});
    return;
  }
  // Copied and cleared first, so that the release handler finds no gesture in progress and may
  // begin another. The grab ends even when the other button is still down.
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
  // The key name goes first: when both it and the character are bound, only its handler runs. An
  // empty string matches nothing, even if a handler was bound under one.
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
  // Taken, and so cleared, before the hook paints: whatever changes during the paint is kept for
  // the next flush.
  const pixel_rect changed = take_dirty();
  if (flush_hook) flush_hook(changed);
}

pixel_rect canvas_model::take_dirty() {
  const pixel_rect r = dirty_;
  dirty_ = {};
  return r;
}

// The canvas's plain types: item handles, kinds and states, pointer events, a range of line
// handles made in one go, and a pixel rectangle. Shared by the canvas and its line pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

using item_handle = std::uint32_t;

// A coloured line is drawn in a colour of its own; plain lines are drawn in black.
enum class item_kind : std::uint8_t { rectangle, text, line, coloured_line };
enum class item_state : std::uint8_t { normal, disabled, hidden };
enum class text_anchor : std::uint8_t { top_left, top_right };
enum class pointer_event_kind : std::uint8_t {
  left_press,
  left_release,
  left_drag,
  right_press,
  right_release,
  right_drag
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

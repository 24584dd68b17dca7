// What the hidden-line finder works from and gives back, shared with its depth buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphic_05/canvas/canvas_types.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/transforms.h"

// What one camera sees through: its composite (world to the unit cube, or to the frustum with
// front plane zmin), its window-to-viewport map, and the pixels the depth buffer covers (the
// viewport's, within the canvas; samples elsewhere count as visible).
struct hidden_line_view {
  matrix c;
  bool perspective = false;
  double zmin = 0;
  // In parallel projection the viewer is on the side of the PRP: with a PRP n above 0, a
  // larger z of the unit cube is nearer.
  bool prp_above = true;
  viewport_pixels vp;
  pixel_rect cells;
};

struct line_piece {
  std::int32_t x1, y1, x2, y2;
};

// Pieces in order, kept in 16 bits a coordinate while every one fits, as nearly all do (they lie
// in a viewport), and in 32 bits from the first one that does not.
class piece_list {
 public:
  std::size_t size() const { return wide_.empty() ? narrow_.size() : wide_.size(); }
  void clear() {
    narrow_.clear();
    wide_.clear();
  }
  void swap(piece_list& other) {
    narrow_.swap(other.narrow_);
    wide_.swap(other.wide_);
  }
  // Inlined where pieces are found, one call an edge; the change to 32 bits is kept apart.
  __attribute__((always_inline)) void push_back(const line_piece& p) {
    if (wide_.empty() && fits(p)) [[likely]] {
      narrow_.push_back(
          {std::int16_t(p.x1), std::int16_t(p.y1), std::int16_t(p.x2), std::int16_t(p.y2)});
      return;
    }
    push_back_wide(p);
  }
  // f(piece) for each piece in order, while f returns true; false when it stopped.
  template <class F> bool for_each(F&& f) const {
    if (wide_.empty()) {
      for (const narrow& n : narrow_)
        if (!f(line_piece{n.x1, n.y1, n.x2, n.y2})) return false;
      return true;
    }
    for (const line_piece& p : wide_)
      if (!f(p)) return false;
    return true;
  }

 private:
  __attribute__((noinline)) void push_back_wide(const line_piece& p) {
    if (wide_.empty()) {
      wide_.reserve(narrow_.size() + 1);
      for (const narrow& n : narrow_) wide_.push_back({n.x1, n.y1, n.x2, n.y2});
      narrow_.clear();
    }
    wide_.push_back(p);
  }
  struct narrow {
    std::int16_t x1, y1, x2, y2;
  };
  static bool fits(const line_piece& p) {
    const auto in = [](std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
    return in(p.x1) && in(p.y1) && in(p.x2) && in(p.y2);
  }
  std::vector<narrow> narrow_;
  std::vector<line_piece> wide_;
};

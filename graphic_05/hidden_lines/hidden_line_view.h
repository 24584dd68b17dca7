// What the hidden-line finder works from and gives back, shared with its depth buffer.
#pragma once

#include <cstdint>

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

// Hidden-line pieces on the canvas: what hidden_lines.h finds, drawn in place of a camera's
// pool while its world hides hidden lines.
#pragma once

#include <array>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/support/line_mask.h"

struct drawn_scene;

// What a camera sees hidden lines through with composite `c` (and `zmin` in perspective), its
// viewport at `viewport` (left, top, right, bottom) on a canvas of that size: the depth buffer
// covers the viewport's pixels within the canvas.
hidden_line_view camera_hidden_line_view(const camera_values& camera,
                                         const std::array<int, 4>& viewport, int canvas_width,
                                         int canvas_height, const matrix& c, double zmin);

// The visible pieces of the pool's lines (of those `kept` keeps, when given), seen through
// `view`, written into `own` as lines that answer the pool's gestures, and the pool's lines
// hidden. The scene must hide hidden lines.
void draw_hidden_lines(drawn_scene& scene, canvas_model& canvas, line_range pool,
                       hidden_line_pieces& own, const hidden_line_view& view,
                       const line_mask* kept = nullptr);
// The pieces go from the canvas.
void delete_hidden_lines(canvas_model& canvas, hidden_line_pieces& own);

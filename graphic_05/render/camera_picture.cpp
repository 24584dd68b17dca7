/*
 * Reads a camera's line ends back from the canvas, pool lines before hidden-line pieces, without
 * changing either.
 */
#include "graphic_05/render/camera_picture.h"

std::vector<line_piece> camera_picture(const cl_camera& camera) {
  std::vector<line_piece> lines;
  for (const line_range run : {camera.line_handles, camera.hidden_pieces.lines})
    for (const item_handle line : run) {
      const canvas_model::item_view v = camera.canvas->view(line);
      // The pool's lines are created disabled, so testing for any state but hidden keeps them.
      if (v.state != item_state::hidden) lines.push_back({v.x1, v.y1, v.x2, v.y2});
    }
  return lines;
}

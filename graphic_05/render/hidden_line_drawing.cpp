#include "graphic_05/render/hidden_line_drawing.h"

#include <algorithm>

#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/render/drawn_scene.h"

namespace {

// The gestures the camera's pool answers with, so that its pieces answer the same way.
std::array<handler_id, 6> gestures_of(const canvas_model& canvas, line_range pool) {
  std::array<handler_id, 6> handlers{};
  for (std::size_t kind = 0; kind < 6; ++kind)
    handlers[kind] = canvas.handler_of(pool[0], static_cast<pointer_event_kind>(kind));
  return handlers;
}

// Room for the pieces: a quarter more than the pool, so that a run made at a load is seldom
// made again (a new run would end a drag that pressed on one of the old run's lines).
void make_room(canvas_model& canvas, hidden_line_pieces& own, line_range pool, std::size_t pieces) {
  if (own.pool == pool && pieces <= own.lines.size()) return;
  canvas.delete_lines(own.lines);
  own = {};
  const std::size_t room = std::max(pool.size() + pool.size() / 4, pieces + pieces / 4) + 16;
  own.lines = canvas.create_lines(room, item_state::hidden, gestures_of(canvas, pool));
  own.pool = pool;
}

void write_pieces_once(canvas_model& canvas, hidden_line_pieces& own,
                       const hidden_line_finder::pieces& pieces) {
  line_batch lines(canvas, own.lines, own.extent);
  const std::size_t rest = own.lines.size() - pieces[0].size() - pieces[1].size();
  lines.write([&](line_batch::cursor& line) {
    for (const std::vector<line_piece>& part : pieces)
      for (const line_piece& p : part)
        if (!line.show(p.x1, p.y1, p.x2, p.y2)) return false;
    for (std::size_t k = 0; k < rest; ++k)
      if (!line.hide()) return false;
    return true;
  });
}

void write_pieces(canvas_model& canvas, hidden_line_pieces& own,
                  const hidden_line_finder::pieces& pieces) {
  try {
    write_pieces_once(canvas, own, pieces);
  } catch (const line_pool::too_wide&) {  // pieces beyond 16 bits: the run keeps 32 from now on
    canvas.widen_lines(own.lines);
    write_pieces_once(canvas, own, pieces);
  }
}

// The pool's own batches keep the area its lines were drawn in; this one only hides them.
void hide_pool(canvas_model& canvas, line_range pool) {
  pixel_rect scratch;
  line_batch lines(canvas, pool, scratch);
  lines.write([&](line_batch::cursor& line) {
    for (std::size_t k = 0; k < pool.size(); ++k)
      if (!line.hide()) return false;
    return true;
  });
}

}  // namespace

hidden_line_view camera_hidden_line_view(const camera_values& camera,
                                         const std::array<int, 4>& viewport, int canvas_width,
                                         int canvas_height, const matrix& c, double zmin) {
  const auto [left, top, right, bottom] = viewport;
  const pixel_rect cells{std::max(left, 0), std::max(top, 0), std::min(right, canvas_width - 1),
                         std::min(bottom, canvas_height - 1)};
  const viewport_pixels vp{double(left), double(top), double(right), double(bottom)};
  return {c, camera.projection_type.perspective(), zmin, camera.prp.z > 0, vp, cells};
}

void draw_hidden_lines(drawn_scene& scene, canvas_model& canvas, line_range pool,
                       hidden_line_pieces& own, const hidden_line_view& view,
                       const line_mask* kept) {
  const hidden_line_finder::pieces& pieces =
      scene.hidden_lines->find(view, scene.objects, pool.size(), &scene.hidden_lines_helper, kept);
  make_room(canvas, own, pool, pieces[0].size() + pieces[1].size());
  write_pieces(canvas, own, pieces);
  hide_pool(canvas, pool);
}

void delete_hidden_lines(canvas_model& canvas, hidden_line_pieces& own) {
  if (own.lines.empty()) return;
  canvas.delete_lines(own.lines);
  own = {};
}

#include "graphic_05/world/mapped_stage.h"

#include <optional>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/geometry/viewpoint.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/render/feature_lines.h"
#include "graphic_05/render/hidden_line_drawing.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/clipped_stage.h"
#include "graphic_05/world/pipeline_stages.h"

namespace {

// Each kept part's ends mapped as the camera maps them; a part that cannot be mapped stops the
// picture there, as it stops the camera's own drawing.
mapped_picture plain_lines(const pipeline_stages& stages, const clipped_scene& clipped,
                           const line_mask* kept) {
  mapped_picture out;
  out.lines.reserve(clipped.kept.size());
  for (std::size_t k = 0; k < clipped.kept.size(); ++k) {
    if (kept && !kept->kept(clipped.kept_edges[k])) continue;
    try {
      const std::array<int, 4> p =
          clipped_pixels(stages.camera(), stages.pixel_viewport(), clipped.kept[k]);
      out.lines.push_back({p[0], p[1], p[2], p[3]});
    } catch (const failure& e) {
      out.note = "Edge " + std::to_string(clipped.kept_edges[k] + 1) +
                 " cannot be mapped to pixels (" + e.what() + "), and the camera stops there too";
      break;
    }
  }
  return out;
}

// The pieces that no face covers, by a finder of its own seeing what the camera sees.
mapped_picture visible_pieces(const pipeline_stages& stages, const camera_pipeline& pipeline,
                              const line_mask* kept) {
  const hidden_line_view view =
      camera_hidden_line_view(stages.camera(), stages.viewport(), stages.canvas_width(),
                              stages.canvas_height(), pipeline.composite(), pipeline.zmin());
  hidden_line_finder finder;
  const hidden_line_finder::pieces& pieces =
      finder.find(view, stages.objects(), stages.edge_count(), nullptr, kept);
  mapped_picture out;
  out.lines.reserve(pieces.count);
  for (std::size_t c = 0; c < pieces.used; ++c)
    pieces.chunks[c].for_each([&](const line_piece& p) {
      out.lines.push_back(p);
      return true;
    });
  return out;
}

void write_lines(canvas_model& canvas, line_range run, const std::vector<line_piece>& lines, int dx,
                 int dy) {
  pixel_rect extent;
  line_batch batch(canvas, run, extent);
  batch.write([&](line_batch::cursor& line) {
    for (const line_piece& p : lines)
      if (!line.show(p.x1 + dx, p.y1 + dy, p.x2 + dx, p.y2 + dy)) return false;
    return true;
  });
}

}  // namespace

mapped_picture map_scene(const pipeline_stages& stages, const clipped_scene& clipped) {
  const std::optional<camera_pipeline> pipeline = stages.pipeline();
  if (!pipeline) return {};
  // Each drawing mode (stage_modes) gives the lines the camera shows in it.
  feature_line_finder features;
  const line_mask* kept =
      stages.modes().feature_lines
          ? &features.lines_kept(stages.objects(), stages.modes().feature_angle,
                                 viewpoint_of(stages.camera()), stages.edge_count())
          : nullptr;
  if (stages.modes().hidden_lines) return visible_pieces(stages, *pipeline, kept);
  return plain_lines(stages, clipped, kept);
}

void draw_mapped_stage(canvas_model& canvas, const pipeline_stages& stages,
                       const mapped_picture& picture, int dx, int dy, const std::string& title) {
  const auto [left, top, right, bottom] = stages.viewport();
  canvas.create_text(4, 2, text_anchor::top_left, title);
  // the camera's rectangle and name, as its viewport phase makes them
  canvas.create_rectangle(left + dx, top + dy, right + dx, bottom + dy, "white");
  canvas.create_text(left + dx, top + dy, text_anchor::top_left, stages.camera().camera_name);
  const std::vector<line_piece>& lines = picture.lines;
  if (lines.empty()) return;
  const line_range run = canvas.create_lines(lines.size(), item_state::disabled, {});
  try {
    write_lines(canvas, run, lines, dx, dy);
  } catch (const line_pool::too_wide&) {  // ends beyond 16 bits: the run keeps 32 from now on
    canvas.widen_lines(run);
    write_lines(canvas, run, lines, dx, dy);
  }
}

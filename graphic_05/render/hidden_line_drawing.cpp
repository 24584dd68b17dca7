#include "graphic_05/render/hidden_line_drawing.h"

#include <algorithm>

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

// Room for the pieces: an eighth more than found. The run is made anew above every item when
// it belongs to another pool or the pieces outgrow its reach (a quarter more than the pool, or
// than the pieces it was first made for): where it lies among the items shows in vector
// pictures, and a new run ends a drag that pressed on one of the old run's lines. Within its
// reach it grows in its place, and a drag on it goes on.
void make_room(canvas_model& canvas, hidden_line_pieces& own, line_range pool, std::size_t pieces) {
  const std::size_t room = pieces + pieces / 8 + 16;
  if (own.pool != pool || pieces > own.reach) {
    canvas.delete_lines(own.lines);
    own.lines = {};
    own.extent = {};
    own.reach = std::max(pool.size() + pool.size() / 4, pieces + pieces / 4) + 16;
    own.lines = canvas.create_lines(room, item_state::hidden, gestures_of(canvas, pool));
    own.pool = pool;
    return;
  }
  if (pieces <= own.lines.size()) return;
  own.lines = canvas.remake_lines(own.lines, room, item_state::hidden, gestures_of(canvas, pool));
  own.extent = {};
}

// One batch for each part of the run, made and destroyed on the canvas's thread and written
// on the workers: part p holds the pieces of chunks [used p / parts, used (p + 1) / parts),
// and the last one the lines left over, hidden. Each batch starts from the run's whole area.
class part_batches {
 public:
  part_batches(canvas_model& canvas, hidden_line_pieces& own,
               const hidden_line_finder::pieces& found, std::size_t parts)
      : own_(own), parts_(parts) {
    own.part_extents.assign(parts + 1, own.extent);
    own.part_starts.assign(parts + 2, 0);
    for (std::size_t p = 0; p < parts; ++p) {
      std::size_t end = own.part_starts[p];
      for (std::size_t c = found.used * p / parts; c < found.used * (p + 1) / parts; ++c)
        end += found.chunks[c].size();
      own.part_starts[p + 1] = end;
    }
    own.part_starts[parts + 1] = own.lines.size();
    if (own.batches.size() < parts + 1)
      own.batches = std::vector<std::optional<line_batch>>(parts + 1);
    for (; made_ <= parts; ++made_)
      own.batches[made_].emplace(canvas, own.lines, own.part_starts[made_],
                                 own.part_starts[made_ + 1], own.part_extents[made_]);
  }
  part_batches(const part_batches&) = delete;
  part_batches& operator=(const part_batches&) = delete;
  // What the parts cover becomes the run's area.
  ~part_batches() {
    for (std::size_t p = 0; p < made_; ++p) own_.batches[p].reset();
    own_.extent = {};
    for (std::size_t p = 0; p < made_; ++p) own_.extent.unite(own_.part_extents[p]);
  }
  line_batch& operator[](std::size_t p) { return *own_.batches[p]; }
  std::size_t parts() const { return parts_; }

 private:
  hidden_line_pieces& own_;
  std::size_t parts_, made_ = 0;
};

void write_pieces_once(canvas_model& canvas, hidden_line_pieces& own,
                       const hidden_line_finder::pieces& found, worker_pool& workers) {
  const std::size_t parts = std::max<std::size_t>(1, std::min(workers.threads(), found.used));
  part_batches batches(canvas, own, found, parts);
  workers.run(parts + 1, [&](std::size_t p) {
    line_batch& lines = batches[p];
    lines.write([&](line_batch::cursor& line) {
      if (p == parts) {
        for (std::size_t k = own.part_starts[p]; k < own.part_starts[p + 1]; ++k)
          if (!line.hide()) return false;
        return true;
      }
      for (std::size_t c = found.used * p / parts; c < found.used * (p + 1) / parts; ++c)
        if (!found.chunks[c].for_each([&](const line_piece& piece) {
              return line.show(piece.x1, piece.y1, piece.x2, piece.y2);
            }))
          return false;
      return true;
    });
  });
}

void write_pieces(canvas_model& canvas, hidden_line_pieces& own,
                  const hidden_line_finder::pieces& found, worker_pool& workers) {
  try {
    write_pieces_once(canvas, own, found, workers);
  } catch (const line_pool::too_wide&) {  // pieces beyond 16 bits: the run keeps 32 from now on
    canvas.widen_lines(own.lines);
    write_pieces_once(canvas, own, found, workers);
  }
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
  const hidden_line_finder::pieces& found =
      scene.hidden_lines->find(view, scene.objects, pool.size(), scene.workers.get(), kept);
  make_room(canvas, own, pool, found.count);
  write_pieces(canvas, own, found, *scene.workers);
  canvas.conceal_lines(pool, true);
}

void delete_hidden_lines(canvas_model& canvas, hidden_line_pieces& own) {
  canvas.conceal_lines(own.pool, false);
  canvas.delete_lines(own.lines);
  own.lines = {};
  own.pool = {};
  own.extent = {};
  own.reach = 0;
}

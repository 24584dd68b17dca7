// Hidden lines: for one camera, the pieces of the scene's edges that no face covers. The faces
// (each split into a fan of triangles, opaque from both sides, clipped to the view volume as
// the camera clips) go into a depth buffer with one cell per pixel of the viewport; each cell
// keeps the nearest face's depth at its centre and that face's depth slope, so an edge is
// compared with the face at the edge's own position. Each edge's visible clipped segment (the
// camera's own pixel ends) is sampled pixel by pixel along its line, and the runs of samples
// that pass come back as pixel segments on that line: a wholly visible edge gives its line.
// The buffer itself is in hidden_depth.h. On the canvas (render/hidden_line_drawing.h), a
// camera draws its pieces as a run of lines that answer its gestures, in place of its pool's
// lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/hidden_lines/hidden_line_view.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/support/line_mask.h"

class worker_pool;

// Reused from one rendering to the next, so that a step allocates nothing once it has grown.
class hidden_line_finder {
 public:
  hidden_line_finder();
  ~hidden_line_finder();
  hidden_line_finder(const hidden_line_finder&) = delete;
  hidden_line_finder& operator=(const hidden_line_finder&) = delete;

  // The visible pieces of the first `edge_count` edges of `objects` in edge order (of those
  // `kept` keeps, when given; every face still covers), each edge's pieces in order from its
  // start, found chunk by chunk of edges: joined in chunk order, they are what one thread
  // finds. The work is shared among `workers` when given, and found in order here when not.
  struct pieces {
    std::vector<piece_list> chunks;  // the first `used` hold this finding's
    std::size_t used = 0;
    std::size_t count = 0;  // in the used chunks together
  };
  const pieces& find(const hidden_line_view& view,
                     const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                     std::size_t edge_count, worker_pool* workers = nullptr,
                     const line_mask* kept = nullptr);

 private:
  struct workspace;
  std::unique_ptr<workspace> work_;
};

// A camera's pieces on the canvas: a run of lines with the camera's gestures, as many as the
// pieces or more (the rest hidden), made after the pool it belongs to, which is concealed
// while they stand in for it.
struct hidden_line_pieces {
  line_range lines;
  line_range pool;  // the pool they stand for; a new pool needs new pieces above it
  pixel_rect extent;
  std::size_t reach = 0;  // the most pieces the run grows to in its place
  // Room kept for writing the run in parts at once: each part's batch, first line and area.
  std::vector<std::optional<line_batch>> batches;
  std::vector<std::size_t> part_starts;
  std::vector<pixel_rect> part_extents;
};

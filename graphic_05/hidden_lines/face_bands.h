// The depth buffer filled in bands of whole tile rows at once. The faces are first sorted out,
// chunk by chunk of faces, into the bands their rows reach (a face crossing the volume's sides
// into every band); then each band fills its faces, chunk after chunk, keeping to its rows.
// Each cell and tile so meets the faces that reach it in face order, and holds what one fill
// of the whole buffer gives, for any number of bands. Used by hidden_lines.cpp alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphic_05/hidden_lines/finder_parts.h"

namespace hidden_depth {

// Kept from one rendering to the next, so that a step allocates nothing once it has grown.
class face_bands {
 public:
  // The buffer emptied, then every face of the scene's `faces` filled in.
  void fill(depth_store& store, const std::vector<vertex_mark>& marks, const view_math& m,
            const scene_ref& scene, std::size_t faces, worker_pool* workers);

 private:
  struct face_chunk {  // faces [first, end) of one object
    std::size_t object;
    std::size_t first, end;
  };
  void sort_out(const face_chunk& chunk, std::size_t c, const std::vector<vertex_mark>& marks,
                const view_math& m, const scene_ref& scene);

  std::size_t bands_ = 1;
  std::vector<face_chunk> chunks_;
  std::vector<std::vector<std::uint32_t>> faces_;  // chunk c's faces in band b at c * bands_ + b
  std::vector<std::size_t> band_of_tile_row_;
  std::vector<recent_triangles> recent_;  // per band
};

}  // namespace hidden_depth

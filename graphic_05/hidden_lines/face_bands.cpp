/*
 * Empties the depth buffer and draws the scene's triangles into it, on one thread for small scenes
 * and in parallel otherwise. The parallel path has two passes: sort_out lists each chunk's faces
 * per band, then each band replays its lists through fill_face, the same routine the single-band
 * path uses. The first pass must be complete before the second starts, since faces_ is the only
 * link between them. Both passes rely on bands_ and band_of_tile_row_, which are set beforehand
 * and only read while the workers run.
 */
#include "graphic_05/hidden_lines/face_bands.h"

#include <algorithm>
#include <cmath>

namespace hidden_depth {

namespace {

// An object of 40000 faces gives chunks of 16384, 16384 and 7232; a chunk never spans two objects.
constexpr std::size_t chunk_faces = 16384;
// Below this many faces one band fills the buffer: waking the workers would cost more.
constexpr std::size_t band_faces = 4096;

// Face f of `object` (its fan of triangles, each clipped to the volume where it crosses it)
// into the buffer.
void fill_face(const view_math& m, const cl_object_3D& object, const vertex_mark* mark,
               const depth_buffer& buffer, std::size_t f) {
  const face_list& faces = object.faces;
  const std::uint64_t begin = faces.offset(f), stop = faces.offset(f + 1);
  if (stop - begin < 3) return;
  const std::uint32_t i0 = faces.index[begin];
  for (std::uint64_t k = begin + 1; k + 1 < stop; ++k) {
    const std::uint32_t i1 = faces.index[k], i2 = faces.index[k + 1];
    const std::uint8_t c0 = mark[i0].code, c1 = mark[i1].code, c2 = mark[i2].code;
    // All three corners are inside the volume, so the pixels already worked out in the marks serve
    // and no clipping is needed.
    if ((c0 | c1 | c2) == 0) {
      buffer.fill(screen_of(m, mark[i0]), screen_of(m, mark[i1]), screen_of(m, mark[i2]));
      continue;
    }
    // A bit common to all three codes puts the whole triangle beyond one plane. Codes that differ
    // prove nothing, as the triangle may still cut through the volume, so those go on to be
    // clipped.
    if ((c0 & c1 & c2) != 0) continue;
    polygon corners;
    corners.n = 3;
    corners.p[0] = m.view.c * object.vertices().columns[i0];
    corners.p[1] = m.view.c * object.vertices().columns[i1];
    corners.p[2] = m.view.c * object.vertices().columns[i2];
    const polygon inside = clip_to_volume(m.view, corners);
    if (inside.n < 3) continue;
    const hpoint& q0 = inside.p[0];
    const screen_point s0 = m.screen(q0.x, q0.y, q0.z);
    for (int j = 1; j + 1 < inside.n; ++j) {
      const hpoint &q1 = inside.p[j], &q2 = inside.p[j + 1];
      buffer.fill(s0, m.screen(q1.x, q1.y, q1.z), m.screen(q2.x, q2.y, q2.z));
    }
  }
}

}  // namespace

void face_bands::fill(depth_store& store, const std::vector<vertex_mark>& marks, const view_math& m,
                      const scene_ref& scene, std::size_t faces, worker_pool* workers) {
  const pixel_rect& area = m.view.cells;
  depth_buffer(store, area).clear();
  if (area.empty()) return;
  // Both bounds are inclusive, so this rounds the row count up to whole tiles; the last tile row
  // may be partly filled.
  const std::size_t tile_rows =
      static_cast<std::size_t>(area.bottom - area.top + tile::side) / tile::side;
  // Capping at tile_rows gives every band at least one tile row: with 8 threads, 100 tile rows
  // make 16 bands and 10 make 10.
  bands_ = !workers || faces < band_faces ? 1 : std::min(tile_rows, 2 * workers->threads());
  if (recent_.size() < bands_) recent_.resize(bands_);
  // These memories outlive a rendering but the cells do not: a triangle remembered from the last
  // one would count as already filled in a buffer just emptied.
  for (std::size_t b = 0; b < bands_; ++b) depth_buffer::forget_triangles(recent_[b]);
  if (bands_ == 1) {
    const depth_buffer buffer(store, area, {area.top, area.bottom}, recent_[0]);
    for (std::size_t o = 0; o < scene.objects.size(); ++o)
      for (std::size_t f = 0; f < scene.objects[o]->faces.size(); ++f)
        fill_face(m, *scene.objects[o], marks.data() + scene.first_vertex[o], buffer, f);
    return;
  }
  band_of_tile_row_.resize(tile_rows);
  // With 10 tile rows and 4 bands the bands start at 0, 2, 5 and 7. The fill below computes its
  // tops with the same division, and the two must agree or faces go to the wrong band.
  for (std::size_t b = 0; b < bands_; ++b)
    for (std::size_t t = tile_rows * b / bands_; t < tile_rows * (b + 1) / bands_; ++t)
      band_of_tile_row_[t] = b;
  chunks_.clear();
  for (std::size_t o = 0; o < scene.objects.size(); ++o)
    for (std::size_t f = 0; f < scene.objects[o]->faces.size(); f += chunk_faces)
      chunks_.push_back({o, f, std::min(scene.objects[o]->faces.size(), f + chunk_faces)});
  if (faces_.size() < chunks_.size() * bands_) faces_.resize(chunks_.size() * bands_);
  // Chunk c writes only its own bands_ lists, so the chunks need no lock.
  workers->run(chunks_.size(), [&](std::size_t c) { sort_out(chunks_[c], c, marks, m, scene); });
  workers->run(bands_, [&](std::size_t b) {
    const int top = area.top + static_cast<int>(tile_rows * b / bands_) * tile::side;
    const int next = area.top + static_cast<int>(tile_rows * (b + 1) / bands_) * tile::side;
    // Bands meet at tile boundaries, so no two workers write the same cell or tile.
    const depth_buffer buffer(store, area, {top, std::min(area.bottom, next - 1)}, recent_[b]);
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
      const cl_object_3D& object = *scene.objects[chunks_[c].object];
      const vertex_mark* mark = marks.data() + scene.first_vertex[chunks_[c].object];
      for (const std::uint32_t f : faces_[c * bands_ + b])
        fill_face(m, object, mark, buffer, chunks_[c].first + f);
    }
  });
}

// Each face of the chunk into the bands from the first its triangles' rows reach to the last,
// found as the buffer's fill finds them; a triangle crossing the volume's sides reaches every
// band, and one wholly outside none.
void face_bands::sort_out(const face_chunk& chunk, std::size_t c,
                          const std::vector<vertex_mark>& marks, const view_math& m,
                          const scene_ref& scene) {
  const pixel_rect& area = m.view.cells;
  const face_list& faces = scene.objects[chunk.object]->faces;
  const vertex_mark* mark = marks.data() + scene.first_vertex[chunk.object];
  std::vector<std::uint32_t>* out = faces_.data() + c * bands_;
  for (std::size_t b = 0; b < bands_; ++b) out[b].clear();
  // The row must not lie above area.top: the difference would turn into a huge unsigned index.
  const auto band_of_row = [&](double row) {
    return band_of_tile_row_[static_cast<std::size_t>(static_cast<int>(row) - area.top) /
                             tile::side];
  };
  for (std::size_t f = chunk.first; f < chunk.end; ++f) {
    const std::uint64_t begin = faces.offset(f), stop = faces.offset(f + 1);
    if (stop - begin < 3) continue;
    // An empty range, so a face whose triangles all drop out joins no band.
    std::size_t low = bands_, high = 0;
    const vertex_mark& a = mark[faces.index[begin]];
    for (std::uint64_t k = begin + 1; k + 1 < stop; ++k) {
      const vertex_mark &p = mark[faces.index[k]], &q = mark[faces.index[k + 1]];
      if ((a.code | p.code | q.code) != 0) {
        if ((a.code & p.code & q.code) != 0) continue;
        low = 0, high = bands_ - 1;
        break;
      }
      const std::optional<std::array<double, 2>> rows =
          depth_buffer::rows_filled(area, {a.x, a.y, 0}, {p.x, p.y, 0}, {q.x, q.y, 0});
      if (!rows) continue;
      low = std::min(low, band_of_row((*rows)[0]));
      high = std::max(high, band_of_row((*rows)[1]));
    }
    // Bands between two reached ones are included even if no triangle touches them. Faces are
    // stored relative to the chunk's first, which fill adds back.
    for (std::size_t b = low; b <= high && b < bands_; ++b)
      out[b].push_back(static_cast<std::uint32_t>(f - chunk.first));
  }
}

}  // namespace hidden_depth

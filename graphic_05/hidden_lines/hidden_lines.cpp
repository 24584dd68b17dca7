#include "graphic_05/hidden_lines/hidden_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/hidden_lines/edge_sampling.h"
#include "graphic_05/hidden_lines/face_bands.h"
#include "graphic_05/hidden_lines/finder_parts.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/worker_pool.h"

using namespace hidden_depth;

namespace {

// The work is cut into parts of a fixed size, whatever the number of threads, and what each
// part finds is joined in order: vertices are marked and tested in chunks, the edges sampled
// in chunks, and the depth buffer filled in bands of whole tile rows.
constexpr std::size_t chunk_vertices = 8192;
constexpr std::size_t chunk_edges = 16384;
}  // namespace

struct hidden_line_finder::workspace {
  std::vector<vertex_mark> marks;
  std::vector<std::int8_t> seen;          // per vertex: 1 passes, 0 covered, -1 outside the volume
  std::vector<std::size_t> first_vertex;  // per object, into marks
  std::vector<std::array<double, 2>> ranges;  // per chunk of vertices: its depth keys' range
  depth_store buffer;
  face_bands bands;
  hidden_line_finder::pieces pieces;
};

namespace {

void mark_vertices(const view_math& m, const scene_ref& scene, std::vector<vertex_mark>& marks,
                   std::size_t from, std::size_t to, std::array<double, 2>& range) {
  for (std::size_t o = 0; o < scene.objects.size(); ++o) {
    const std::vector<hpoint>& columns = scene.objects[o]->vertices().columns;
    const std::size_t base = scene.first_vertex[o];
    const std::size_t first = std::max(from, base), end = std::min(to, base + columns.size());
    for (std::size_t j = first; j < end; ++j) {
      const hpoint p = m.view.c * columns[j - base];
      const auto [px, py] = m.pixel(p.x, p.y, p.z);
      const int code = m.outcode(p);
      marks[j] = {px, py, m.raw_key(p.z), static_cast<std::uint8_t>(code)};
      if (code == 0 && std::isfinite(marks[j].key)) {
        range[0] = std::min(range[0], marks[j].key);
        range[1] = std::max(range[1], marks[j].key);
      }
    }
  }
}

// Each vertex of [from, to) inside the volume, tested once on its own pixel: the ends of most
// edges.
void test_vertices(const view_math& m, const std::vector<vertex_mark>& marks,
                   const depth_buffer& buffer, std::vector<std::int8_t>& seen, std::size_t from,
                   std::size_t to) {
  for (std::size_t j = from; j < to; ++j) {
    const vertex_mark& v = marks[j];
    seen[j] = -1;
    if (v.code != 0 || !pixel_fits(v.x) || !pixel_fits(v.y)) continue;
    const screen_point p = screen_of(m, v);
    seen[j] = passes(buffer, static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y), p.x,
                     p.y, p.key);
  }
}

bool fits(const screen_point& p) { return pixel_fits(p.x) && pixel_fits(p.y); }

// The clipped, mapped segment of edge a-b of an object, as the camera's edge walk makes it;
// false for an edge the camera does not draw.
bool segment_of(const view_math& m, const cl_object_3D& object, const vertex_mark* mark,
                const std::int8_t* seen, std::uint32_t a, std::uint32_t b, visible_segment& s) {
  const vertex_mark &p = mark[a], &q = mark[b];
  if ((p.code | q.code) == 0) {
    s.a = screen_of(m, p);
    s.b = screen_of(m, q);
    s.seen_a = seen[a], s.seen_b = seen[b];
    s.ends_pass = seen[a] == 1 && seen[b] == 1;
  } else {
    s.seen_a = s.seen_b = -1;
    s.ends_pass = false;
    if ((p.code & q.code) != 0) return false;
    const hpoint from = m.view.c * object.vertices().columns[a];
    const hpoint to = m.view.c * object.vertices().columns[b];
    const std::optional<clipped_segment> c =
        m.view.perspective ? clip_perspective(from, to, m.view.zmin) : clip_parallel(from, to);
    if (!c) return false;
    s.a = m.screen(c->x1, c->y1, c->z1);
    s.b = m.screen(c->x2, c->y2, c->z2);
  }
  if (!fits(s.a) || !fits(s.b)) return false;  // the camera's walk fails there first
  s.x1 = static_cast<std::int32_t>(s.a.x), s.y1 = static_cast<std::int32_t>(s.a.y);
  s.x2 = static_cast<std::int32_t>(s.b.x), s.y2 = static_cast<std::int32_t>(s.b.y);
  return true;
}

// The pieces of edges [from, to) in edge order.
void find_pieces(const view_math& m, const scene_ref& scene, const std::vector<vertex_mark>& marks,
                 const std::vector<std::int8_t>& seen, const depth_buffer& buffer, std::size_t from,
                 std::size_t to, const line_mask* kept, piece_list& out) {
  std::size_t edge_base = 0;
  for (std::size_t o = 0; o < scene.objects.size() && edge_base < to; ++o) {
    const cl_object_3D& object = *scene.objects[o];
    const face_list& faces = object.faces;
    const std::uint64_t count = faces.end_offset() - faces.offset(0);
    const std::uint64_t first = std::max<std::uint64_t>(from, edge_base) - edge_base;
    const std::uint64_t end = std::min<std::uint64_t>(to, edge_base + count) - edge_base;
    const vertex_mark* mark = marks.data() + scene.first_vertex[o];
    const std::int8_t* seen_here = seen.data() + scene.first_vertex[o];
    if (first < end) {
      const std::uint64_t k0 = faces.offset(0) + first, k1 = faces.offset(0) + end;
      const std::uint64_t line_of_edge = edge_base - faces.offset(0);  // modulo 2^64
      for_each_face_edge(faces.index.data(), faces.offset_data(), faces.size(), k0, k1,
                         [&](std::uint64_t k, std::uint32_t a, std::uint32_t b) {
                           if (kept && !kept->kept(line_of_edge + k)) return true;
                           visible_segment s;
                           if (segment_of(m, object, mark, seen_here, a, b, s))
                             add_pieces(buffer, m.view.cells, s, out);
                           return true;
                         });
    }
    edge_base += count;
  }
}

// The depth keys of the view volume, from far to near.
std::array<double, 2> volume_keys(const hidden_line_view& view) {
  if (view.perspective) return {1, 1 / view.zmin};
  return {-1, 1};
}

// Every vertex marked, and the scale of the depth keys from their range inside the volume.
void mark_all(std::vector<vertex_mark>& marks, std::vector<std::array<double, 2>>& ranges,
              view_math& m, const scene_ref& scene, std::size_t vertices, worker_pool* workers) {
  marks.resize(vertices);
  const std::size_t chunks = chunks_of(vertices, chunk_vertices);
  ranges.assign(chunks, {HUGE_VAL, -HUGE_VAL});
  in_parts(workers, chunks, [&](std::size_t c) {
    std::array<double, 2> own = ranges[c];  // kept apart from the other threads' cache lines
    mark_vertices(m, scene, marks, c * chunk_vertices, std::min(vertices, (c + 1) * chunk_vertices),
                  own);
    ranges[c] = own;
  });
  std::array<double, 2> range{HUGE_VAL, -HUGE_VAL};
  for (const std::array<double, 2>& r : ranges)
    range = {std::min(range[0], r[0]), std::max(range[1], r[1])};
  if (!(range[0] < range[1])) range = volume_keys(m.view);
  m.key_low = range[0];
  m.key_scale = 1 / (range[1] - range[0]);
}

}  // namespace

hidden_line_finder::hidden_line_finder() : work_(std::make_unique<workspace>()) {}
hidden_line_finder::~hidden_line_finder() = default;

const hidden_line_finder::pieces& hidden_line_finder::find(
    const hidden_line_view& view, const std::vector<std::unique_ptr<cl_object_3D>>& objects,
    std::size_t edge_count, worker_pool* workers, const line_mask* kept) {
  workspace& w = *work_;
  w.first_vertex.clear();
  std::size_t vertices = 0, faces = 0;
  for (const auto& object : objects) {
    w.first_vertex.push_back(vertices);
    vertices += object->vertices().size();
    faces += object->faces.size();
  }
  const scene_ref scene{objects, w.first_vertex, edge_count};
  view_math m{view};
  mark_all(w.marks, w.ranges, m, scene, vertices, workers);
  w.bands.fill(w.buffer, w.marks, m, scene, faces, workers);
  const depth_buffer buffer(w.buffer, view.cells);
  w.seen.resize(vertices);
  in_parts(workers, chunks_of(vertices, chunk_vertices), [&](std::size_t c) {
    test_vertices(m, w.marks, buffer, w.seen, c * chunk_vertices,
                  std::min(vertices, (c + 1) * chunk_vertices));
  });
  pieces& found = w.pieces;
  const std::size_t chunks = chunks_of(edge_count, chunk_edges);
  if (found.chunks.size() < chunks) found.chunks.resize(chunks);
  found.used = chunks;
  in_parts(workers, chunks, [&](std::size_t c) {
    // Neighbouring chunks' vectors share cache lines: each grows a copy of its vector's ends
    // on its own thread's stack, and puts it back once done.
    piece_list out;
    out.swap(found.chunks[c]);
    out.clear();
    find_pieces(m, scene, w.marks, w.seen, buffer, c * chunk_edges,
                std::min(edge_count, (c + 1) * chunk_edges), kept, out);
    out.swap(found.chunks[c]);
  });
  found.count = 0;
  for (std::size_t c = 0; c < chunks; ++c) found.count += found.chunks[c].size();
  return found;
}

#include "graphic_05/hidden_lines/hidden_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/hidden_lines/hidden_depth.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/helper_thread.h"

using namespace hidden_depth;

namespace {

// Below this many edges the helper thread costs more than it saves.
constexpr std::size_t two_thread_edges = 65536;

// One vertex as the camera sees it: its real pixel, depth key (larger
// is nearer: z or -z in the unit cube, 1/z in the frustum, all linear across the screen) and
// outcode.
struct vertex_mark {
  double x, y, key;
  std::uint8_t code;
};

}  // namespace

struct hidden_line_finder::workspace {
  std::vector<vertex_mark> marks;
  std::vector<std::int8_t> seen;          // per vertex: 1 passes, 0 covered, -1 outside the volume
  std::vector<std::size_t> first_vertex;  // per object, into marks
  std::array<depth_store, 2> buffers;
  hidden_line_finder::pieces pieces;
};

namespace {

// The objects' faces and edges as one sequence, so that work can be split at any face or edge.
struct scene_ref {
  const std::vector<std::unique_ptr<cl_object_3D>>& objects;
  const std::vector<std::size_t>& first_vertex;
  std::size_t edge_count;
};

struct view_math {
  const hidden_line_view& view;
  double key_low = 0, key_scale = 1;

  int outcode(const hpoint& p) const {
    return view.perspective ? assign_perspective_outcode(p.x, p.y, p.z, view.zmin)
                            : assign_parallel_outcode(p.x, p.y, p.z);
  }
  double raw_key(double z) const {
    if (view.perspective) return 1 / z;
    return view.prp_above ? z : -z;
  }
  double key(double z) const { return (raw_key(z) - key_low) * key_scale; }
  // The camera's own window-to-viewport formula, before truncation.
  std::array<double, 2> pixel(double x, double y, double z) const {
    if (view.perspective) return {view.vp.perspective_x(x / z), view.vp.perspective_y(y / z)};
    return {view.vp.parallel_x(x), view.vp.parallel_y(y)};
  }
  screen_point screen(double x, double y, double z) const {
    const auto [px, py] = pixel(x, y, z);
    return {px, py, key(z)};
  }
};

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

screen_point screen_of(const view_math& m, const vertex_mark& v) {
  return {v.x, v.y, (v.key - m.key_low) * m.key_scale};
}

// Every face of objects' faces [from, to) (numbered across the objects) into the buffer.
void fill_faces(const view_math& m, const scene_ref& scene, const std::vector<vertex_mark>& marks,
                const depth_buffer& buffer, std::size_t from, std::size_t to) {
  std::size_t face_base = 0;
  for (std::size_t o = 0; o < scene.objects.size(); ++o) {
    const cl_object_3D& object = *scene.objects[o];
    const face_list& faces = object.faces;
    const std::size_t count = faces.size();
    const std::size_t first = std::max(from, face_base), end = std::min(to, face_base + count);
    const vertex_mark* mark = marks.data() + scene.first_vertex[o];
    for (std::size_t f = first; f < end; ++f) {
      const std::uint64_t begin = faces.offset(f - face_base);
      const std::uint64_t stop = faces.offset(f - face_base + 1);
      if (stop - begin < 3) continue;
      const std::uint32_t i0 = faces.index[begin];
      for (std::uint64_t k = begin + 1; k + 1 < stop; ++k) {
        const std::uint32_t i1 = faces.index[k], i2 = faces.index[k + 1];
        const std::uint8_t c0 = mark[i0].code, c1 = mark[i1].code, c2 = mark[i2].code;
        if ((c0 | c1 | c2) == 0) {
          buffer.fill(screen_of(m, mark[i0]), screen_of(m, mark[i1]), screen_of(m, mark[i2]));
          continue;
        }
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
    face_base += count;
  }
}

// An edge's visible clipped segment: the camera's pixel ends, the real pixels they were
// truncated from, and the depth keys there.
struct visible_segment {
  std::int32_t x1, y1, x2, y2;
  screen_point a, b;
  std::int8_t seen_a = -1, seen_b = -1;  // whether the ends pass, when already known
};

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

__extension__ typedef __int128 wide;

// The pixels of a line from (x1, y1), n steps along its longer side: step k is at
// (x1 + round(k dx / n), y1 + round(k dy / n)), halves away from zero, found by adding up
// rather than dividing.
class line_steps {
 public:
  line_steps(std::int64_t x1, std::int64_t y1, std::int64_t dx, std::int64_t dy, std::int64_t n,
             std::int64_t k)
      : x_(x1, dx, n, k), y_(y1, dy, n, k) {}
  std::int64_t x() const { return x_.at; }
  std::int64_t y() const { return y_.at; }
  void next() {
    x_.next();
    y_.next();
  }

 private:
  struct axis {
    axis(std::int64_t start, std::int64_t d, std::int64_t n, std::int64_t k)
        : step(d < 0 ? -1 : 1), add(2 * (d < 0 ? -d : d)), whole(2 * (n == 0 ? 1 : n)) {
      rest = whole / 2;
      at = start;
      if (k == 0) return;
      // (2 k |d| + n) / 2n, the quotient and its remainder; k |d| may pass 2^63
      const wide numerator = static_cast<wide>(k) * add + whole / 2;
      at = start + step * static_cast<std::int64_t>(numerator / whole);
      rest = static_cast<std::int64_t>(numerator % whole);
    }
    void next() {
      rest += add;
      if (rest >= whole) rest -= whole, at += step;
    }
    std::int64_t step, add, whole, at = 0, rest = 0;
  };
  axis x_, y_;
};

// Samples the segment at every pixel of its line and adds the runs that no face covers.
void add_pieces(const depth_buffer& buffer, const pixel_rect& area, const visible_segment& s,
                std::vector<line_piece>& out) {
  const std::int64_t dx = std::int64_t{s.x2} - s.x1, dy = std::int64_t{s.y2} - s.y1;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  double step = 0;  // 1 / n, worked out at the first inner sample: most edges have none
  // the ends are the segment's own ends exactly
  const auto visible = [&](std::int64_t k, std::int64_t x, std::int64_t y) {
    if (k == 0) return s.seen_a >= 0 ? s.seen_a == 1 : passes(buffer, x, y, s.a.x, s.a.y, s.a.key);
    if (k == n) return s.seen_b >= 0 ? s.seen_b == 1 : passes(buffer, x, y, s.b.x, s.b.y, s.b.key);
    if (step == 0) step = 1.0 / static_cast<double>(n);
    const double t = static_cast<double>(k) * step;
    return passes(buffer, x, y, s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y),
                  s.a.key + t * (s.b.key - s.a.key));
  };
  const auto point = [&](std::int64_t k, std::int64_t& x, std::int64_t& y) {
    const line_steps at(s.x1, s.y1, dx, dy, n, k);
    x = at.x(), y = at.y();
  };
  const auto add = [&](std::int64_t first, std::int64_t last) {
    if (first == 0 && last == n) return out.push_back({s.x1, s.y1, s.x2, s.y2});
    std::int64_t x1, y1, x2, y2;
    point(first, x1, y1);
    point(last, x2, y2);
    out.push_back({static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                   static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)});
  };
  // Only samples near the buffer can be covered; the rest of a long line is visible as it is.
  std::int64_t low = 0, high = n;
  const bool inside = std::min(s.x1, s.x2) >= area.left && std::max(s.x1, s.x2) <= area.right &&
                      std::min(s.y1, s.y2) >= area.top && std::max(s.y1, s.y2) <= area.bottom;
  if (n > 0 && !inside) {
    double t0 = 0, t1 = 1;
    const auto limit = [&](double start, double delta, double lo, double hi) {
      if (delta == 0) {
        if (start < lo || start > hi) t0 = 1, t1 = 0;
        return;
      }
      double a = (lo - start) / delta, b = (hi - start) / delta;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a), t1 = std::min(t1, b);
    };
    limit(s.x1, static_cast<double>(dx), area.left - 2.0, area.right + 2.0);
    limit(s.y1, static_cast<double>(dy), area.top - 2.0, area.bottom + 2.0);
    if (t0 > t1) return out.push_back({s.x1, s.y1, s.x2, s.y2});
    low = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(t0 * n)) - 1);
    high = std::min<std::int64_t>(n, static_cast<std::int64_t>(std::ceil(t1 * n)) + 1);
  }
  std::int64_t start = low > 0 ? 0 : -1;
  line_steps at(s.x1, s.y1, dx, dy, n, low);
  for (std::int64_t k = low; k <= high; ++k, at.next()) {
    const bool seen = visible(k, at.x(), at.y());
    if (seen && start < 0) start = k;
    if (!seen && start >= 0) add(start, k - 1), start = -1;
  }
  if (high < n && start < 0) start = high + 1;
  if (start >= 0) add(start, n);
}

// The clipped, mapped segment of edge a-b of an object, as the camera's edge walk makes it;
// false for an edge the camera does not draw.
bool segment_of(const view_math& m, const cl_object_3D& object, const vertex_mark* mark,
                const std::int8_t* seen, std::uint32_t a, std::uint32_t b, visible_segment& s) {
  const vertex_mark &p = mark[a], &q = mark[b];
  if ((p.code | q.code) == 0) {
    s.a = screen_of(m, p);
    s.b = screen_of(m, q);
    s.seen_a = seen[a], s.seen_b = seen[b];
  } else {
    s.seen_a = s.seen_b = -1;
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
                 std::size_t to, const line_mask* kept, std::vector<line_piece>& out) {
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

}  // namespace

hidden_line_finder::hidden_line_finder() : work_(std::make_unique<workspace>()) {}
hidden_line_finder::~hidden_line_finder() = default;

const hidden_line_finder::pieces& hidden_line_finder::find(
    const hidden_line_view& view, const std::vector<std::unique_ptr<cl_object_3D>>& objects,
    std::size_t edge_count, helper_thread* helper, const line_mask* kept) {
  workspace& w = *work_;
  w.first_vertex.clear();
  std::size_t vertices = 0, faces = 0;
  for (const auto& object : objects) {
    w.first_vertex.push_back(vertices);
    vertices += object->vertices().size();
    faces += object->faces.size();
  }
  const scene_ref scene{objects, w.first_vertex, edge_count};
  if (edge_count < two_thread_edges) helper = nullptr;
  const std::size_t parts = helper ? 2 : 1;
  view_math m{view};
  w.marks.resize(vertices);
  std::array<std::array<double, 2>, 2> ranges{{{HUGE_VAL, -HUGE_VAL}, {HUGE_VAL, -HUGE_VAL}}};
  in_two_parts(helper, [&](std::size_t part) {
    std::array<double, 2> own = ranges[part];  // kept apart from the other thread's cache line
    mark_vertices(m, scene, w.marks, vertices * part / 2, vertices * (part + 1) / 2, own);
    ranges[part] = own;
  });
  std::array<double, 2> range{std::min(ranges[0][0], ranges[1][0]),
                              std::max(ranges[0][1], ranges[1][1])};
  if (!(range[0] < range[1])) range = volume_keys(view);
  m.key_low = range[0];
  m.key_scale = 1 / (range[1] - range[0]);

  const pixel_rect& area = view.cells;
  const std::size_t cells = area.empty() ? 0
                                         : static_cast<std::size_t>(area.right - area.left + 1) *
                                               static_cast<std::size_t>(area.bottom - area.top + 1);
  const std::array<depth_buffer, 2> buffers{depth_buffer(w.buffers[0], area),
                                            depth_buffer(w.buffers[1], area)};
  for (std::size_t part = 0; part < parts; ++part) buffers[part].clear();
  if (cells > 0) {
    in_two_parts(helper, [&](std::size_t part) {
      fill_faces(m, scene, w.marks, buffers[parts == 2 ? part : 0], faces * part / 2,
                 faces * (part + 1) / 2);
    });
    if (parts == 2)
      in_two_parts(helper, [&](std::size_t part) {
        merge(w.buffers[0].cells, w.buffers[1].cells, cells * part / 2, cells * (part + 1) / 2);
      });
  }
  w.seen.resize(vertices);
  in_two_parts(helper, [&](std::size_t part) {
    test_vertices(m, w.marks, buffers[0], w.seen, vertices * part / 2, vertices * (part + 1) / 2);
  });
  in_two_parts(helper, [&](std::size_t part) {
    // The two parts' vectors share a cache line: each thread grows its own copy of the
    // vector's ends, on its own stack, and puts it back once done.
    std::vector<line_piece> out;
    out.swap(w.pieces[part]);
    out.clear();
    find_pieces(m, scene, w.marks, w.seen, buffers[0], edge_count * part / 2,
                edge_count * (part + 1) / 2, kept, out);
    out.swap(w.pieces[part]);
  });
  return w.pieces;
}

#include "graphic_05/cl_camera.h"

#include <algorithm>
#include <cmath>

#include "graphic_05/cl_world.h"
#include "graphic_05/clipping.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/pixel_map.h"

namespace {

// Pixel corners stay within +-2^29, so that the sizes, texts and margins the canvas and the
// toolkit work out from them cannot overflow an int.
constexpr double max_corner = 536870912.0;

// A fraction of the canvas size in pixels, truncated toward zero.
int viewport_corner(double fraction, double size) {
  const double whole = std::trunc(fraction * size);
  if (!(std::fabs(whole) <= max_corner))  // NaN fails here too
    throw failure("viewport fraction " + format_real(fraction) + " is beyond the canvas's pixels");
  return static_cast<int>(whole);
}

}  // namespace

cl_camera::cl_camera(std::string camera_name, std::string projection_type, point vrp, point vpn,
                     point vup, point prp, std::array<double, 6> w, std::array<double, 4> s,
                     canvas_model* canvas)
    : camera_name(std::move(camera_name)),
      projection_type(std::move(projection_type)),
      vrp(vrp), vpn(vpn), vup(vup), prp(prp),
      w(w), umin(w[0]), umax(w[1]), vmin(w[2]), vmax(w[3]), nmin(w[4]), nmax(w[5]),
      s(s), xmin(s[0]), ymin(s[1]), xmax(s[2]), ymax(s[3]),
      u_axis(cross(vpn, vup)),
      canvas(canvas) {}

void cl_camera::take_picture() {
  viewport_phase();
  if (world && world->view_volumes) world->view_volumes->camera_rendered(*this);
  edge_phase();
}

void cl_camera::viewport_phase() {
  const double width = canvas->width() - 4, height = canvas->height() - 4;
  viewportLeft = viewport_corner(xmin, width);
  viewportTop = viewport_corner(ymin, height);
  viewportRight = viewport_corner(xmax, width);
  viewportBottom = viewport_corner(ymax, height);
  if (!viewport) {
    viewport = canvas->create_rectangle(viewportLeft, viewportTop, viewportRight, viewportBottom,
                                        "white");
    text = canvas->create_text(viewportLeft, viewportTop, text_anchor::top_left, camera_name);
    temp_text = canvas->create_text(viewportRight, viewportTop, text_anchor::top_right, "");
    return;
  }
  canvas->move(*viewport, viewportLeft, viewportTop, viewportRight, viewportBottom);
  canvas->move_to(*text, viewportLeft, viewportTop);
  canvas->move_to(*temp_text, viewportRight, viewportTop);
  attach_gestures(*viewport);
}

const std::array<handler_id, 6>& cl_camera::gesture_handlers() {
  if (gesture_handlers_[0] == 0) {  // in pointer_event_kind order
    using e = const pointer_event&;
    gesture_handlers_ = {
        canvas->register_handler([this](e ev) { left_mouse_click_callback(ev); }),
        canvas->register_handler([this](e ev) { left_mouse_release_callback(ev); }),
        canvas->register_handler([this](e ev) { left_mouse_down_motion_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_click_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_release_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_down_motion_callback(ev); })};
  }
  return gesture_handlers_;
}

void cl_camera::attach_gestures(item_handle item) {
  static constexpr pointer_event_kind order[] = {
      pointer_event_kind::left_press,  pointer_event_kind::left_release,
      pointer_event_kind::left_drag,   pointer_event_kind::right_press,
      pointer_event_kind::right_release, pointer_event_kind::right_drag};
  const std::array<handler_id, 6>& handlers = gesture_handlers();
  for (std::size_t i = 0; i < 6; ++i) canvas->attach(item, order[i], handlers[i]);
}

void cl_camera::rebuild_line_pool() {
  const std::uint64_t count = world->number_of_edges;
  // Room for every pool on this canvas once all are rebuilt, taken before the first of them
  // grows the canvas: growing it pool by pool would copy the pools made so far each time.
  std::size_t room = canvas->item_count();
  for (const auto& camera : world->cameras) {
    if (camera->canvas != canvas) continue;
    room -= camera->line_handles.size();
    room += std::max<std::size_t>(camera->line_handles.size(), count);
  }
  canvas->reserve_room(room);
  for (item_handle line : line_handles) canvas->delete_item(line);
  line_handles.clear();
  line_handles.shrink_to_fit();
  canvas->create_lines(count, item_state::disabled, gesture_handlers(), line_handles);
  // new lines sit at (0, 0), in the part that holds them
  lines_extent_[0] = count / 2 > 0 ? pixel_rect{0, 0, 0, 0} : pixel_rect{};
  lines_extent_[1] = count > 0 ? pixel_rect{0, 0, 0, 0} : pixel_rect{};
}

void cl_camera::edge_phase() {
  if (world && world->new_objects_are_loaded_flag) rebuild_line_pool();
  if (projection_type == "perspective") {
    const auto [c, zmin] = composite_perspective();
    if (zmin <= 0) {
      say({"zmin is less than or equal to zero.  zmin=", zmin});
      return;
    }
    walk_edges<true>(c, zmin);
  } else {
    walk_edges<false>(composite_parallel(), 0.0);
  }
  canvas->flush();
}

namespace {

// Each part of a pool smaller than this is walked on the calling thread alone: handing it to
// the helper thread would cost more than it saves.
constexpr std::size_t min_part_lines = 16384;

// The lines one object's edges draw: edge k of its index list, from first_edge up to end_edge,
// draws line first_line + (k - first_edge) of the pool.
struct object_span {
  const cl_object_3D* object;
  std::size_t first_vertex;  // in the workspace's per-vertex arrays
  std::uint64_t first_edge, end_edge;
  std::size_t first_line;
  std::size_t end_line() const { return first_line + (end_edge - first_edge); }
};

// The pool's lines go to the objects' edges in object order, as far as the pool reaches.
std::vector<object_span> spans_of(const cl_world& world, std::size_t pool_size) {
  std::vector<object_span> spans;
  std::size_t next_line = 0, next_vertex = 0;
  for (const auto& object : world.objects) {
    if (next_line >= pool_size) break;
    const std::vector<std::uint64_t>& offset = object->faces.offset;
    const std::size_t face_count = object->faces.size();
    if (face_count > 0) {
      const std::uint64_t end = std::min(offset[face_count], offset[0] + (pool_size - next_line));
      spans.push_back({object.get(), next_vertex, offset[0], end, next_line});
      next_line = spans.back().end_line();
    }
    next_vertex += object->vertices.size();
  }
  return spans;
}

std::size_t vertices_before(const std::vector<object_span>& spans) {
  return spans.empty() ? 0 : spans.back().first_vertex + spans.back().object->vertices.size();
}

// A segment the fast map refused: the camera's own maps report why.
template <bool perspective>
std::array<int, 4> mapped_by_camera(const cl_camera& camera, const clipped_segment& s) {
  std::pair<int, int> a, b;
  if constexpr (perspective) {
    a = camera.window2viewport_perspective(s.x1 / s.z1, s.y1 / s.z1);
    b = camera.window2viewport_perspective(s.x2 / s.z2, s.y2 / s.z2);
  } else {
    a = camera.window2viewport_parallel(s.x1, s.y1);
    b = camera.window2viewport_parallel(s.x2, s.y2);
  }
  return {a.first, a.second, b.first, b.second};
}

// One rendering's edge walk. Each vertex is transformed once, with its outcode and (inside the
// volume) its pixel, so an edge is accepted or rejected from two bytes and an accepted edge
// reads its two pixels; only an edge that crosses the volume transforms its ends again (the
// same products, so the same numbers) and goes through the clip functions.
template <bool perspective>
struct edge_walker {
  const matrix& c;
  double zmin;
  viewport_pixels vp;
  const std::vector<object_span>& spans;
  std::uint8_t* codes;
  vertex_pixel* pixels;

  int outcode(const hpoint& p) const {
    if constexpr (perspective) return assign_perspective_outcode(p.x, p.y, p.z, zmin);
    else return assign_parallel_outcode(p.x, p.y, p.z);
  }

  // A window point in real pixels, by the camera's own formula.
  std::array<double, 2> pixel(double x, double y, double z) const {
    if constexpr (perspective) return {vp.perspective_x(x / z), vp.perspective_y(y / z)};
    else return {vp.parallel_x(x), vp.parallel_y(y)};
  }

  // Both ends in pixels, or false when a coordinate would fail the camera's own maps.
  bool map(const clipped_segment& s, std::array<int, 4>& out) const {
    const auto [a, b] = pixel(s.x1, s.y1, s.z1);
    const auto [c2, d] = pixel(s.x2, s.y2, s.z2);
    if (!(pixel_fits(a) && pixel_fits(b) && pixel_fits(c2) && pixel_fits(d))) return false;
    out = {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c2), static_cast<int>(d)};
    return true;  // the casts truncate toward zero, as the camera's maps do
  }

  // Vertices `from` up to `to` of the workspace's arrays, which hold every object's in turn;
  // returns whether all of them lie inside the volume on pixels the maps take.
  bool mark_vertices(std::size_t from, std::size_t to) const {
    std::uint8_t any = 0;
    for (const object_span& span : spans) {
      const std::vector<hpoint>& vertices = span.object->vertices.columns;
      const std::size_t first = std::max(from, span.first_vertex);
      const std::size_t end = std::min(to, span.first_vertex + vertices.size());
      for (std::size_t j = first; j < end; ++j) {
        const hpoint p = c * vertices[j - span.first_vertex];
        std::uint8_t k = static_cast<std::uint8_t>(outcode(p));
        if (k == 0) {
          const auto [x, y] = pixel(p.x, p.y, p.z);
          if (pixel_fits(x) && pixel_fits(y))
            pixels[j] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
          else
            k = unmapped_vertex;
        }
        codes[j] = k;
        any |= k;
      }
    }
    return any == 0;
  }

  std::optional<clipped_segment> clip(const hpoint& from, const hpoint& to) const {
    if constexpr (perspective) return clip_perspective(c * from, c * to, zmin);
    else return clip_parallel(c * from, c * to);
  }

  // Calls edge(k, a, b) for every edge from pool line `from` up to `to`, with the span and the
  // ends' vertex indices in the object, in line order, until edge returns false; returns the
  // line it stopped at, or `to`.
  template <class Edge>
  std::size_t for_each_edge(std::size_t from, std::size_t to, Edge&& edge) const {
    for (const object_span& span : spans) {
      if (span.end_line() <= from || span.first_line >= to) continue;
      const std::uint32_t* const index = span.object->faces.index.data();
      const std::uint64_t* const offset = span.object->faces.offset.data();
      const std::size_t face_count = span.object->faces.size();
      const std::uint64_t k0 = span.first_edge + (std::max(from, span.first_line) - span.first_line);
      const std::uint64_t k1 = span.first_edge + (std::min(to, span.end_line()) - span.first_line);
      std::size_t f = static_cast<std::size_t>(
          std::upper_bound(offset, offset + face_count + 1, k0) - offset - 1);
      for (std::uint64_t k = k0; k < k1; ++f) {
        const std::uint64_t first = offset[f], last = offset[f + 1], stop = std::min(last, k1);
        for (; k < stop; ++k) {
          const std::size_t line = span.first_line + (k - span.first_edge);
          if (!edge(span, line, index[k], index[k + 1 < last ? k + 1 : first])) return line;
        }
      }
    }
    return to;
  }

  // Walks pool lines `from` up to `to` into `lines`, whose first line is pool line `part`;
  // stops at an edge the fast map refuses, with its clipped segment in `refused`, and returns
  // that edge's line, or `to`.
  std::size_t walk(std::size_t from, std::size_t to, canvas_model::line_batch& lines,
                   std::size_t part, clipped_segment& refused) const {
    return for_each_edge(from, to, [&](const object_span& span, std::size_t line,
                                       std::uint32_t a, std::uint32_t b) {
      const std::uint8_t* const code = codes + span.first_vertex;
      const std::size_t n = line - part;
      if ((code[a] | code[b]) == 0) {
        const vertex_pixel p = pixels[span.first_vertex + a], q = pixels[span.first_vertex + b];
        lines.show_nth(n, p.x, p.y, q.x, q.y);
        return true;
      }
      if ((code[a] & code[b] & outside_bits) != 0) {
        lines.hide_nth(n);
        return true;
      }
      const std::vector<hpoint>& vertices = span.object->vertices.columns;
      const std::optional<clipped_segment> s = clip(vertices[a], vertices[b]);
      std::array<int, 4> p;
      if (!s) lines.hide_nth(n);
      else if (map(*s, p)) lines.show_nth(n, p[0], p[1], p[2], p[3]);
      else return refused = *s, false;
      return true;
    });
  }

  // Whether the fast map takes every edge from pool line `from` up to `to`: edges inside the
  // volume were mapped with their vertices, edges outside need no map, so only edges that
  // cross the volume are clipped to see.
  bool maps_every_edge(std::size_t from, std::size_t to) const {
    return for_each_edge(from, to, [&](const object_span& span, std::size_t,
                                       std::uint32_t a, std::uint32_t b) {
      const std::uint8_t* const code = codes + span.first_vertex;
      if ((code[a] | code[b]) == 0 || (code[a] & code[b] & outside_bits) != 0) return true;
      const std::vector<hpoint>& vertices = span.object->vertices.columns;
      const std::optional<clipped_segment> s = clip(vertices[a], vertices[b]);
      std::array<int, 4> p;
      return !s || map(*s, p);
    }) == to;
  }
};

// Waits for the helper thread's part when the calling thread's part ends, even by a throw:
// the helper's batch must not be destroyed while it is in use.
struct helper_joined {
  edge_walk_workspace& helper;
  ~helper_joined() { helper.wait(); }
};

// Walks pool lines `from` up to `to` on this thread; a refused edge is mapped by the camera's
// own maps, which report why.
template <bool perspective>
void walk_serially(const cl_camera& camera, const edge_walker<perspective>& walker,
                   std::size_t from, std::size_t to, canvas_model::line_batch& lines,
                   std::size_t part) {
  for (;;) {
    clipped_segment refused{};
    const std::size_t stop = walker.walk(from, to, lines, part, refused);
    if (stop >= to) return;
    const std::array<int, 4> p = mapped_by_camera<perspective>(camera, refused);
    lines.show_nth(stop - part, p[0], p[1], p[2], p[3]);
    from = stop + 1;
  }
}

}  // namespace

// The pool is walked in two parts, each with a batch of its own made here and destroyed here.
// With both parts large, the helper thread takes half of the vertices and then the second part
// of the pool, when nothing a person can see depends on the order: every line of both parts is
// moved in its own slot, touching nothing the other part touches, and the first part has no
// edge the fast map refuses, so a refused edge of the second part still stops the rendering
// after every line before it.
template <bool perspective> void cl_camera::walk_edges(const matrix& c, double zmin) {
  if (!world) return;
  edge_walk_workspace& workspace = world->edge_walk;
  const std::size_t pool_size = line_handles.size();
  const std::vector<object_span> spans = spans_of(*world, pool_size);
  const std::size_t vertex_count = vertices_before(spans);
  workspace.codes.resize(vertex_count);
  workspace.pixels.resize(vertex_count);
  const viewport_pixels vp{double(viewportLeft), double(viewportTop), double(viewportRight),
                           double(viewportBottom)};
  const edge_walker<perspective> walker{c, zmin, vp, spans, workspace.codes.data(),
                                        workspace.pixels.data()};
  const std::size_t middle = pool_size / 2, drawn = spans.empty() ? 0 : spans.back().end_line();
  canvas_model::line_batch first(*canvas, line_handles.data(), middle, lines_extent_[0]);
  canvas_model::line_batch second(*canvas, line_handles.data() + middle, pool_size - middle,
                                  lines_extent_[1]);
  bool two_threads = middle >= min_part_lines;
  if (two_threads) {
    bool second_in_place = false, second_inside = false, first_inside = false;
    workspace.start([&] {
      second_inside = walker.mark_vertices(vertex_count / 2, vertex_count);
      second_in_place = second.whole_run_in_place();
    });
    {
      const helper_joined joined{workspace};
      first_inside = walker.mark_vertices(0, vertex_count / 2);
      two_threads = first.whole_run_in_place();
    }
    // With every vertex inside, no edge crosses the volume, and the fast map takes them all.
    two_threads = two_threads && second_in_place &&
                  ((first_inside && second_inside) || walker.maps_every_edge(0, middle));
  } else {
    walker.mark_vertices(0, vertex_count);
  }
  if (two_threads) {
    std::size_t stop = pool_size;
    clipped_segment refused{};
    workspace.start([&] { stop = walker.walk(middle, pool_size, second, middle, refused); });
    {
      const helper_joined joined{workspace};
      walk_serially(*this, walker, 0, middle, first, 0);
    }
    if (stop < pool_size) {
      const std::array<int, 4> p = mapped_by_camera<perspective>(*this, refused);
      second.show_nth(stop - middle, p[0], p[1], p[2], p[3]);
      walk_serially(*this, walker, stop + 1, pool_size, second, middle);
    }
  } else {
    walk_serially(*this, walker, 0, middle, first, 0);
    walk_serially(*this, walker, middle, pool_size, second, middle);
  }
  if (drawn >= middle) first.rewritten();
  if (drawn == pool_size) second.rewritten();
}

void cl_camera::left_mouse_click_callback(const pointer_event& e) {
  canvas->set_fill(*viewport, "#0f0");
  canvas->set_text(*temp_text, "Move VRP");
  x = e.x;
  y = e.y;
}

void cl_camera::left_mouse_release_callback(const pointer_event&) {
  canvas->set_fill(*viewport, "white");
  canvas->set_text(*temp_text, "");
}

void cl_camera::left_mouse_down_motion_callback(const pointer_event& e) {
  const int dx = e.x - x, dy = e.y - y;
  vrp.x += 0.01 * dx * u_axis.x;
  vrp.y += 0.01 * dx * u_axis.y;
  vrp.z += 0.01 * dx * u_axis.z;
  vrp.x += 0.01 * dy * vup.x;
  vrp.y += 0.01 * dy * vup.y;
  vrp.z += 0.01 * dy * vup.z;
  x = e.x;
  y = e.y;
  take_picture();
}

void cl_camera::right_mouse_click_callback(const pointer_event& e) {
  canvas->set_fill(*viewport, "#0ff");
  canvas->set_text(*temp_text, "Change PRPz");
  x = e.x;
  y = e.y;
}

void cl_camera::right_mouse_release_callback(const pointer_event&) {
  canvas->set_fill(*viewport, "white");
  canvas->set_text(*temp_text, "");
}

void cl_camera::right_mouse_down_motion_callback(const pointer_event& e) {
  const int dy = e.y - y;
  prp.z -= 0.01 * dy;
  x = e.x;
  y = e.y;
  take_picture();
}

#include "graphic_05/cl_camera.h"

#include <algorithm>
#include <cmath>

#include "graphic_05/cl_world.h"
#include "graphic_05/clipping.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "graphic_05/edge_walker.h"
#include "graphic_05/line_batch.h"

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

// The viewport corners must be set before the edge phase, which scales edges to them. view_volumes
// is told in between, so it hears of this picture even when the edge phase stops early.
void cl_camera::take_picture() {
  viewport_phase();
  if (world && world->view_volumes) world->view_volumes->camera_rendered(*this);
  edge_phase();
}

void cl_camera::viewport_phase() {
  // With a canvas 404 wide, width is 400, and an xmin of 0.25 puts the left side at pixel 100.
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
  // Id 0 marks handlers not yet registered. Later calls return the same six ids, so rebuilding the
  // pool registers nothing new. The lambdas hold this, which relies on the camera not being copied
  // or moved.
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

// The old pool goes first, so that the new one takes its memory and handles.
void cl_camera::rebuild_line_pool() {
  delete_hidden_lines(*this);
  canvas->delete_lines(line_handles);
  // Emptied before the new lines are made: if create_lines throws, the camera does not keep
  // handles of deleted lines.
  line_handles = {};
  line_handles = canvas->create_lines(world->number_of_edges, item_state::disabled,
                                      gesture_handlers());
  // all at (0, 0), in the part that holds them
  lines_extent_[0] = line_handles.size() / 2 > 0 ? pixel_rect{0, 0, 0, 0} : pixel_rect{};
  // The split must match the one in walk_edges. A pool of one line has its middle at 0, so the
  // first part is empty and the second holds the line; five lines split into two and three.
  lines_extent_[1] = line_handles.empty() ? pixel_rect{} : pixel_rect{0, 0, 0, 0};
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
    draw_hidden_lines(*this, c, zmin, true);
  } else {
    const matrix c = composite_parallel();
    walk_edges<false>(c, 0.0);
    draw_hidden_lines(*this, c, 0.0, false);
  }
  canvas->flush();
}

namespace {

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

// Walks pool lines `from` up to `to` on this thread into `lines`, whose next line is `from`; a
// refused edge is mapped by the camera's own maps, which report why.
template <bool perspective>
void walk_serially(const cl_camera& camera, const edge_walker<perspective>& walker,
                   std::size_t from, std::size_t to, line_batch& lines) {
  for (;;) {
    clipped_segment refused{};
    const std::size_t stop = walker.walk(from, to, lines, refused);
    if (stop >= to) return;
    std::array<int, 4> p;
    try {
      p = mapped_by_camera<perspective>(camera, refused);
    } catch (const failure& e) {
      throw edge_failure(e.what(), camera, stop);
    }
    lines.show(p[0], p[1], p[2], p[3]);
    from = stop + 1;
  }
}

// Whether the fast map takes every edge of pool lines `from` up to `to`, seen from what marking
// found. With every vertex inside, no edge crosses the volume. In parallel projection, with
// every coordinate finite and moderate, clipping cannot give a point the map refuses: a segment
// is moved onto a plane its other end lies inside of, so the division's numerator is no larger
// than its denominator and neither is zero (both are differences of coordinates on either side
// of the plane, and rounding keeps their order); the new point stays on the segment, finite,
// and what is accepted lies in the unit cube, or, from the fallback by parameter, within
// rounding of it. The frustum's side planes divide by a difference of differences, which
// rounding can make zero, so in perspective the crossing edges are clipped here to see.
template <bool perspective>
bool maps_every_edge(const edge_walker<perspective>& walker,
                     const typename edge_walker<perspective>::marked& found, std::size_t from,
                     std::size_t to) {
  if (found.inside) return true;
  if (!perspective && found.moderate) return true;
  return walker.maps_every_edge(from, to);
}

// Marks every vertex, half of them on the helper thread for a pool of two large parts, and
// says whether the helper may walk the second part while this thread walks the first: no line
// of the first part is deleted, and no edge of it can fail the fast map, so the first part
// cannot stop the rendering before the second part's lines.
template <bool perspective>
bool mark_vertices(helper_thread& helper, const edge_walker<perspective>& walker,
                   std::size_t vertex_count, const line_batch& first, std::size_t middle) {
  if (middle < two_thread_pool_lines / 2) {
    walker.mark_vertices(0, vertex_count);
    return false;
  }
  using marked = typename edge_walker<perspective>::marked;
  marked found, second_half;
  helper.run_beside(
      [&] { second_half = walker.mark_vertices(vertex_count / 2, vertex_count); },
      [&] { found = walker.mark_vertices(0, vertex_count / 2); });
  found.inside = found.inside && second_half.inside;
  found.moderate = found.moderate && second_half.moderate;
  return !first.any_gone() && maps_every_edge(walker, found, 0, middle);
}

// The second part on the helper thread, the first on this one. The helper stops at an edge the
// fast map refuses, and this thread goes on from there after the first part, as one thread
// would; a deleted line of the second part fails the helper's part, and so the rendering, once
// the first part is done.
template <bool perspective>
void walk_on_two_threads(const cl_camera& camera, helper_thread& helper,
                         const edge_walker<perspective>& walker, line_batch& first,
                         line_batch& second, std::size_t middle, std::size_t pool_size) {
  std::size_t stop = pool_size;
  helper.run_beside(
      [&] {
        clipped_segment refused;
        stop = walker.walk(middle, pool_size, second, refused);
      },
      [&] { walk_serially(camera, walker, 0, middle, first); });
  walk_serially(camera, walker, stop, pool_size, second);
}

}  // namespace

// The pool is walked in two parts, each with a batch of its own made here and destroyed here,
// on two threads when the order cannot show: nothing of the first part touches what the
// second part touches, or stops the rendering early.
template <bool perspective> void cl_camera::walk_edges(const matrix& c, double zmin) {
  if (!world) return;
  edge_walk_workspace& workspace = world->edge_walk;
  const std::size_t pool_size = line_handles.size();
  const std::vector<object_span> spans = spans_of(world->objects, pool_size);
  const std::size_t vertex_count = vertices_before(spans);
  workspace.codes.resize(vertex_count);
  workspace.pixels.resize(vertex_count);
  const viewport_pixels vp{double(viewportLeft), double(viewportTop), double(viewportRight),
                           double(viewportBottom)};
  const edge_walker<perspective> walker{c, zmin, vp, spans, workspace.codes.data(),
                                        workspace.pixels.data()};
  const std::size_t middle = pool_size / 2;
  line_batch first(*canvas, line_handles, 0, middle, lines_extent_[0]);
  line_batch second(*canvas, line_handles, middle, pool_size, lines_extent_[1]);
  if (mark_vertices(workspace.helper, walker, vertex_count, first, middle)) {
    walk_on_two_threads(*this, workspace.helper, walker, first, second, middle, pool_size);
  } else {
    walk_serially(*this, walker, 0, middle, first);
    walk_serially(*this, walker, middle, pool_size, second);
  }
}

void cl_camera::left_mouse_click_callback(const pointer_event& e) {
  canvas->set_fill(*viewport, "#0f0");
  canvas->set_text(*temp_text, "Move VRP");
  // The starting point for the first drag event; the right button's gesture uses the same two
  // fields.
  x = e.x;
  y = e.y;
}

void cl_camera::left_mouse_release_callback(const pointer_event&) {
  canvas->set_fill(*viewport, "white");
  canvas->set_text(*temp_text, "");
}

void cl_camera::left_mouse_down_motion_callback(const pointer_event& e) {
  const int dx = e.x - x, dy = e.y - y;
  // Ten pixels to the right move vrp by 0.1 times u_axis, and vertical movement does the same
  // along vup. Neither vector is normalised here, so their lengths set the speed.
  vrp.x += 0.01 * dx * u_axis.x;
  vrp.y += 0.01 * dx * u_axis.y;
  vrp.z += 0.01 * dx * u_axis.z;
  vrp.x += 0.01 * dy * vup.x;
  vrp.y += 0.01 * dy * vup.y;
  vrp.z += 0.01 * dy * vup.z;
  // Stored before drawing, so that each event adds only its own movement, and a drawing that
  // throws does not make the next event count this one again.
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
  // Only vertical movement counts: dragging by 20 pixels towards larger y lowers prp.z by 0.2.
  prp.z -= 0.01 * dy;
  x = e.x;
  y = e.y;
  take_picture();
}

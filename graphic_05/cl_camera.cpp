#include "graphic_05/cl_camera.h"

#include <algorithm>
#include <cmath>

#include "graphic_05/cl_world.h"
#include "graphic_05/clipping.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"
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

// The old pool goes first, so that the new one takes its memory and handles.
void cl_camera::rebuild_line_pool() {
  canvas->delete_lines(line_handles);
  line_handles = {};
  line_handles = canvas->create_lines(world->number_of_edges, item_state::disabled,
                                      gesture_handlers());
  lines_extent_ = line_handles.empty() ? pixel_rect{} : pixel_rect{0, 0, 0, 0};  // all at (0, 0)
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

// The pixel maps of viewing.cpp with the viewport read once per rendering: the same
// arithmetic, so the same pixels.
struct pixel_map {
  double left, bottom, width, height;

  explicit pixel_map(const cl_camera& c)
      : left(c.viewportLeft), bottom(c.viewportBottom),
        width(static_cast<double>(c.viewportRight) - left),
        height(bottom - static_cast<double>(c.viewportTop)) {}

  // A pixel coordinate whose truncation fits an int; NaN and the infinities do not.
  static bool fits(double v) { return v > -2147483649.0 && v < 2147483648.0; }

  // Both ends in pixels, or false when a coordinate would fail the camera's own maps.
  template <bool perspective>
  bool map(const clipped_segment& s, int& x1, int& y1, int& x2, int& y2) const {
    double a, b, c, d;
    if constexpr (perspective) {
      const double half_width = width / 2.0, half_height = height / 2.0;
      a = (1 + s.x1 / s.z1) * half_width + left;
      b = bottom - (1 + s.y1 / s.z1) * half_height;
      c = (1 + s.x2 / s.z2) * half_width + left;
      d = bottom - (1 + s.y2 / s.z2) * half_height;
    } else {
      a = s.x1 * width + left;
      b = bottom - s.y1 * height;
      c = s.x2 * width + left;
      d = bottom - s.y2 * height;
    }
    if (!(fits(a) && fits(b) && fits(c) && fits(d))) return false;
    x1 = static_cast<int>(a), y1 = static_cast<int>(b);  // truncates toward zero
    x2 = static_cast<int>(c), y2 = static_cast<int>(d);
    return true;
  }
};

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

}  // namespace

// Each vertex is transformed once per picture; an edge reads both ends from that table, which
// gives the same numbers as transforming every edge end on its own.
template <bool perspective> void cl_camera::walk_edges(const matrix& c, double zmin) {
  if (!world) return;
  const pixel_map to_pixels(*this);
  const std::size_t pool_size = line_handles.size();
  line_batch lines(*canvas, line_handles, lines_extent_);
  std::size_t next_line = 0;  // the pool's lines go to the objects' edges in object order
  for (const auto& object : world->objects) {
    const std::vector<hpoint>& vertices = object->vertices.columns;
    transformed_.resize(vertices.size());
    for (std::size_t j = 0; j < vertices.size(); ++j) transformed_[j] = c * vertices[j];
    const hpoint* const ends = transformed_.data();
    const std::uint32_t* const index = object->faces.index.data();
    const std::uint64_t* const offset = object->faces.offset.data();
    const std::size_t face_count = object->faces.size();
    if (face_count == 0) continue;
    // Edge k of the index list draws line k - base of the pool, the batch's next line, after
    // the earlier objects' lines; the pool may hold fewer lines. (base wraps when
    // next_line > offset[0], and k - base wraps back: unsigned arithmetic keeps it exact.)
    const std::uint64_t base = offset[0] - next_line;
    const std::uint64_t end = std::min(offset[face_count], offset[0] + (pool_size - next_line));
    for (std::size_t f = 0; f < face_count && offset[f] < end; ++f) {
      const std::uint64_t first = offset[f], last = offset[f + 1], stop = std::min(last, end);
      for (std::uint64_t k = first; k < stop; ++k) {
        const hpoint& from = ends[index[k]];
        const hpoint& to = ends[index[k + 1 < last ? k + 1 : first]];
        std::optional<clipped_segment> seg;
        if constexpr (perspective) seg = clip_perspective(from, to, zmin);
        else seg = clip_parallel(from, to);
        if (!seg) {
          lines.hide();
          continue;
        }
        int x1, y1, x2, y2;
        if (!to_pixels.map<perspective>(*seg, x1, y1, x2, y2)) {
          const std::array<int, 4> p = mapped_by_camera<perspective>(*this, *seg);
          x1 = p[0], y1 = p[1], x2 = p[2], y2 = p[3];
        }
        lines.show(x1, y1, x2, y2);
      }
    }
    next_line = std::max<std::uint64_t>(next_line, end - base);
    if (next_line >= pool_size) break;
  }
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

#include "graphic_05/cl_camera.h"

#include <cmath>

#include "graphic_05/cl_world.h"
#include "graphic_05/clipping.h"
#include "graphic_05/console.h"
#include "graphic_05/failure.h"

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

void cl_camera::attach_gestures(item_handle item) {
  if (gesture_handlers_[0] == 0) {
    using e = const pointer_event&;
    gesture_handlers_ = {
        canvas->register_handler([this](e ev) { left_mouse_click_callback(ev); }),
        canvas->register_handler([this](e ev) { left_mouse_release_callback(ev); }),
        canvas->register_handler([this](e ev) { left_mouse_down_motion_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_click_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_release_callback(ev); }),
        canvas->register_handler([this](e ev) { right_mouse_down_motion_callback(ev); })};
  }
  static constexpr pointer_event_kind order[] = {
      pointer_event_kind::left_press,  pointer_event_kind::left_release,
      pointer_event_kind::left_drag,   pointer_event_kind::right_press,
      pointer_event_kind::right_release, pointer_event_kind::right_drag};
  for (std::size_t i = 0; i < 6; ++i) canvas->attach(item, order[i], gesture_handlers_[i]);
}

void cl_camera::rebuild_line_pool() {
  for (item_handle line : line_handles) canvas->delete_item(line);
  line_handles.clear();
  const std::uint64_t count = world->number_of_edges;
  line_handles.shrink_to_fit();
  line_handles.reserve(count);
  canvas->reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    line_handles.push_back(canvas->create_line(0, 0, 0, 0, item_state::disabled));
    attach_gestures(line_handles.back());
  }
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

// Each vertex is transformed once per picture; an edge reads both ends from that table, which
// gives the same numbers as transforming every edge end on its own.
template <bool perspective> void cl_camera::walk_edges(const matrix& c, double zmin) {
  if (!world) return;
  for (const auto& object : world->objects) {
    const std::vector<hpoint>& vertices = object->vertices.columns;
    transformed_.resize(vertices.size());
    for (std::size_t j = 0; j < vertices.size(); ++j) transformed_[j] = c * vertices[j];
    const face_list& faces = object->faces;
    std::size_t edge = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const std::uint64_t first = faces.offset[f], last = faces.offset[f + 1];
      for (std::uint64_t k = first; k < last && edge < line_handles.size(); ++k, ++edge) {
        const std::uint32_t from = faces.index[k];
        const std::uint32_t to = faces.index[k + 1 < last ? k + 1 : first];
        const item_handle line = line_handles[edge];
        std::optional<clipped_segment> seg;
        if constexpr (perspective)
          seg = clip_perspective(transformed_[from], transformed_[to], zmin);
        else
          seg = clip_parallel(transformed_[from], transformed_[to]);
        if (!seg) {
          canvas->set_state(line, item_state::hidden);
          continue;
        }
        std::pair<int, int> a, b;
        if constexpr (perspective) {
          a = window2viewport_perspective(seg->x1 / seg->z1, seg->y1 / seg->z1);
          b = window2viewport_perspective(seg->x2 / seg->z2, seg->y2 / seg->z2);
        } else {
          a = window2viewport_parallel(seg->x1, seg->y1);
          b = window2viewport_parallel(seg->x2, seg->y2);
        }
        canvas->move(line, a.first, a.second, b.first, b.second);
        canvas->set_state(line, item_state::normal);
      }
    }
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

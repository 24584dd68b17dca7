#include "graphic_05/render/cl_camera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/clipping.h"
#include "graphic_05/geometry/viewpoint.h"
#include "graphic_05/render/drawn_scene.h"
#include "graphic_05/render/edge_walk_schedule.h"
#include "graphic_05/render/edge_walker.h"
#include "graphic_05/render/hidden_line_drawing.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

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

cl_camera::cl_camera(std::string camera_name, projection_word projection_type, point vrp, point vpn,
                     point vup, point prp, std::array<double, 6> w, std::array<double, 4> s,
                     canvas_model* canvas)
    : camera_values{std::move(camera_name), std::move(projection_type), vrp, vpn, vup, prp, w, s},
      canvas(canvas) {}

std::vector<camera_values> values_of(const std::vector<std::unique_ptr<cl_camera>>& cameras) {
  std::vector<camera_values> values;
  values.reserve(cameras.size());
  for (const auto& camera : cameras) values.push_back(camera->values());
  return values;
}

void cl_camera::set_values(const camera_values& values) {
  if (text && camera_name != values.camera_name) canvas->set_text(*text, values.camera_name);
  camera_values::operator=(values);
}

void cl_camera::take_picture() {
  viewport_phase();
  if (world && world->view_volumes) world->view_volumes->camera_rendered(*this);
  if (world && world->axes) world->axes->camera_rendered(*this);
  edge_phase();
}

void cl_camera::viewport_phase() {
  const double width = canvas->width() - 4, height = canvas->height() - 4;
  viewportLeft = viewport_corner(xmin(), width);
  viewportTop = viewport_corner(ymin(), height);
  viewportRight = viewport_corner(xmax(), width);
  viewportBottom = viewport_corner(ymax(), height);
  if (!viewport) {
    viewport =
        canvas->create_rectangle(viewportLeft, viewportTop, viewportRight, viewportBottom, "white");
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
      pointer_event_kind::left_press,    pointer_event_kind::left_release,
      pointer_event_kind::left_drag,     pointer_event_kind::right_press,
      pointer_event_kind::right_release, pointer_event_kind::right_drag};
  const std::array<handler_id, 6>& handlers = gesture_handlers();
  for (std::size_t i = 0; i < 6; ++i) canvas->attach(item, order[i], handlers[i]);
}

// The old pool goes first, so that the new one takes its memory and handles.
void cl_camera::rebuild_line_pool() {
  delete_hidden_lines(*canvas, hidden_pieces);
  canvas->delete_lines(line_handles);
  line_handles = {};
  line_handles =
      canvas->create_lines(world->number_of_edges, item_state::disabled, gesture_handlers());
  // all at (0, 0)
  lines_extent_.assign(edge_walk_schedule::chunks_of(line_handles.size()), pixel_rect{0, 0, 0, 0});
}

void cl_camera::edge_phase() {
  if (world && world->new_objects_are_loaded_flag) rebuild_line_pool();
  blank_zmin.reset();
  if (projection_type.perspective()) {
    const auto [c, zmin] = composite_perspective();
    if (zmin <= 0) {
      say({"zmin is less than or equal to zero.  zmin=", zmin});
      blank_zmin = zmin;
      return;
    }
    const line_mask* kept = feature_lines_kept();
    walk_edges<true>(c, zmin, kept);
    draw_hidden_lines(c, zmin, kept);
  } else {
    const matrix c = composite_parallel();
    const line_mask* kept = feature_lines_kept();
    walk_edges<false>(c, 0.0, kept);
    draw_hidden_lines(c, 0.0, kept);
  }
  canvas->flush();
}

const line_mask* cl_camera::feature_lines_kept() {
  if (!world || !world->feature_lines || line_handles.empty()) return nullptr;
  return &world->feature_lines->lines_kept(world->objects, world->feature_angle,
                                           viewpoint_of(values()), line_handles.size(),
                                           &world->feature_lines_helper);
}

// Drawn plainly, the pool's lines stand in for pieces left from the mode.
void cl_camera::draw_hidden_lines(const matrix& c, double zmin, const line_mask* kept) {
  if (!world || !world->hidden_lines) return delete_hidden_lines(*canvas, hidden_pieces);
  if (line_handles.empty()) return;
  const hidden_line_view view =
      camera_hidden_line_view(*this, {viewportLeft, viewportTop, viewportRight, viewportBottom},
                              canvas->width(), canvas->height(), c, zmin);
  ::draw_hidden_lines(*world, *canvas, line_handles, hidden_pieces, view, kept);
}

// The pool is walked in chunks, each with a batch of its own made here and destroyed here;
// the schedule (edge_walk_schedule.h) shares them out among the worker threads. The lines
// `kept` does not keep, when given, are hidden.
template <bool perspective>
void cl_camera::walk_edges(const matrix& c, double zmin, const line_mask* kept) {
  if (!world) return;
  edge_walk_workspace& workspace = world->edge_walk;
  worker_pool& workers = *world->workers;
  const std::size_t pool_size = line_handles.size();
  const std::vector<object_span> spans = spans_of(world->objects, pool_size);
  const std::size_t vertex_count = vertices_before(spans);
  workspace.codes.resize(vertex_count);
  workspace.pixels.resize(vertex_count);
  const viewport_pixels vp = pixel_viewport();
  // A refused edge is mapped by the camera's own maps, which report why.
  const auto slow = [this](const clipped_segment& s, std::size_t line) {
    try {
      return clipped_pixels(*this, pixel_viewport(), s);
    } catch (const failure& e) {
      throw edge_failure(e.what(), *this, line);
    }
  };
  const line_batch::kind made =
      use_vertex_pixels(spans, vertex_count) ? line_batch::kind::by_vertex : line_batch::kind::ends;
  const auto walk = [&] {
    // One wake-up for the rendering's calls (marking, the walk's rounds, the vertex pixels),
    // and none for a scene that one chunk holds.
    std::optional<worker_pool::session> held;
    if (pool_size > walk_chunk_lines || vertex_count > mark_chunk_vertices) held.emplace(workers);
    // Made before the batches, so that it goes after them: the lines they leave drawn by
    // vertex take the pixels this walk marked, and no line they did not reach does. Armed
    // once the batches are there, just before the walk marks every vertex.
    vertex_pixels_keeper keeper{*this, workspace, workers};
    edge_walk_schedule::chunk_batches batches(workspace.batches);
    batches.make(*canvas, line_handles, lines_extent_, made);
    using kind = typename edge_walker<perspective>::pool_kind;
    const kind pool = batches.size() == 0      ? kind::wide
                      : batches[0].by_vertex() ? kind::by_vertex
                      : batches[0].narrow()    ? kind::narrow
                                               : kind::wide;
    const edge_walker<perspective> walker{
        c, zmin, vp, spans, workspace.codes.data(), workspace.pixels.data(), pool, kept};
    keeper.armed = true;
    edge_walk_schedule::walk_pool(workers, walker, vertex_count, batches, workspace, pool_size,
                                  slow);
  };
  // The walk stopped before a line that the pool's 16-bit ends cannot hold: nothing was printed
  // and every line written so far is written again the same, now in 32 bits.
  try {
    walk();
  } catch (const line_pool::too_wide&) {
    canvas->widen_lines(line_handles);
    walk();
  }
}

// The pool draws its lines at its edges' vertices' pixels, also while hidden-line pieces stand
// in for it: concealed, it keeps what the walk gives it and takes no ends of its own.
bool cl_camera::use_vertex_pixels(const std::vector<object_span>& spans, std::size_t vertex_count) {
  // Kept from one rendering to the next, so that filling them allocates nothing.
  std::vector<edge_span>& edges = vertex_source_.edges;
  std::vector<std::shared_ptr<const void>>& keep = vertex_source_.keep;
  edges.clear();
  keep.clear();
  for (const object_span& s : spans) {
    const face_list& faces = s.object->faces;
    edges.push_back({faces.index.data(), faces.offset_data(), faces.size(), s.first_vertex,
                     s.first_edge, s.end_edge, s.first_line});
    keep.push_back(s.object->shared_faces());
  }
  canvas->draw_lines_by_vertex(line_handles, edges, keep, vertex_count);
  keep.clear();  // the pool holds the faces as long as it needs them
  return true;
}

cl_camera::vertex_pixels_keeper::~vertex_pixels_keeper() {
  if (!armed) return;
  // empty when the pool draws no line by vertex
  const std::span<vertex_pixel16> table = camera.canvas->line_vertex_pixels(camera.line_handles);
  const std::size_t n = std::min(table.size(), workspace.pixels.size());
  const std::size_t chunk = mark_chunk_vertices;
  workers.run((n + chunk - 1) / chunk, [&](std::size_t part) {
    for (std::size_t j = part * chunk; j < std::min(n, (part + 1) * chunk); ++j)
      table[j] = {static_cast<std::int16_t>(workspace.pixels[j].x),
                  static_cast<std::int16_t>(workspace.pixels[j].y)};
  });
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
  const point u_axis = this->u_axis();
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

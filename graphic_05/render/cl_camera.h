// One view of the world: viewing parameters, a viewport on the shared canvas, and the canvas
// items it draws (viewport rectangle, name text, status text and one line per face edge).
// viewportLeft .. viewportBottom keep the names the viewer's interface gives them; every other
// name is lower_snake_case.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/viewing.h"
#include "graphic_05/hidden_lines/hidden_lines.h"
#include "graphic_05/render/edge_walk.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/line_mask.h"
#include "graphic_05/support/worker_pool.h"

struct object_span;
struct drawn_scene;
class cl_camera;

// A rendering that failed at an edge it could not map to pixels: the camera's report, with the
// camera and the edge, so that a load can name what it cannot draw.
struct edge_failure : failure {
  edge_failure(const std::string& report, const cl_camera& camera, std::size_t edge)
      : failure(report), camera(&camera), edge(edge) {}
  const cl_camera* camera;
  std::size_t edge;  // its number in the edge order, which is its line's in the pool
};

// How far the mouse wheel has turned a camera, from the window and VRP it started at, zooming to
// one pixel: turning back by as much there gives both back bit for bit. It starts afresh once
// anything else has set the window or the VRP, or the pointer or the viewport has moved, since
// its last turn.
struct wheel_turn {
  std::array<double, 6> start{}, left{};  // umin .. nmax before the first turn, after the last
  point start_vrp{}, left_vrp{};
  std::array<int, 6> place{};  // the pointer's pixel, then the viewport's corners
  long long units = 0;         // 120 to a notch, away from the user positive
};

// The camera's viewing values are its own fields (camera_values), read by their names.
class cl_camera : public camera_values {
 public:
  cl_camera(std::string camera_name, projection_word projection_type, point vrp, point vpn,
            point vup, point prp, std::array<double, 6> w, std::array<double, 4> s,
            canvas_model* canvas);
  cl_camera(const cl_camera&) = delete;
  cl_camera& operator=(const cl_camera&) = delete;

  // World to the unit cube.
  matrix composite_parallel() const { return ::composite_parallel(*this); }
  // World to the frustum -z <= x, y <= z, zmin <= z <= 1; returns (C, zmin).
  std::pair<matrix, double> composite_perspective() const { return ::composite_perspective(*this); }
  std::pair<int, int> window2viewport_parallel(double x, double y) const {
    return ::window2viewport_parallel(pixel_viewport(), x, y);
  }
  std::pair<int, int> window2viewport_perspective(double x, double y) const {
    return ::window2viewport_perspective(pixel_viewport(), x, y);
  }
  // The viewport's corners as the last rendering placed them.
  viewport_pixels pixel_viewport() const {
    return {double(viewportLeft), double(viewportTop), double(viewportRight),
            double(viewportBottom)};
  }
  // The camera's plain picture pipeline now (camera_pipeline.h); empty when it draws no edge.
  std::optional<camera_pipeline> pipeline() const {
    return camera_pipeline::of(*this, pixel_viewport());
  }
  const camera_values& values() const { return *this; }
  // Every viewing value at once; the name text follows the name.
  void set_values(const camera_values& values);

  void take_picture();

  void left_mouse_click_callback(const pointer_event& e);
  void left_mouse_release_callback(const pointer_event& e);
  void left_mouse_down_motion_callback(const pointer_event& e);
  void right_mouse_click_callback(const pointer_event& e);
  void right_mouse_release_callback(const pointer_event& e);
  void right_mouse_down_motion_callback(const pointer_event& e);

  canvas_model* canvas;
  drawn_scene* world = nullptr;  // the world, seen as what its cameras draw

  std::optional<item_handle> viewport, text, temp_text;
  line_range line_handles;           // the pool: one line per face edge, made in one go
  hidden_line_pieces hidden_pieces;  // what the pool shows while hidden lines are hidden

  int viewportLeft = 0, viewportTop = 0, viewportRight = 0, viewportBottom = 0;
  int x = 0, y = 0;
  wheel_turn wheel;
  // The zmin of the last rendering when it was not above 0, so that it drew nothing; else empty.
  std::optional<double> blank_zmin;

 private:
  void viewport_phase();
  void edge_phase();
  const std::array<handler_id, 6>& gesture_handlers();  // registered on first use
  void attach_gestures(item_handle item);
  void rebuild_line_pool();
  // The pool lines the feature lines keep in this rendering, or null when the mode is off.
  const line_mask* feature_lines_kept();
  // After the edge walk: the pieces no face covers, while the world hides hidden lines; only of
  // the lines `kept` keeps, when given.
  void draw_hidden_lines(const matrix& c, double zmin, const line_mask* kept);
  // The lines `kept` does not keep, when given, are hidden.
  template <bool perspective> void walk_edges(const matrix& c, double zmin, const line_mask* kept);
  // Whether the pool draws its lines by vertex in this rendering; it is told either way.
  bool use_vertex_pixels(const std::vector<object_span>& spans, std::size_t vertex_count);
  // Puts the vertex pixels a walk marked into the pool, as it goes.
  struct vertex_pixels_keeper {
    cl_camera& camera;
    const edge_walk_workspace& workspace;
    worker_pool& workers;
    bool armed = false;
    ~vertex_pixels_keeper();
  };

  std::array<handler_id, 6> gesture_handlers_{};
  struct {
    std::vector<edge_span> edges;
    std::vector<std::shared_ptr<const void>> keep;
  } vertex_source_;  // room for the pool's edges, kept so that a rendering allocates nothing
  // Where the pool's lines are drawn, chunk by chunk of the walk; only walk_edges moves them.
  std::vector<pixel_rect> lines_extent_;
};

// Each camera's values, in order: what Save Cameras writes.
std::vector<camera_values> values_of(const std::vector<std::unique_ptr<cl_camera>>& cameras);

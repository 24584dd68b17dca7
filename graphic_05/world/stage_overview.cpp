/*
 * Projects the stages of a camera with one oblique view and finds a single fit for them all. The
 * constructor runs the vertices and volume corners through the composites of the world and factor
 * stages, widens a bounding box around them and adds the axes. fitted turns that box into a map
 * for one panel, and vertex_pixels applies such a map, with a matrix folded in by after, to give a
 * pixel per vertex.
 */
#include "graphic_05/world/stage_overview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphic_05/world/pipeline_stages.h"

namespace {

// z is drawn at half length, 30 degrees below the x axis, towards the lower left.
constexpr double depth_x = 0.5 * 0.8660254037844386, depth_y = 0.5 * 0.5;
// Room around the drawing for the axes' names, in pixels.
constexpr int margin = 18;
// Beyond this a pixel is far outside any panel, and may not fit the painter's coordinates.
constexpr double farthest_pixel = 536870912.0;

// The oblique projection as the rows of a panel map.
panel_map oblique_map() { return {{1, 0, -depth_x, 0}, {0, 1, -depth_y, 0}}; }

}  // namespace

// Multiplies each row by m, so one map does the work of m followed by this one. If m moves points
// by 2 along x, the oblique x_row {1, 0, -depth_x, 0} becomes {1, 0, -depth_x, 2}.
panel_map panel_map::after(const matrix& m) const {
  panel_map out;
  for (int j = 0; j < 4; ++j) {
    out.x_row[j] =
        dot4(x_row[0], x_row[1], x_row[2], x_row[3], m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]);
    out.y_row[j] =
        dot4(y_row[0], y_row[1], y_row[2], y_row[3], m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]);
  }
  return out;
}

panel_pixel to_panel_pixel(std::pair<double, double> p) {
  // NaN fails both tests too
  if (!(std::fabs(p.first) < farthest_pixel) || !(std::fabs(p.second) < farthest_pixel))
    return {panel_pixel::none, panel_pixel::none};
  return {static_cast<std::int32_t>(std::floor(p.first + 0.5)),
          static_cast<std::int32_t>(std::floor(p.second + 0.5))};
}

std::pair<double, double> stage_overview::oblique(const point& p) {
  return oblique_map()({p.x, p.y, p.z, 1});
}

void stage_overview::include(const std::pair<double, double>& p) {
  if (!std::isfinite(p.first) || !std::isfinite(p.second)) return;
  left_ = std::min(left_, p.first);
  right_ = std::max(right_, p.first);
  bottom_ = std::min(bottom_, p.second);
  top_ = std::max(top_, p.second);
}

stage_overview::stage_overview(const pipeline_stages& stages)
    : left_(0), right_(0), bottom_(0), top_(0) {  // the origin, where the axes start
  for (const pipeline_stage& stage : stages.stages()) {
    // The clipped and mapped stages carry the last factor's composite again, so they would not
    // widen the box.
    if (stage.kind != stage_kind::world && stage.kind != stage_kind::factor) continue;
    const panel_map map = oblique_map().after(stage.composite);
    for_each_vertex(stages.objects(), [&](std::size_t, const hpoint& v) { include(map(v)); });
    if (stages.volume())
      for (const point& corner : *stages.volume()) include(map({corner.x, corner.y, corner.z, 1}));
  }
  // The axes take a quarter of the larger span found so far, 2 for a span of 8, and are then
  // included themselves so that their ends fit. Without any span the length stays 1.
  const double extent = std::max(right_ - left_, top_ - bottom_);
  if (extent > 0 && std::isfinite(extent)) axis_length_ = extent / 4;
  const double l = axis_length_;
  for (const point& end : {point{l, 0, 0}, point{0, l, 0}, point{0, 0, l}}) include(oblique(end));
}

panel_map stage_overview::fitted(int width, int height, int caption) const {
  const double room_x = std::max(1, width - 2 * margin),
               room_y = std::max(1, height - caption - 2 * margin);
  const double span_x = right_ - left_, span_y = top_ - bottom_;
  // The tighter direction decides: 200 x 100 pixels of room for spans of 10 x 4 give min(20, 25) =
  // 20. A zero span sets no limit.
  double scale = std::min(span_x > 0 ? room_x / span_x : std::numeric_limits<double>::infinity(),
                          span_y > 0 ? room_y / span_y : std::numeric_limits<double>::infinity());
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  const double centre_x = (left_ + right_) / 2, centre_y = (bottom_ + top_) / 2;
  const panel_map o = oblique_map();
  panel_map out;
  for (int j = 0; j < 3; ++j) {
    out.x_row[j] = scale * o.x_row[j];
    out.y_row[j] = -scale * o.y_row[j];  // pixel rows grow downwards
  }
  out.x_row[3] = width / 2.0 - scale * centre_x;
  out.y_row[3] = caption + margin + room_y / 2 + scale * centre_y;
  return out;
}

std::vector<panel_pixel> vertex_pixels(const pipeline_stages& stages, const panel_map& map,
                                       const matrix& m) {
  const panel_map through = map.after(m);
  // A vertex that cannot be drawn keeps its place as none, so the indices for_each_edge hands out
  // still fit this list.
  std::vector<panel_pixel> out(stages.vertex_count());
  for_each_vertex(stages.objects(),
                  [&](std::size_t i, const hpoint& v) { out[i] = to_panel_pixel(through(v)); });
  return out;
}

// What the hidden-line finder's steps share: a vertex as the camera sees it, the scene's
// objects as one sequence, the camera's maths, and work cut into parts. Used by the finder's
// units alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/hidden_lines/hidden_depth.h"
#include "graphic_05/hidden_lines/hidden_line_view.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/support/worker_pool.h"

namespace hidden_depth {

// part(i) for i from 0 up to `parts`, on the workers when there are some, else in order here.
template <class Part> void in_parts(worker_pool* workers, std::size_t parts, Part&& part) {
  if (workers) return workers->run(parts, part);
  for (std::size_t i = 0; i < parts; ++i) part(i);
}

inline std::size_t chunks_of(std::size_t count, std::size_t size) {
  return (count + size - 1) / size;
}

// One vertex as the camera sees it: its real pixel, depth key (larger
// is nearer: z or -z in the unit cube, 1/z in the frustum, all linear across the screen) and
// outcode.
struct vertex_mark {
  double x, y, key;
  std::uint8_t code;
};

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

inline screen_point screen_of(const view_math& m, const vertex_mark& v) {
  return {v.x, v.y, (v.key - m.key_low) * m.key_scale};
}

}  // namespace hidden_depth

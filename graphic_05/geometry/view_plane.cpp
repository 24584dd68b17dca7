#include "graphic_05/geometry/view_plane.h"

#include <algorithm>
#include <cmath>

#include "graphic_05/geometry/camera_pipeline.h"

std::optional<view_plane_map> view_plane_map::of(const camera_values& c,
                                                 const viewport_pixels& vp) {
  const double width = std::abs(c.umax() - c.umin()), height = std::abs(c.vmax() - c.vmin());
  const double across = vp.right - vp.left, down = vp.bottom - vp.top;
  if (!(width > 0) || !(height > 0) || across == 0 || down == 0) return std::nullopt;
  if (!c.projection_type.perspective()) {
    // the unit square's x is (u - the window's lower u) / width, and its y goes up
    const double x_scale = across / width, y_scale = -down / height;
    return view_plane_map(x_scale, vp.left - std::min(c.umin(), c.umax()) * x_scale, y_scale,
                          vp.bottom - std::min(c.vmin(), c.vmax()) * y_scale);
  }
  if (c.prp.z == 0 || two_sided_volume(c)) return std::nullopt;
  // After the division a plane point's x is -2 sign(prp n) (u - window centre u) / width.
  const double side = c.prp.z > 0 ? 1 : -1;
  const double cu = (c.umin() + c.umax()) / 2, cv = (c.vmin() + c.vmax()) / 2;
  const double x_scale = -side * across / width, y_scale = side * down / height;
  return view_plane_map(x_scale, vp.left + across / 2 - x_scale * cu, y_scale,
                        vp.bottom - down / 2 - y_scale * cv);
}

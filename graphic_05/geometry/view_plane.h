// Where a camera shows the points of its view plane (n = 0 in view coordinates). Parallel and
// perspective cameras alike show the window's rectangle of that plane across the viewport, so a
// plane point (u, v) goes to real pixel coordinates by one scale and one offset per axis; a
// perspective camera whose PRP lies on the +n side shows the plane turned by a half turn, as its
// composite does. Truncated toward zero, the pixel is the one the camera draws the point on.
#pragma once

#include <optional>
#include <utility>

#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/pixel_map.h"

class view_plane_map {
 public:
  // Empty when the camera shows no view plane: a window without extent on u or v, a perspective
  // PRP in the view plane or between the n planes, or a viewport without width or height.
  static std::optional<view_plane_map> of(const camera_values& camera, const viewport_pixels& vp);

  std::pair<double, double> pixel(double u, double v) const {
    return {x_scale_ * u + x_offset_, y_scale_ * v + y_offset_};
  }
  // The plane point that shows at the real pixel (x, y).
  std::pair<double, double> plane_point(double x, double y) const {
    return {(x - x_offset_) / x_scale_, (y - y_offset_) / y_scale_};
  }
  // +1 where the pixel's x grows with u, -1 where it shrinks; the same for y and v.
  double x_sign() const { return x_scale_ > 0 ? 1 : -1; }
  double y_sign() const { return y_scale_ > 0 ? 1 : -1; }

 private:
  view_plane_map(double x_scale, double x_offset, double y_scale, double y_offset)
      : x_scale_(x_scale), x_offset_(x_offset), y_scale_(y_scale), y_offset_(y_offset) {}
  double x_scale_, x_offset_, y_scale_, y_offset_;
};

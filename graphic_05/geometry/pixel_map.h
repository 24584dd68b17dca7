// The window-to-viewport formula: a point of the canonical window to real pixel coordinates
// of a viewport. The camera's maps and the edge walk's fast path both use it, so they put
// every point on the same pixel.
#pragma once

struct viewport_pixels {
  double left, top, right, bottom;

  // The unit square, y up, onto the viewport, y down.
  double parallel_x(double x) const { return x * (right - left) + left; }
  double parallel_y(double y) const { return bottom - y * (bottom - top); }
  // The square -1..1 after the perspective division.
  double perspective_x(double x) const { return (1 + x) * ((right - left) / 2.0) + left; }
  double perspective_y(double y) const { return bottom - (1 + y) * ((bottom - top) / 2.0); }
};

// Whether a real pixel coordinate truncates toward zero to an int; NaN and the infinities
// do not.
inline bool pixel_fits(double v) { return v > -2147483649.0 && v < 2147483648.0; }

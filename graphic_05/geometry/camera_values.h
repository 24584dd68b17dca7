// A camera's viewing values: the one description of what a camera sees and where it draws,
// kept by the camera, the camera file, the editor and the undo history alike. What follows from
// them is derived here and nowhere else.
#pragma once

#include <array>
#include <string>

#include "graphic_05/geometry/projection.h"
#include "graphic_05/geometry/transforms.h"

// Starts from the defaults of a fresh camera-file "c" record.
struct camera_values {
  std::string camera_name;
  projection_word projection_type;  // "parallel" in a fresh record
  point vrp{0, 0, 0}, vpn{0, 0, 1}, vup{0, 1, 0}, prp{0, 0, 1};
  std::array<double, 6> w{-1, 1, -1, 1, -1, 1};  // the window: umin umax vmin vmax nmin nmax
  std::array<double, 4> s{0.1, 0.1, 0.4, 0.4};   // the viewport: xmin ymin xmax ymax

  double umin() const { return w[0]; }
  double umax() const { return w[1]; }
  double vmin() const { return w[2]; }
  double vmax() const { return w[3]; }
  double nmin() const { return w[4]; }
  double nmax() const { return w[5]; }
  // Fractions of the canvas, x from the left edge and y from the top.
  double xmin() const { return s[0]; }
  double ymin() const { return s[1]; }
  double xmax() const { return s[2]; }
  double ymax() const { return s[3]; }
  // VPN x VUP, not normalised: the view frame's negative u direction.
  point u_axis() const { return cross(vpn, vup); }

  // Bit for bit, so that -0.0 and 0.0 differ and an undo step is never lost.
  friend bool operator==(const camera_values& a, const camera_values& b);
};

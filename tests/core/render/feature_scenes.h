// Scene texts for the feature-line tests: a sphere and an open cylinder, as "v" and "f" records.
#pragma once

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

// A sphere of radius 1 about the origin: rings of `segments` vertices between the poles, as
// triangles wound outwards.
inline std::string sphere(int segments, int rings) {
  std::ostringstream s;
  s.precision(17);
  s << "v 0 0 1\n";
  for (int r = 1; r < rings; ++r) {
    const double lat = std::numbers::pi * r / rings;
    for (int k = 0; k < segments; ++k) {
      const double lon = 2 * std::numbers::pi * k / segments;
      s << "v " << std::sin(lat) * std::cos(lon) << ' ' << std::sin(lat) * std::sin(lon) << ' '
        << std::cos(lat) << '\n';
    }
  }
  s << "v 0 0 -1\n";
  const auto at = [&](int r, int k) { return 2 + (r - 1) * segments + (k % segments); };
  const int south = 2 + (rings - 1) * segments;
  for (int k = 0; k < segments; ++k) {
    s << "f 1 " << at(1, k) << ' ' << at(1, k + 1) << '\n';
    for (int r = 1; r + 1 < rings; ++r) {
      s << "f " << at(r, k) << ' ' << at(r + 1, k) << ' ' << at(r + 1, k + 1) << '\n';
      s << "f " << at(r, k) << ' ' << at(r + 1, k + 1) << ' ' << at(r, k + 1) << '\n';
    }
    s << "f " << south << ' ' << at(rings - 1, k + 1) << ' ' << at(rings - 1, k) << '\n';
  }
  return s.str();
}

// The side of a cylinder of radius 1 about the z axis from z = -1 to 1, without its ends: one
// quadrilateral a segment, with vertices on the x axis, so that no side faces along it.
inline std::string open_cylinder(int segments) {
  std::ostringstream s;
  s.precision(17);
  for (const int z : {-1, 1})
    for (int k = 0; k < segments; ++k) {
      const double a = 2 * std::numbers::pi * k / segments;
      s << "v " << std::cos(a) << ' ' << std::sin(a) << ' ' << z << '\n';
    }
  for (int k = 0; k < segments; ++k) {
    const int next = (k + 1) % segments;
    s << "f " << k + 1 << ' ' << next + 1 << ' ' << segments + next + 1 << ' ' << segments + k + 1
      << '\n';
  }
  return s.str();
}

#include "graphic_05/geometry/clipping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

// Each clip moves one endpoint onto a plane, and both endpoints stay on the segment's line, which
// meets a plane in one point: in exact arithmetic an endpoint clipped against the same plane a
// second time is back in an earlier state, and the loop repeats without end. That happens when an
// endpoint lies behind the centre of projection (one endpoint then alternates between two planes
// while the other stays put), and rounding alone can make an endpoint jitter between two planes
// at an edge of the frustum. Without a repeat each endpoint is clipped at most once per plane, so
// a run that ends takes at most twelve clips. A segment still unsettled after twelve is clipped
// by parameter instead, which gives the piece of the original segment inside all six planes.
constexpr int max_clips = 12;

// c1 + ((c2 - c1) * numerator) / denominator, always from endpoint 1 towards endpoint 2.
double toward(double c1, double c2, double numerator, double denominator) {
  return c1 + ((c2 - c1) * numerator) / denominator;
}

struct cube {
  static int outcode(double x, double y, double z) { return assign_parallel_outcode(x, y, z); }

  // One value per bounding plane, in outcode order; each is >= 0 on the inner side.
  static std::array<double, 6> margins(double x, double y, double z) {
    return {1 - x, x, 1 - y, y, 1 - z, z};
  }

  // The point where the line through the current endpoints meets the plane of `bit`.
  static void intersect(const clipped_segment& s, int bit, double& x, double& y, double& z) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, dz = s.z2 - s.z1;
    switch (bit) {
      case RIGHT:
      case LEFT: {
        x = bit == RIGHT ? 1 : 0;
        const double numerator = bit == RIGHT ? 1 - s.x1 : -s.x1;
        y = toward(s.y1, s.y2, numerator, dx);
        z = toward(s.z1, s.z2, numerator, dx);
        return;
      }
      case TOP:
      case BOTTOM: {
        y = bit == TOP ? 1 : 0;
        const double numerator = bit == TOP ? 1 - s.y1 : -s.y1;
        x = toward(s.x1, s.x2, numerator, dy);
        z = toward(s.z1, s.z2, numerator, dy);
        return;
      }
      default: {
        z = bit == FAR ? 1 : 0;
        const double numerator = bit == FAR ? 1 - s.z1 : -s.z1;
        x = toward(s.x1, s.x2, numerator, dz);
        y = toward(s.y1, s.y2, numerator, dz);
        return;
      }
    }
  }
};

struct frustum {
  double zmin;

  int outcode(double x, double y, double z) const {
    return assign_perspective_outcode(x, y, z, zmin);
  }

  std::array<double, 6> margins(double x, double y, double z) const {
    return {z - x, z + x, z - y, z + y, 1 - z, z - zmin};
  }

  // On a side plane z is copied from the new x or y, so the point lies exactly on that plane.
  void intersect(const clipped_segment& s, int bit, double& x, double& y, double& z) const {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, dz = s.z2 - s.z1;
    double numerator, denominator;
    switch (bit) {
      case RIGHT:
        numerator = s.z1 - s.x1, denominator = dx - dz;
        break;
      case LEFT:
        numerator = -s.z1 - s.x1, denominator = dx + dz;
        break;
      case TOP:
        numerator = s.z1 - s.y1, denominator = dy - dz;
        break;
      case BOTTOM:
        numerator = -s.z1 - s.y1, denominator = dy + dz;
        break;
      case FAR:
        numerator = 1 - s.z1, denominator = dz;
        break;
      default:
        numerator = zmin - s.z1, denominator = dz;
        break;
    }
    x = toward(s.x1, s.x2, numerator, denominator);
    y = toward(s.y1, s.y2, numerator, denominator);
    switch (bit) {
      case RIGHT:
        z = x;
        break;
      case LEFT:
        z = -x;
        break;
      case TOP:
        z = y;
        break;
      case BOTTOM:
        z = -y;
        break;
      case FAR:
        z = 1;
        break;
      default:
        z = zmin;
        break;
    }
  }
};

// The piece of the segment p1 p2 inside every bounding plane, found by parameter along it: the
// fallback for a segment that the plane-by-plane loop cannot settle. A crossing that is not a
// number rejects the segment.
template <class volume>
std::optional<clipped_segment> clip_by_parameter(const volume& v, const hpoint& p1,
                                                 const hpoint& p2) {
  const auto f1 = v.margins(p1.x, p1.y, p1.z), f2 = v.margins(p2.x, p2.y, p2.z);
  double t_in = 0, t_out = 1;
  for (std::size_t i = 0; i < f1.size(); ++i) {
    const bool in1 = f1[i] >= 0, in2 = f2[i] >= 0;
    if (in1 && in2) continue;
    if (!in1 && !in2) return std::nullopt;
    const double t = f1[i] / (f1[i] - f2[i]);
    if (std::isnan(t)) return std::nullopt;
    if (in1)
      t_out = std::min(t_out, t);
    else
      t_in = std::max(t_in, t);
  }
  if (!(t_in <= t_out)) return std::nullopt;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  return clipped_segment{p1.x + t_in * dx,  p1.y + t_in * dy,  p1.z + t_in * dz,
                         p1.x + t_out * dx, p1.y + t_out * dy, p1.z + t_out * dz};
}

// Cohen-Sutherland: trivially reject or accept, else move the outside endpoint (endpoint 1
// first) onto the plane of its highest-priority bit and look again.
template <class volume>
std::optional<clipped_segment> clip(const volume& v, const hpoint& p1, const hpoint& p2) {
  clipped_segment s{p1.x, p1.y, p1.z, p2.x, p2.y, p2.z};
  int code1 = v.outcode(s.x1, s.y1, s.z1);
  int code2 = v.outcode(s.x2, s.y2, s.z2);
  for (int clips = 0;; ++clips) {
    if ((code1 & code2) != 0) return std::nullopt;
    if ((code1 | code2) == 0) return s;
    if (clips == max_clips) return clip_by_parameter(v, p1, p2);
    const bool move_first = code1 != 0;
    const unsigned code = static_cast<unsigned>(move_first ? code1 : code2);
    const int bit = static_cast<int>(std::bit_floor(code));  // RIGHT first, NEAR last
    double x, y, z;
    v.intersect(s, bit, x, y, z);
    if (move_first) {
      s.x1 = x, s.y1 = y, s.z1 = z;
      code1 = v.outcode(x, y, z);
    } else {
      s.x2 = x, s.y2 = y, s.z2 = z;
      code2 = v.outcode(x, y, z);
    }
  }
}

}  // namespace

std::optional<clipped_segment> clip_parallel_across(const hpoint& p1, const hpoint& p2) {
  return clip(cube{}, p1, p2);
}

std::optional<clipped_segment> clip_perspective_across(const hpoint& p1, const hpoint& p2,
                                                       double zmin) {
  return clip(frustum{zmin}, p1, p2);
}

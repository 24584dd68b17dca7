#include "graphic_05/geometry/transforms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

matrix operator*(const matrix& a, const matrix& b) {
  matrix product;
  for (int row = 0; row < 4; ++row) {
    const auto& r = a.m[row];
    for (int col = 0; col < 4; ++col) {
      product.m[row][col] =
          dot4(r[0], r[1], r[2], r[3], b.m[0][col], b.m[1][col], b.m[2][col], b.m[3][col]);
    }
  }
  return product;
}

vertex_matrix operator*(const matrix& a, const vertex_matrix& v) {
  vertex_matrix product;
  product.columns.reserve(v.columns.size());
  for (const hpoint& column : v.columns) product.columns.push_back(a * column);
  return product;
}

matrix transpose(const matrix& a) {
  matrix t;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) t.m[col][row] = a.m[row][col];
  return t;
}

point cross(const point& a, const point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double degrees_to_radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

namespace {

// The larger magnitude of finite components whose sum of squares overflows, or 0: only
// then are lengths taken from the components scaled by it first.
double overflow_scale(std::initializer_list<double> components) {
  double sum = 0, largest = 0;
  for (const double v : components) {
    if (!std::isfinite(v)) return 0;
    sum += v * v;
    largest = std::max(largest, std::fabs(v));
  }
  return std::isinf(sum) ? largest : 0;
}

struct turn {
  double cosine, sine;
  bool turns;  // false where r is 0: the alignment is I
};

// c / r and s / r with r = sqrt(c * c + s * s), the plain quotients bit for bit, unless the
// sum of squares overflows: then from c and s scaled first, so the direction survives.
turn cosine_and_sine(double c, double s) {
  if (const double m = overflow_scale({c, s}); m > 0) {
    const double cm = c / m, sm = s / m;
    const double r = std::sqrt(cm * cm + sm * sm);
    return {cm / r, sm / r, true};
  }
  const double r = std::sqrt(s * s + c * c);
  return {c / r, s / r, r != 0.0};
}

}  // namespace

std::optional<point> unit_vector(const point& v) {
  point w = v;
  if (const double m = overflow_scale({v.x, v.y, v.z}); m > 0) w = {v.x / m, v.y / m, v.z / m};
  const double length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  if (length == 0) return std::nullopt;
  return point{w.x / length, w.y / length, w.z / length};
}

// clang-format off
matrix identity_matrix() {
  return {{{{1, 0, 0, 0},
            {0, 1, 0, 0},
            {0, 0, 1, 0},
            {0, 0, 0, 1}}}};
}

matrix translation_matrix(double dx, double dy, double dz) {
  return {{{{1, 0, 0, dx},
            {0, 1, 0, dy},
            {0, 0, 1, dz},
            {0, 0, 0, 1}}}};
}

matrix scaling_matrix(double sx, double sy, double sz) {
  return {{{{sx, 0,  0,  0},
            {0,  sy, 0,  0},
            {0,  0,  sz, 0},
            {0,  0,  0,  1}}}};
}

matrix rotation_x_matrix(double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {{{{1, 0,  0, 0},
            {0, c, -s, 0},
            {0, s,  c, 0},
            {0, 0,  0, 1}}}};
}

matrix rotation_y_matrix(double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {{{{ c, 0, s, 0},
            { 0, 1, 0, 0},
            {-s, 0, c, 0},
            { 0, 0, 0, 1}}}};
}

matrix rotation_z_matrix(double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {{{{c, -s, 0, 0},
            {s,  c, 0, 0},
            {0,  0, 1, 0},
            {0,  0, 0, 1}}}};
}

matrix shear_matrix(double shx, double shy) {
  return {{{{1, 0, shx, 0},
            {0, 1, shy, 0},
            {0, 0, 1,   0},
            {0, 0, 0,   1}}}};
}

// Rx with cos = c/r and sin = b/r: takes (a, b, c) to (a, 0, r).
matrix align_x_matrix(const point& d) {
  const auto [c, s, turns] = cosine_and_sine(d.z, d.y);
  if (!turns) return identity_matrix();
  return {{{{1, 0,  0, 0},
            {0, c, -s, 0},
            {0, s,  c, 0},
            {0, 0,  0, 1}}}};
}

// Ry with cos = c'/r and sin = -a'/r: takes (a', 0, c') to (0, 0, r).
matrix align_y_matrix(const point& d_ax) {
  const auto [c, s, turns] = cosine_and_sine(d_ax.z, d_ax.x);
  if (!turns) return identity_matrix();
  return {{{{c, 0, -s, 0},
            {0, 1,  0, 0},
            {s, 0,  c, 0},
            {0, 0,  0, 1}}}};
}

// Rz with cos = b''/r and sin = a''/r: takes (a'', b'', c'') to (0, r, c'').
matrix align_z_matrix(const point& u_axay) {
  const auto [c, s, turns] = cosine_and_sine(u_axay.y, u_axay.x);
  if (!turns) return identity_matrix();
  return {{{{c, -s, 0, 0},
            {s,  c, 0, 0},
            {0,  0, 1, 0},
            {0,  0, 0, 1}}}};
}
// clang-format on

// Homogeneous transforms. Matrices act on column vectors (p' = M * p), and a composite is
// formed right to left: in A * B * C, C acts first.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

struct point {
  double x = 0, y = 0, z = 0;
  friend bool operator==(const point&, const point&) = default;
};

struct hpoint {
  double x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const hpoint&, const hpoint&) = default;
};

struct matrix {
  std::array<std::array<double, 4>, 4> m{};  // m[row][column]
  friend bool operator==(const matrix&, const matrix&) = default;
};

// 4 rows x N columns, one column per vertex in load order; N may be 0.
struct vertex_matrix {
  std::vector<hpoint> columns;
  std::size_t size() const { return columns.size(); }
};

// Every product sums its four terms in index order, so results do not depend on the compiler.
inline double dot4(double a0, double a1, double a2, double a3, double b0, double b1, double b2,
                   double b3) {
  return ((a0 * b0 + a1 * b1) + a2 * b2) + a3 * b3;
}

matrix operator*(const matrix& a, const matrix& b);
// Here rather than out of line: loops over every vertex of a scene call it.
inline hpoint operator*(const matrix& a, const hpoint& p) {
  const auto& m = a.m;
  return {dot4(m[0][0], m[0][1], m[0][2], m[0][3], p.x, p.y, p.z, p.w),
          dot4(m[1][0], m[1][1], m[1][2], m[1][3], p.x, p.y, p.z, p.w),
          dot4(m[2][0], m[2][1], m[2][2], m[2][3], p.x, p.y, p.z, p.w),
          dot4(m[3][0], m[3][1], m[3][2], m[3][3], p.x, p.y, p.z, p.w)};
}
vertex_matrix operator*(const matrix& a, const vertex_matrix& v);
matrix transpose(const matrix& a);
point cross(const point& a, const point& b);

double degrees_to_radians(double degrees);  // degrees * pi, then / 180

matrix identity_matrix();                                    // I
matrix translation_matrix(double dx, double dy, double dz);  // T
matrix scaling_matrix(double sx, double sy, double sz);      // S
matrix rotation_x_matrix(double theta);                      // Rx
matrix rotation_y_matrix(double theta);                      // Ry
matrix rotation_z_matrix(double theta);                      // Rz
matrix shear_matrix(double shx, double shy);                 // Sh

// v divided by its length sqrt(x^2 + y^2 + z^2), or nothing when the length is 0. Here and in
// the alignments, a sum of squares that overflows (huge but finite components) is taken from
// the components divided by the largest of them first, so the direction survives; any other
// length is the plain one, bit for bit.
std::optional<point> unit_vector(const point& v);

// Alignment rotations; each is I when its denominator r computes to exactly 0.
matrix align_x_matrix(const point& d);       // Ax from direction d, uses d.y and d.z
matrix align_y_matrix(const point& d_ax);    // Ay from d after Ax, uses x and z
matrix align_z_matrix(const point& u_axay);  // Az from the up vector after Ax then Ay, uses x, y

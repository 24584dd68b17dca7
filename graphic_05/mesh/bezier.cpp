#include "graphic_05/mesh/bezier.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using vec4 = std::array<double, 4>;
using mat4 = std::array<vec4, 4>;

// The cubic Bezier basis; it is symmetric, so it stands on both sides of the geometry matrix.
// clang-format off
constexpr mat4 Mb = {{{-1,  3, -3, 1},
                      { 3, -6,  3, 0},
                      {-3,  3,  0, 0},
                      { 1,  0,  0, 0}}};
// clang-format on

// Sums in index order, so the precomputed form gives the same bits as the plain formula.
double dot(const vec4& a, const vec4& b) {
  return ((a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]) + a[3] * b[3];
}

vec4 operator*(const mat4& m, const vec4& a) {
  return {dot(m[0], a), dot(m[1], a), dot(m[2], a), dot(m[3], a)};
}

// The cube rounded once, as pow gives it; t * t * t would round twice.
vec4 powers(double t) { return {std::pow(t, 3.0), t * t, t, 1}; }

// Gx, Gy, Gz: control point n goes to row n / 4, column n % 4.
std::array<mat4, 3> geometry_matrices(const std::array<point, 16>& control_points) {
  std::array<mat4, 3> g{};
  for (std::size_t n = 0; n < 16; ++n) {
    g[0][n / 4][n % 4] = control_points[n].x;
    g[1][n / 4][n % 4] = control_points[n].y;
    g[2][n / 4][n % 4] = control_points[n].z;
  }
  return g;
}

// Mb * Gc * Mb * [u^3 u^2 u 1]^T for x, y and z: everything right of the v row, which depends
// on u alone and so is shared by every row of samples.
std::vector<std::array<vec4, 3>> u_columns(const std::array<mat4, 3>& g, int r) {
  std::vector<std::array<vec4, 3>> columns(static_cast<std::size_t>(r) + 1);
  for (int u_idx = 0; u_idx <= r; ++u_idx) {
    const vec4 basis_u = Mb * powers(u_idx / static_cast<double>(r));
    for (int c = 0; c < 3; ++c) columns[u_idx][c] = Mb * (g[c] * basis_u);
  }
  return columns;
}

// Makes room for `count` more elements; grows geometrically, so a load of many patches copies
// each element a bounded number of times. The elements are then appended one by one, each
// written once: resizing first would write every element twice.
template <class T> void make_room(std::vector<T>& v, std::size_t count) {
  const std::size_t size = v.size();
  if (size + count > v.capacity()) v.reserve(std::max(size + count, 2 * v.capacity()));
}

void add_samples(const std::array<point, 16>& control_points, int r, vertex_matrix& vertices) {
  const auto columns = u_columns(geometry_matrices(control_points), r);
  make_room(vertices.columns, columns.size() * columns.size());
  for (int v_idx = 0; v_idx <= r; ++v_idx) {
    const vec4 row_v = powers(v_idx / static_cast<double>(r));
    for (const auto& column : columns) {
      vertices.columns.push_back(
          {dot(row_v, column[0]), dot(row_v, column[1]), dot(row_v, column[2]), 1});
    }
  }
}

// Each cell's faces have the cell's far corner p first; cells run in sample order.
void add_cells(int r, bool quadrilaterals, std::uint32_t base, face_list& faces) {
  const std::uint32_t row = static_cast<std::uint32_t>(r) + 1;
  const std::size_t cells = static_cast<std::size_t>(r) * static_cast<std::size_t>(r);
  const std::size_t face_size = quadrilaterals ? 4 : 3;
  const std::size_t face_count = quadrilaterals ? cells : 2 * cells;
  make_room(faces.index, face_count * face_size);
  // triangles among triangles keep their offsets implicit
  std::vector<std::uint64_t>* const offset =
      quadrilaterals || !faces.implicit_offsets() ? &faces.explicit_offsets() : nullptr;
  if (offset) make_room(*offset, face_count);
  const auto put = [&](std::initializer_list<std::uint32_t> face) {
    for (const std::uint32_t i : face) faces.index.push_back(i);
    if (offset) offset->push_back(faces.index.size());
  };
  for (std::uint32_t v_idx = 1; v_idx < row; ++v_idx) {
    for (std::uint32_t u_idx = 1; u_idx < row; ++u_idx) {
      const std::uint32_t p = base + v_idx * row + u_idx;
      if (quadrilaterals) {
        put({p, p - row, p - (row + 1), p - 1});
      } else {
        put({p, p - (row + 1), p - row});
        put({p, p - (row + 1), p - 1});
      }
    }
  }
}

}  // namespace

std::uint64_t tessellate_patch(const std::array<point, 16>& control_points, int r,
                               int number_of_points_in_face, std::uint32_t base,
                               vertex_matrix& vertices, face_list& faces) {
  const bool quadrilaterals = number_of_points_in_face == 4;
  const std::uint64_t cells = static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(r);
  add_samples(control_points, r, vertices);
  add_cells(r, quadrilaterals, base, faces);
  return (quadrilaterals ? 4 : 6) * cells;
}

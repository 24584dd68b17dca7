#include "graphic_05/mesh/face_normals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "graphic_05/mesh/edge_mates.h"

namespace {

using vec = std::array<double, 3>;

// Newell's sum over the corners, taken from the first corner; differences too large or too
// small for their products are scaled by a power of two that brings them within 1, which is
// exact, so the unit normal is the same either way.
vec newell(const std::vector<hpoint>& p, const std::uint32_t* corner, std::size_t n) {
  const hpoint& o = p[corner[0]];
  double largest = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const hpoint& q = p[corner[i]];
    largest = std::max({largest, std::fabs(q.x - o.x), std::fabs(q.y - o.y), std::fabs(q.z - o.z)});
  }
  if (!(largest > 0) || std::isinf(largest)) return {0, 0, 0};  // no area, or beyond the reals
  double s = 1;
  if (largest > 0x1p400 || largest < 0x1p-400) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    s = std::ldexp(1.0, -exponent);
  }
  vec sum{0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const hpoint& from = p[corner[i]];
    const hpoint& to = p[corner[i + 1 < n ? i + 1 : 0]];
    const vec a{(from.x - o.x) * s, (from.y - o.y) * s, (from.z - o.z) * s};
    const vec b{(to.x - o.x) * s, (to.y - o.y) * s, (to.z - o.z) * s};
    sum[0] += (a[1] - b[1]) * (a[2] + b[2]);
    sum[1] += (a[2] - b[2]) * (a[0] + b[0]);
    sum[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  if (!(length > 0)) return {0, 0, 0};
  return {sum[0] / length, sum[1] / length, sum[2] / length};
}

bool has_normal(const float* n) { return n[0] != 0 || n[1] != 0 || n[2] != 0; }

}  // namespace

void newell_normals(const face_list& faces, const vertex_matrix& vertices, std::size_t from,
                    std::size_t to, float* normals) {
  for (std::size_t f = from; f < to; ++f) {
    const std::uint64_t s = faces.offset(f), e = faces.offset(f + 1);
    const vec n = e > s ? newell(vertices.columns, faces.index.data() + s, e - s) : vec{0, 0, 0};
    for (int i = 0; i < 3; ++i) normals[3 * f + i] = static_cast<float>(n[i]);
  }
}

void mark_creases(const face_list& faces, const float* normals, double degrees, std::size_t from,
                  std::size_t to, std::uint32_t* mate) {
  const bool every = degrees == 0;  // whatever rounding makes of two equal normals
  // degrees / 180 first, so that 90 and 180 give pi / 2 and pi exactly
  const double limit = std::cos(degrees / 180 * std::numbers::pi);
  for (std::size_t f = from; f < to; ++f) {
    const float* n = normals + 3 * f;
    for (std::uint64_t k = faces.offset(f); k < faces.offset(f + 1); ++k) {
      const std::uint32_t code = mate[k];
      if (!edge_mate::two_faces(code)) continue;
      const float* m = normals + 3 * std::size_t{edge_mate::other_face(code)};
      const double turn = (code & edge_mate::same_way) ? -1 : 1;
      const double cosine =
          turn * (double{n[0]} * m[0] + double{n[1]} * m[1] + double{n[2]} * m[2]);
      const bool crease = every || !has_normal(n) || !has_normal(m) || cosine <= limit;
      mate[k] = crease ? code | edge_mate::crease : code & ~edge_mate::crease;
    }
  }
}

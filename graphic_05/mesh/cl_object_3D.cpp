#include "graphic_05/mesh/cl_object_3D.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

// V := M * V column by column, in place: a transform step allocates nothing.
void transform_in_place(vertex_matrix& v, const matrix& m) {
  for (hpoint& column : v.columns) column = m * column;
}

// The widest coordinate magnitude, NaN when one is NaN: magnitudes compared as bit patterns with
// the sign cleared order as the numbers do, NaN above infinity. One read-only scan, so the
// transform itself can stay in place.
double widest_magnitude(const vertex_matrix& v) {
  constexpr std::uint64_t magnitude_bits = ~(std::uint64_t{1} << 63);
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x) & magnitude_bits; };
  std::uint64_t widest = 0;
  for (const hpoint& p : v.columns) {
    const std::uint64_t column =
        std::max(std::max(bits(p.x), bits(p.y)), std::max(bits(p.z), bits(p.w)));
    widest = std::max(widest, column);
  }
  return std::bit_cast<double>(widest);
}

// Each coordinate of M * p is at most (sum of the row's |entries|) * widest; half the largest
// double leaves room for the rounding of four products and three sums.
bool cannot_overflow(const matrix& m, double widest) {
  for (const auto& row : m.m) {
    const double row_sum =
        std::abs(row[0]) + std::abs(row[1]) + std::abs(row[2]) + std::abs(row[3]);
    if (!(row_sum * widest <= std::numeric_limits<double>::max() / 2)) return false;
  }
  return true;
}

bool is_finite(const hpoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// M * V, refused whole when a finite vertex would come out non-finite. Vertices that were not
// finite already (a file may hold them) do not count.
std::vector<hpoint> checked_product(const vertex_matrix& v, const matrix& m, const char* what) {
  std::vector<hpoint> product;
  product.reserve(v.columns.size());
  for (const hpoint& column : v.columns) {
    const hpoint p = m * column;
    if (!is_finite(p) && is_finite(column))
      throw failure(std::string(what) +
                    ": this step would take a vertex beyond the range of real numbers; the "
                    "object stays as it was before it");
    product.push_back(p);
  }
  return product;
}

std::vector<hpoint> product(const vertex_matrix& v, const matrix& m) {
  std::vector<hpoint> product;
  product.reserve(v.columns.size());
  for (const hpoint& column : v.columns) product.push_back(m * column);
  return product;
}

}  // namespace

cl_object_3D::cl_object_3D(std::shared_ptr<const vertex_matrix> vertices,
                           std::shared_ptr<const face_list> faces)
    : vertices_(vertices ? std::move(vertices) : std::make_shared<const vertex_matrix>()),
      made_here_(false),
      shared_faces_(faces ? std::move(faces) : std::make_shared<const face_list>()),
      faces(*shared_faces_) {}

void cl_object_3D::share_vertices(std::shared_ptr<const vertex_matrix> vertices) {
  vertices_ = std::move(vertices);
  made_here_ = false;
}

void cl_object_3D::adopt_vertices(std::shared_ptr<const vertex_matrix> same) const {
  vertices_ = std::move(same);
  made_here_ = false;
}

vertex_matrix& cl_object_3D::writable_vertices() {
  if (!made_here_ || vertices_.use_count() > 1) {
    vertices_ = std::make_shared<vertex_matrix>(*vertices_);
    made_here_ = true;
  }
  return const_cast<vertex_matrix&>(*vertices_);  // made here, and held by no one else
}

// Almost always the product cannot overflow: it is formed in place, or, while another holder
// shares the vertices, straight into a buffer of their own. Near the ends of the range of
// doubles, or with a non-finite coordinate present, the step is checked before it is kept.
void cl_object_3D::transform(const matrix& m, const char* what) {
  const bool in_place = made_here_ && vertices_.use_count() == 1;
  if (!cannot_overflow(m, widest_magnitude(*vertices_))) {
    auto checked =
        std::make_shared<vertex_matrix>(vertex_matrix{checked_product(*vertices_, m, what)});
    vertices_ = std::move(checked);
    made_here_ = true;
  } else if (in_place) {
    transform_in_place(writable_vertices(), m);
  } else {
    vertices_ = std::make_shared<vertex_matrix>(vertex_matrix{product(*vertices_, m)});
    made_here_ = true;
  }
}

void face_list::write_offsets(std::size_t faces, std::size_t room) {
  offsets_.reserve(std::max(faces + 1, room));
  for (std::size_t f = 0; f <= faces; ++f) offsets_.push_back(std::uint64_t{3} * f);
}

void face_list::compact() {
  if (offsets_.empty() || index.size() != std::uint64_t{3} * (offsets_.size() - 1)) return;
  std::uint64_t differ = 0;  // no early exit: the loop vectorizes
  for (std::size_t f = 0; f < offsets_.size(); ++f) differ |= offsets_[f] ^ (std::uint64_t{3} * f);
  if (differ == 0) std::vector<std::uint64_t>().swap(offsets_);  // the memory too
}

void face_list::add_face(const std::uint32_t* first, std::size_t count) {
  if (count != 3) explicit_offsets();
  index.insert(index.end(), first, first + count);
  if (!offsets_.empty()) offsets_.push_back(index.size());
}

bool operator==(const face_list& a, const face_list& b) {
  if (a.index != b.index || a.size() != b.size()) return false;
  if (a.implicit_offsets() == b.implicit_offsets()) return a.offsets_ == b.offsets_;
  for (std::size_t f = 0; f <= a.size(); ++f)
    if (a.offset(f) != b.offset(f)) return false;
  return true;
}

cl_object_3D::cl_object_3D(vertex_matrix vertices, face_list faces)
    : cl_object_3D(std::move(vertices), std::make_shared<const face_list>(std::move(faces))) {}

void cl_object_3D::rotate_around_axis(double angle_d, const std::string& axis) {
  const double theta = degrees_to_radians(angle_d);
  std::string lower = axis;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  matrix m;
  if (lower == "z")
    m = rotation_z_matrix(theta);
  else if (lower == "x")
    m = rotation_x_matrix(theta);
  else if (lower == "y")
    m = rotation_y_matrix(theta);
  else {
    say({"Rotation axis must be 'x', 'y' or 'z'"});
    throw failure("unknown rotation axis '" + axis + "'");
  }
  transform(m, "Rotation");
}

void cl_object_3D::rotate_around_line(double angle_d, const real_triple& A, const real_triple& B) {
  const double theta = degrees_to_radians(angle_d);
  // Every coordinate is read before anything changes, so unreadable text leaves the object as is.
  const point a{A[0].value(), A[1].value(), A[2].value()};
  const point b{B[0].value(), B[1].value(), B[2].value()};
  const point d{b.x - a.x, b.y - a.y, b.z - a.z};
  const matrix ax = align_x_matrix(d);
  const hpoint d_ax = ax * hpoint{d.x, d.y, d.z, 1};
  const matrix ay = align_y_matrix({d_ax.x, d_ax.y, d_ax.z});
  // T(A) * Ax^T * Ay^T * Rz * Ay * Ax * T(-A): the line onto the z axis, turn, and back
  const matrix m =
      translation_matrix(a.x, a.y, a.z) *
      (transpose(ax) * (transpose(ay) * (rotation_z_matrix(theta) *
                                         (ay * (ax * translation_matrix(-a.x, -a.y, -a.z))))));
  transform(m, "Rotation");
}

void cl_object_3D::scale(double Sx, double Sy, double Sz) {
  transform(scaling_matrix(Sx, Sy, Sz), "Scale");
}

void cl_object_3D::translate(double Dx, double Dy, double Dz) {
  transform(translation_matrix(Dx, Dy, Dz), "Translation");
}

#include "graphic_05/cl_object_3D.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "graphic_05/console.h"
#include "graphic_05/failure.h"

namespace {

// V := M * V column by column, in place: a transform step allocates nothing.
void transform_in_place(vertex_matrix& v, const matrix& m) {
  for (hpoint& column : v.columns) column = m * column;
}

}  // namespace

void face_list::add_face(const std::uint32_t* first, std::size_t count) {
  index.insert(index.end(), first, first + count);
  offset.push_back(index.size());
}

cl_object_3D::cl_object_3D(vertex_matrix vertices, face_list faces)
    : vertices(std::move(vertices)), faces(std::move(faces)) {}

void cl_object_3D::rotate_around_axis(double angle_d, const std::string& axis) {
  const double theta = degrees_to_radians(angle_d);
  std::string lower = axis;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  matrix m;
  if (lower == "z") m = rotation_z_matrix(theta);
  else if (lower == "x") m = rotation_x_matrix(theta);
  else if (lower == "y") m = rotation_y_matrix(theta);
  else {
    say({"Rotation axis must be 'x', 'y' or 'z'"});
    throw failure("unknown rotation axis '" + axis + "'");
  }
  transform_in_place(vertices, m);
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
      (transpose(ax) *
       (transpose(ay) *
        (rotation_z_matrix(theta) * (ay * (ax * translation_matrix(-a.x, -a.y, -a.z))))));
  transform_in_place(vertices, m);
}

void cl_object_3D::scale(double Sx, double Sy, double Sz) {
  transform_in_place(vertices, scaling_matrix(Sx, Sy, Sz));
}

void cl_object_3D::translate(double Dx, double Dy, double Dz) {
  transform_in_place(vertices, translation_matrix(Dx, Dy, Dz));
}

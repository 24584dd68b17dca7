// The one object of the world: a Vertex matrix and a Face list, with the four transforms.
// Every transform builds its matrix completely, then replaces `vertices` with M * vertices; a
// step that would make a finite vertex non-finite fails instead and leaves `vertices` as it was.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphic_05/numbers.h"
#include "graphic_05/transforms.h"

// Faces as one flat index array; face k holds index[offset[k]] .. index[offset[k + 1] - 1].
struct face_list {
  std::vector<std::uint32_t> index;
  std::vector<std::uint64_t> offset{0};
  std::size_t size() const { return offset.size() - 1; }
  void add_face(const std::uint32_t* first, std::size_t count);
};

using real_triple = std::array<real_arg, 3>;

class cl_object_3D {
 public:
  cl_object_3D(vertex_matrix vertices, face_list faces);

  void rotate_around_axis(double angle_d, const std::string& axis);
  void rotate_around_line(double angle_d, const real_triple& A, const real_triple& B);
  void scale(double Sx, double Sy, double Sz);
  void translate(double Dx, double Dy, double Dz);

  vertex_matrix vertices;
  face_list faces;
};

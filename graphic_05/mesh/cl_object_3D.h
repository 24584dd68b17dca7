// The one object of the world: a Vertex matrix and a Face list, with the four transforms.
// Every transform builds its matrix completely, then replaces `vertices` with M * vertices; a
// step that would make a finite vertex non-finite fails instead and leaves `vertices` as it was.
// The faces never change once made, so the object shares them (with the undo history).
// The parameters Sx .. Sz, Dx .. Dz, A and B keep the names the viewer's interface gives them.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/geometry/transforms.h"
#include "graphic_05/support/numbers.h"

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
  // Faces shared with their other holders; a template, so that `{}` still means a face_list.
  template <class Faces>
  requires std::same_as<Faces, std::shared_ptr<const face_list>> cl_object_3D(
      vertex_matrix vertices, Faces shared)
      : vertices(std::move(vertices)),
        shared_faces_(shared ? std::move(shared) : std::make_shared<const face_list>()),
        faces(*shared_faces_) {}
  cl_object_3D(const cl_object_3D& other) : cl_object_3D(other.vertices, other.shared_faces_) {}
  cl_object_3D& operator=(const cl_object_3D&) = delete;

  // The faces' owner, for another holder to share them without a copy.
  const std::shared_ptr<const face_list>& shared_faces() const { return shared_faces_; }

  void rotate_around_axis(double angle_d, const std::string& axis);
  void rotate_around_line(double angle_d, const real_triple& A, const real_triple& B);
  void scale(double Sx, double Sy, double Sz);
  void translate(double Dx, double Dy, double Dz);

  vertex_matrix vertices;

 private:
  std::shared_ptr<const face_list> shared_faces_;  // never null; made before `faces`

 public:
  const face_list& faces;
};

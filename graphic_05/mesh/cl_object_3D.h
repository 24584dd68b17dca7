// The one object of the world: a Vertex matrix and a Face list, with the four transforms.
// Every transform builds its matrix completely, then replaces `vertices` with M * vertices; a
// step that would make a finite vertex non-finite fails instead and leaves `vertices` as it was.
// The faces never change once made, so the object shares them (with the undo history); the
// vertices it shares too, until its next transform, which writes them anew (copy on write).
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

// Faces as one flat index array; face k holds index[offset(k)] .. index[offset(k + 1) - 1].
// While every face has three corners the offsets are implicit (face k starts at 3k) and take
// no memory: a triangle mesh would spend as much on them as on half its corners.
class face_list {
 public:
  std::vector<std::uint32_t> index;  // three corners a face while the offsets are implicit

  std::size_t size() const { return offsets_.empty() ? index.size() / 3 : offsets_.size() - 1; }
  std::uint64_t offset(std::size_t face) const {
    return offsets_.empty() ? std::uint64_t{3} * face : offsets_[face];
  }
  std::uint64_t end_offset() const { return offset(size()); }
  // The size() + 1 offsets as an array; null while they are implicit.
  const std::uint64_t* offset_data() const { return offsets_.empty() ? nullptr : offsets_.data(); }
  bool implicit_offsets() const { return offsets_.empty(); }
  const std::vector<std::uint64_t>& stored_offsets() const { return offsets_; }  // empty: implicit
  // The offsets to write in place, made explicit first; a writer keeps them non-empty.
  std::vector<std::uint64_t>& explicit_offsets() {
    if (offsets_.empty()) write_offsets(size(), 0);  // inline: readers call it for every face
    return offsets_;
  }
  // The offsets of the first `triangles` faces written, with room for `room` in all, for a
  // writer about to end a face that is not a triangle.
  std::vector<std::uint64_t>& explicit_offsets(std::size_t triangles, std::size_t room) {
    if (offsets_.empty()) write_offsets(triangles, room);
    return offsets_;
  }
  // Lets the offsets go when they are 0, 3, 6, ...: every face has three corners.
  void compact();
  void add_face(const std::uint32_t* first, std::size_t count);
  friend bool operator==(const face_list& a, const face_list& b);

 private:
  void write_offsets(std::size_t faces, std::size_t room);  // 0, 3, 6, ... 3 * faces
  std::vector<std::uint64_t> offsets_;                      // empty while implicit
};

using real_triple = std::array<real_arg, 3>;

class cl_object_3D {
 public:
  cl_object_3D(vertex_matrix vertices, face_list faces);
  // Faces shared with their other holders; a template, so that `{}` still means a face_list.
  template <class Faces>
  requires std::same_as<Faces, std::shared_ptr<const face_list>> cl_object_3D(
      vertex_matrix vertices, Faces shared)
      : vertices_(std::make_shared<vertex_matrix>(std::move(vertices))),
        shared_faces_(shared ? std::move(shared) : std::make_shared<const face_list>()),
        faces(*shared_faces_) {}
  // Vertices and faces both shared, as the undo history gives them back.
  cl_object_3D(std::shared_ptr<const vertex_matrix> vertices,
               std::shared_ptr<const face_list> faces);
  cl_object_3D(const cl_object_3D& other) : cl_object_3D(other.vertices_, other.shared_faces_) {}
  cl_object_3D& operator=(const cl_object_3D&) = delete;

  // The faces' owner, for another holder to share them without a copy.
  const std::shared_ptr<const face_list>& shared_faces() const { return shared_faces_; }

  const vertex_matrix& vertices() const { return *vertices_; }
  // The vertices' owner, shared without a copy; the object's next change leaves it as it is.
  std::shared_ptr<const vertex_matrix> shared_vertices() const { return vertices_; }
  void share_vertices(std::shared_ptr<const vertex_matrix> vertices);  // non-null
  // Takes `same`, which holds the very bytes of its vertices, in place of its own buffer: the
  // object shows no change, and one copy goes.
  void adopt_vertices(std::shared_ptr<const vertex_matrix> same) const;
  // The vertices to change in place, copied first when another holder shares them.
  vertex_matrix& writable_vertices();

  void rotate_around_axis(double angle_d, const std::string& axis);
  void rotate_around_line(double angle_d, const real_triple& A, const real_triple& B);
  void scale(double Sx, double Sy, double Sz);
  void translate(double Dx, double Dy, double Dz);

 private:
  void transform(const matrix& m, const char* what);

  // Never null. Written in place only while no one else holds it and the object made it (a
  // buffer handed in by share_vertices may be a const object).
  mutable std::shared_ptr<const vertex_matrix> vertices_;
  mutable bool made_here_ = true;
  std::shared_ptr<const face_list> shared_faces_;  // never null; made before `faces`

 public:
  const face_list& faces;
};

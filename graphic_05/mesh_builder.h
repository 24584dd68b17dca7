// Scene data built vertex by vertex and face by face, its arrays held within a memory budget:
// every reservation and every growth is checked first, so a count that a file merely declares
// fails as a `failure`, never as an allocation. Also the merging of bit-identical vertices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphic_05/scene_file.h"

class mesh_builder {
 public:
  mesh_builder(const std::string& filename, std::size_t memory_budget)
      : filename_(filename), budget_(memory_budget) {}

  // Room for this many of each; throws `failure` naming `what` when they pass the budget or
  // 2^32 vertices.
  void reserve(std::uint64_t vertices, std::uint64_t faces, std::uint64_t indices,
               const std::string& what);

  std::uint32_t vertex_count() const { return static_cast<std::uint32_t>(vertices().size()); }
  const std::vector<hpoint>& vertices() const { return data_.vertices.columns; }
  void add_vertex(double x, double y, double z) {
    if (vertices().size() == vertices().capacity()) grow(data_.vertices.columns);
    data_.vertices.columns.push_back({x, y, z, 1});
  }
  void add_index(std::uint32_t index) {
    if (data_.faces.index.size() == data_.faces.index.capacity()) grow(data_.faces.index);
    data_.faces.index.push_back(index);
  }
  void end_face() {
    if (data_.faces.offset.size() == data_.faces.offset.capacity()) grow(data_.faces.offset);
    data_.faces.offset.push_back(data_.faces.index.size());
  }
  scene_data finish();  // number_of_edges is the sum of the face lengths
  [[noreturn]] void refuse(const std::string& what) const;  // "<file>: <what>"

 private:
  std::uint64_t bytes_held() const;
  template <class T> void grow(std::vector<T>& array);

  const std::string& filename_;
  std::uint64_t budget_;
  scene_data data_;
};

// Numbers vertices in order of first appearance, giving every bit-identical (x, y, z) the
// number it got first, so that a mesh written as separate triangles shares its edges again.
class vertex_merger {
 public:
  explicit vertex_merger(mesh_builder& mesh) : mesh_(mesh) {}
  void expect(std::uint64_t vertices);  // sizes the table for about this many
  std::uint32_t number_of(double x, double y, double z);

 private:
  void rehash(std::size_t slots);

  mesh_builder& mesh_;
  std::vector<std::uint32_t> slots_;  // vertex numbers; `empty` where none
  std::size_t mask_ = 0;
};

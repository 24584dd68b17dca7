// Scene data built vertex by vertex and face by face, its arrays held within a memory budget:
// every reservation and every growth is checked first, so a count that a file merely declares
// fails as a `failure`, never as an allocation. Also the merging of bit-identical vertices.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "graphic_05/mesh/scene_data.h"

class worker_pool;

// Asks the system to back a large array, not yet touched, with huge pages: a mesh's arrays
// are written once from end to end, and the merger's table is read at random, so fewer page
// faults and fewer TLB misses both count.
void advise_huge_pages(const void* data, std::size_t bytes);
template <class T> void advise_huge_pages(const std::vector<T>& array) {
  advise_huge_pages(array.data(), array.capacity() * sizeof(T));
}

// A seed for vertex_merger's hash, from the system's source of randomness.
std::uint64_t fresh_hash_seed();

class mesh_builder {
 public:
  // The faces keep explicit offsets while they are built; finish() lets them go when every
  // face has three corners.
  mesh_builder(const std::string& filename, std::size_t memory_budget)
      : filename_(filename), budget_(memory_budget), offset_(data_.faces.explicit_offsets()) {}

  // Room for this many of each; throws `failure` naming `what` when they pass the budget or
  // 2^32 vertices. Faces that are all `triangles` get no offsets, though the budget counts
  // them as ever; nothing may then be added but whole triangles.
  void reserve(std::uint64_t vertices, std::uint64_t faces, std::uint64_t indices,
               const std::string& what, bool triangles = false);

  // Has the system back the room reserve made with memory now, in parts on the `workers` (none:
  // on this thread), so that the first writes into large arrays fault no pages one by one on one
  // thread. For a reader that reserved what it will fill.
  void populate(worker_pool* workers);

  // Room for about this many indices when the budget has it; nothing otherwise, as the
  // indices then grow only as far as the file really goes.
  void expect_indices(std::uint64_t indices);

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
  std::uint64_t face_count() const { return data_.faces.size(); }
  // A face of one index for every vertex, for a model of points alone.
  void add_point_faces();
  void end_face() {
    if (data_.faces.implicit_offsets()) return;  // whole triangles alone, as reserve was told
    if (offset_.size() == offset_.capacity()) grow(offset_);
    offset_.push_back(data_.faces.index.size());
  }
  // Room for `count` more vertices, or faces with `indices` more indices, added at once for
  // the caller to fill in place, from several threads at a time if it likes: the new vertex
  // columns (each (0, 0, 0, 1) until written), and the new faces' end offsets, which the caller
  // sets as end_face would, and their indices. Grows the arrays as add_vertex and add_index do.
  hpoint* append_vertices(std::uint64_t count);
  struct appended_faces {
    std::uint64_t* ends;        // one per face; null for triangles without offsets
    std::uint32_t* indices;     // the faces' indices, in order
    std::uint64_t first_index;  // the number of indices before them
  };
  appended_faces append_faces(std::uint64_t count, std::uint64_t indices);
  // Counts `bytes` of working memory beside the arrays (replacing what was counted before)
  // against the budget; throws `failure` when they do not fit.
  void count_working_memory(std::uint64_t bytes);
  scene_data finish();  // number_of_edges is the sum of the face lengths
  [[noreturn]] void refuse(const std::string& what) const;  // "<file>: <what>"

 private:
  std::uint64_t bytes_held() const;
  template <class T> void grow(std::vector<T>& array);

  const std::string& filename_;
  std::uint64_t budget_;
  std::uint64_t working_ = 0;
  scene_data data_;
  std::vector<std::uint64_t>& offset_;  // data_'s, explicit until finish() unless triangles
  std::uint64_t triangle_offsets_ = 0;  // what the budget counts for them when they have none
};

// Numbers vertices in order of first appearance, giving every bit-identical (x, y, z) the
// number it got first, so that a mesh written as separate triangles shares its edges again.
// Keys are compared as the file gives them: float or double. The hash is keyed by a seed drawn
// afresh for each merger, so no file can be made whose corners all collide: its table's cost
// stays that of random corners.
template <class Real> class vertex_merger {
 public:
  explicit vertex_merger(mesh_builder& mesh, std::uint64_t seed = fresh_hash_seed());
  void expect(std::uint64_t vertices);  // sizes the table for about this many

  struct corner {
    Real xyz[3];
    std::uint64_t hash;
  };
  // Inline, as a reader calls it for every corner: each product folds its high half onto its
  // low one, so every bit of the key and of the seed reaches the low bits the table uses.
  corner corner_at(Real x, Real y, Real z) const {
    const std::uint64_t xy = fold(key_bits(x) ^ seed_[0], key_bits(y) ^ seed_[1]);
    return {{x, y, z}, fold(xy ^ key_bits(z), seed_[2])};
  }
  // The number of a corner among those named lately, which a small table holds; false when
  // it is not there. Meshes name a vertex again soon after it first appears.
  bool recall(const corner& c, std::uint32_t& number) const {
    const slot& r = recent_[recent_index(c)];
    if (r.number == empty || !same_bits(r.xyz, c.xyz)) return false;
    number = r.number;
    return true;
  }
  // Start loading the slot of the small table, and of the large one, where `c` is looked up:
  // a reader that announces a batch of corners first has their cache misses overlap.
  void prefetch_recent(const corner& c) const { __builtin_prefetch(&recent_[recent_index(c)]); }
  void prefetch(const corner& c) const { __builtin_prefetch(&table_[c.hash & mask_]); }
  std::uint32_t number_of(const corner& c);
  std::uint32_t number_of(Real x, Real y, Real z) { return number_of(corner_at(x, y, z)); }
  // Slots of the large table looked at so far: the work its lookups did.
  std::uint64_t probes() const { return probes_; }

 private:
  static std::uint64_t key_bits(Real v) {
    using bits = std::conditional_t<sizeof(Real) == 4, std::uint32_t, std::uint64_t>;
    return std::bit_cast<bits>(v);
  }
  static std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
    __extension__ typedef unsigned __int128 wide;  // the compiler's, for the full product
    const wide product = static_cast<wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  }
  struct slot {
    Real xyz[3];
    std::uint32_t number;  // `empty` where the slot is free
  };
  // The large table holds a part of the hash beside the number, and a vertex whose part
  // matches is compared in the mesh: half the memory of whole keys, read at random.
  struct tagged {
    std::uint32_t tag;
    std::uint32_t number;
  };
  static constexpr std::uint32_t empty = std::uint32_t(-1);
  static constexpr std::size_t most_recent_slots = std::size_t{1} << 14;
  std::size_t recent_index(const corner& c) const { return (c.hash >> 40) & (recent_.size() - 1); }
  static bool same_bits(const Real (&a)[3], const Real (&b)[3]) {
    return std::memcmp(a, b, sizeof a) == 0;
  }
  static std::uint32_t tag_of(const corner& c) { return static_cast<std::uint32_t>(c.hash >> 32); }
  bool is_vertex(std::uint32_t number, const corner& c) const;
  void rehash(std::size_t slots);

  mesh_builder& mesh_;
  std::array<std::uint64_t, 3> seed_;
  std::uint64_t probes_ = 0;
  std::vector<slot> recent_;  // direct-mapped by hash, each slot the latest corner there
  std::vector<tagged> table_;
  std::size_t mask_ = 0;
};

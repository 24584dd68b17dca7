/*
 * Builds a mesh's arrays by reserving ahead or by growing, and weighs both against one sum: the
 * capacity of the arrays plus the working memory declared so far. A reader may reserve, then
 * populate that room, and append into it; grow takes over once the room is used up. The merger
 * sits on top: it adds each new corner to the builder, keeps numbers and hash parts in its large
 * table, and declares its tables as working memory. finish moves the arrays out, so it comes last.
 */
#include "graphic_05/mesh/mesh_builder.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/worker_pool.h"

void advise_huge_pages(const void* data, std::size_t bytes) {
  constexpr std::size_t worth_it = std::size_t{4} << 20;
  if (bytes < worth_it) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // madvise wants a page-aligned start, so the start is rounded up and the end down, leaving the
  // whole pages inside the array: with 4096-byte pages, data at 5000 is advised from 8192.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void mesh_builder::reserve(std::uint64_t vertices, std::uint64_t faces, std::uint64_t indices,
                           const std::string& what, bool triangles) {
  if (vertices > max_vertices)
    refuse(what + " would need more than the " + std::to_string(max_vertices) +
           " vertices that 32-bit indices can name");
  // One offset more than faces, as face ends follow a leading offset. The sum is checked before
  // the first allocation below.
  const std::uint64_t offsets = saturating_add(faces, 1);
  if (saturating_add(scene_bytes(vertices, offsets, indices), working_) > budget_) {
    refuse(what + " would need more than the " + std::to_string(budget_) +
           " bytes of memory a load may use");
  }
  data_.vertices.columns.reserve(vertices);
  if (triangles && face_count() == 0 && data_.faces.index.empty()) {
    // Swapping with an empty vector really frees the storage, which clear would not. bytes_held
    // goes on counting the offsets through triangle_offsets_.
    std::vector<std::uint64_t>().swap(offset_);  // implicit from here on
    triangle_offsets_ = offsets;
  } else {
    offset_.reserve(offsets);
  }
  data_.faces.index.reserve(indices);
  advise_huge_pages(data_.vertices.columns);
  advise_huge_pages(offset_);
  advise_huge_pages(data_.faces.index);
}

void mesh_builder::add_point_faces() {
  data_.faces.explicit_offsets();
  const std::uint64_t n = vertex_count();
  // reserve takes totals, not additions, so the faces and indices already there are added in. The
  // pushes below then need no grow. Three points in an empty mesh give the indices 0, 1, 2 and the
  // end offsets 1, 2, 3.
  reserve(n, saturating_add(face_count(), n), saturating_add(data_.faces.index.size(), n),
          "a face for each of its " + std::to_string(n) + " points");
  for (std::uint32_t v = 0; v < n; ++v) {
    data_.faces.index.push_back(v);
    offset_.push_back(data_.faces.index.size());
  }
}

namespace {

// The unused room of an array, whole pages of it, populated in parts of 2 MB.
template <class T> void populate_room(const std::vector<T>& array, worker_pool* workers) {
  constexpr std::uintptr_t part = std::uintptr_t{2} << 20;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin =
      (reinterpret_cast<std::uintptr_t>(array.data() + array.size()) + page - 1) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(array.data() + array.capacity()) & ~(page - 1);
  if (end <= begin) return;
  // Rounded up, so the last part may be short: 5 MB of room makes parts of 2, 2 and 1 MB.
  const std::size_t parts = (end - begin + part - 1) / part;
  const auto populate = [&](std::size_t p) {
    const std::uintptr_t from = begin + p * part, to = std::min(end, from + part);
    // nothing happens on a kernel without it: the pages then come at the first writes
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  };
  if (workers) {
    workers->run(parts, populate);
  } else {
    for (std::size_t p = 0; p < parts; ++p) populate(p);
  }
}

}  // namespace

void mesh_builder::populate(worker_pool* workers) {
  populate_room(data_.vertices.columns, workers);
  populate_room(offset_, workers);
  populate_room(data_.faces.index, workers);
}

void mesh_builder::expect_indices(std::uint64_t indices) {
  const std::uint64_t held = data_.faces.index.capacity();
  if (indices <= held) return;
  // bytes_held already counts the present capacity, so just the indices beyond it are added.
  if (saturating_add(bytes_held(), saturating_mul(indices - held, sizeof(std::uint32_t))) > budget_)
    return;
  data_.faces.index.reserve(indices);
  advise_huge_pages(data_.faces.index);
}

hpoint* mesh_builder::append_vertices(std::uint64_t count) {
  std::vector<hpoint>& columns = data_.vertices.columns;
  while (columns.capacity() - columns.size() < count) grow(columns);
  // Each grow enlarges the array or throws, so the loop above ends. The resize then stays within
  // capacity, and the pointer returned holds until the array next grows.
  const std::size_t first = columns.size();
  columns.resize(first + count);
  return columns.data() + first;
}

mesh_builder::appended_faces mesh_builder::append_faces(std::uint64_t count,
                                                        std::uint64_t indices) {
  std::vector<std::uint64_t>& offset = offset_;
  std::vector<std::uint32_t>& index = data_.faces.index;
  const bool implicit = data_.faces.implicit_offsets();
  while (!implicit && offset.capacity() - offset.size() < count) grow(offset);
  while (index.capacity() - index.size() < indices) grow(index);
  const std::size_t first_face = offset.size(), first_index = index.size();
  if (!implicit) offset.resize(first_face + count);
  index.resize(first_index + indices);
  return {implicit ? nullptr : offset.data() + first_face, index.data() + first_index, first_index};
}

// Counts capacities, not sizes, since unused room takes memory too.
std::uint64_t mesh_builder::bytes_held() const {
  return saturating_add(scene_bytes(data_.vertices.columns.capacity(),
                                    std::max<std::uint64_t>(offset_.capacity(), triangle_offsets_),
                                    data_.faces.index.capacity()),
                        working_);
}

void mesh_builder::count_working_memory(std::uint64_t bytes) {
  // The old working figure is taken out first, so the new one replaces it; on a refusal the old
  // one stays.
  const std::uint64_t arrays = bytes_held() - working_;
  if (saturating_add(arrays, bytes) > budget_)
    refuse("the model needs more than the " + std::to_string(budget_) +
           " bytes of memory a load may use");
  working_ = bytes;
}

// Doubles the array while the budget allows, then takes what is left of it.
template <class T> void mesh_builder::grow(std::vector<T>& array) {
  const std::uint64_t limit = std::is_same_v<T, hpoint> ? max_vertices : u64_max;
  const std::uint64_t held = array.capacity();
  // What everything but this array takes; the rest of the budget, in elements, is the most it may
  // become.
  const std::uint64_t others = bytes_held() - saturating_mul(held, sizeof(T));
  const std::uint64_t room = budget_ > others ? (budget_ - others) / sizeof(T) : 0;
  const std::uint64_t wanted = std::max<std::uint64_t>(saturating_mul(held, 2), 1024);
  // With 4096 indices held and room for 6000, the target is 6000, not 8192. At the next call it no
  // longer exceeds what is held, and the load is refused. An empty array starts at 1024.
  const std::uint64_t target = std::min({wanted, room, limit});
  if (target <= held) {
    refuse(std::is_same_v<T, hpoint> && held >= limit
               ? "the model has more than the " + std::to_string(max_vertices) +
                     " vertices that 32-bit indices can name"
               : "the model needs more than the " + std::to_string(budget_) +
                     " bytes of memory a load may use");
  }
  array.reserve(target);
  advise_huge_pages(array);
}

// The header's inline add_vertex, add_index and end_face call grow from other sources, while its
// body is here alone.
template void mesh_builder::grow(std::vector<hpoint>&);
template void mesh_builder::grow(std::vector<std::uint32_t>&);
template void mesh_builder::grow(std::vector<std::uint64_t>&);

void mesh_builder::refuse(const std::string& what) const { throw failure(filename_ + ": " + what); }

scene_data mesh_builder::finish() {
  // A face has as many edges as corners, so an edge shared by two faces counts twice. Read before
  // the move empties the arrays.
  data_.number_of_edges = data_.faces.index.size();
  data_.faces.compact();
  return std::move(data_);
}

std::uint64_t fresh_hash_seed() {
  std::random_device source;
  return std::uint64_t{source()} << 32 ^ source();
}

namespace {

// splitmix64: three well-spread keys from one seed
std::uint64_t split(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

template <class Real>
vertex_merger<Real>::vertex_merger(mesh_builder& mesh, std::uint64_t seed) : mesh_(mesh) {
  for (std::uint64_t& key : seed_) key = split(seed);
  seed_[2] |= 1;  // the last product never loses the low bits
  // Makes both tables at once, with 64 slots each, because recall, number_of and the prefetches
  // index them without asking whether they are empty.
  expect(0);
}

template <class Real> void vertex_merger<Real>::expect(std::uint64_t vertices) {
  // A power of two, so that a mask can replace the remainder. 600 vertices give 900, rounded up to
  // 1024 slots; number_of still doubles that at the 513th vertex.
  const std::uint64_t slots = std::bit_ceil(std::max<std::uint64_t>(vertices + vertices / 2, 64));
  if (slots > table_.size()) rehash(slots);
}

// The mesh holds each vertex as the double its key widens to.
template <class Real>
bool vertex_merger<Real>::is_vertex(std::uint32_t number, const corner& c) const {
  const hpoint& p = mesh_.vertices()[number];
  // Bits are compared, not values, so 0.0 and -0.0 remain two vertices, in step with the hash,
  // which is taken from the bits too.
  return std::bit_cast<std::uint64_t>(p.x) == std::bit_cast<std::uint64_t>(double{c.xyz[0]}) &&
         std::bit_cast<std::uint64_t>(p.y) == std::bit_cast<std::uint64_t>(double{c.xyz[1]}) &&
         std::bit_cast<std::uint64_t>(p.z) == std::bit_cast<std::uint64_t>(double{c.xyz[2]});
}

// Linear probing in a table at most half full.
template <class Real> std::uint32_t vertex_merger<Real>::number_of(const corner& c) {
  std::uint32_t number = 0;
  if (recall(c, number)) return number;
  // The slot comes from the low bits of the hash and the tag from its high half, so corners that
  // crowd the same slots mostly differ in tag, and the mesh is read only where the tags agree.
  const std::uint32_t tag = tag_of(c);
  std::size_t i = c.hash & mask_;
  for (; table_[i].number != empty; i = (i + 1) & mask_) {
    ++probes_;
    if (table_[i].tag == tag && is_vertex(table_[i].number, c)) {
      number = table_[i].number;
      recent_[recent_index(c)] = {{c.xyz[0], c.xyz[1], c.xyz[2]}, number};
      return number;
    }
  }
  number = mesh_.vertex_count();
  // The number after the last one allowed would equal `empty` and make its slot look free.
  if (mesh_.vertices().size() >= empty)
    mesh_.refuse("the model has more vertices than 32-bit indices can name");
  mesh_.add_vertex(c.xyz[0], c.xyz[1], c.xyz[2]);
  table_[i] = {tag, number};
  recent_[recent_index(c)] = {{c.xyz[0], c.xyz[1], c.xyz[2]}, number};
  // Keeps at least half of the slots free, which also ends every probe. Of 64 slots, the 33rd
  // vertex (66 > 64) brings 128. The vertex must be in the mesh by now, as rehash reads it from
  // there.
  if (2 * std::size_t{mesh_.vertex_count()} > table_.size()) rehash(2 * table_.size());
  return number;
}

// Every vertex of the mesh came through here, so the table is made again from the mesh.
template <class Real> void vertex_merger<Real>::rehash(std::size_t slots) {
  // the small table grows with the large one, to a size that stays in the cache
  const std::size_t recent_slots = std::min(slots, most_recent_slots);
  // Comes before any change, so a refusal leaves the old tables whole.
  mesh_.count_working_memory(slots * sizeof(tagged) + recent_slots * sizeof(slot));
  recent_.assign(recent_slots, slot{{0, 0, 0}, empty});
  // Emptied first, so that reserve carries no old entries over. The advice goes between reserve
  // and assign, before assign writes to the pages.
  table_ = {};
  table_.reserve(slots);
  advise_huge_pages(table_);
  table_.assign(slots, tagged{0, empty});
  mask_ = slots - 1;
  const auto& vertices = mesh_.vertices();
  for (std::uint32_t n = 0; n < vertices.size(); ++n) {
    const hpoint& p = vertices[n];
    // Narrowing back to Real is exact, as the coordinate was widened from one, so the corner
    // hashes as it did when added. The vertices are distinct already, and the first free slot will
    // do without a comparison.
    const corner c =
        corner_at(static_cast<Real>(p.x), static_cast<Real>(p.y), static_cast<Real>(p.z));
    std::size_t i = c.hash & mask_;
    for (; table_[i].number != empty; i = (i + 1) & mask_) ++probes_;
    table_[i] = {tag_of(c), n};
  }
}

template class vertex_merger<float>;
template class vertex_merger<double>;

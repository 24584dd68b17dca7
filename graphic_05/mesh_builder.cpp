/*
 * Collects vertices, face indices and face offsets in arrays whose capacity is checked against a
 * byte budget, and gives corners with equal bits one number. Single additions call grow when an
 * array is full, and grow and reserve both end in refuse, which throws, when the budget is passed.
 * The merger keeps only vertex numbers in its table and reads coordinates back from the mesh, so
 * the two must stay in step. finish moves the arrays out and comes last.
 */
#include "graphic_05/mesh_builder.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>

#include "graphic_05/failure.h"

namespace {

constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
// Face indices are 32-bit, so a scene holds at most 2^32 vertices.
constexpr std::uint64_t max_vertices = std::uint64_t{1} << 32;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  // Compared before adding, since the sum itself would wrap round to a small number and pass a
  // budget check.
  return a > u64_max - b ? u64_max : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > u64_max / b ? u64_max : a * b;
}

std::uint64_t bytes_of(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices) {
  return saturating_add(saturating_add(saturating_mul(vertices, sizeof(hpoint)),
                                       saturating_mul(offsets, sizeof(std::uint64_t))),
                        saturating_mul(indices, sizeof(std::uint32_t)));
}

}  // namespace

void mesh_builder::reserve(std::uint64_t vertices, std::uint64_t faces, std::uint64_t indices,
                           const std::string& what) {
  if (vertices > max_vertices)
    refuse(what + " would need more than the " + std::to_string(max_vertices) +
           " vertices that 32-bit indices can name");
  // One offset more than faces, as face ends follow a leading offset.
  const std::uint64_t offsets = saturating_add(faces, 1);
  if (bytes_of(vertices, offsets, indices) > budget_) {
    refuse(what + " would need more than the " + std::to_string(budget_) +
           " bytes of memory a load may use");
  }
  data_.vertices.columns.reserve(vertices);
  data_.faces.offset.reserve(offsets);
  data_.faces.index.reserve(indices);
}

std::uint64_t mesh_builder::bytes_held() const {
  return bytes_of(data_.vertices.columns.capacity(), data_.faces.offset.capacity(),
                  data_.faces.index.capacity());
}

// Doubles the array while the budget allows, then takes what is left of it.
template <class T> void mesh_builder::grow(std::vector<T>& array) {
  const std::uint64_t limit = std::is_same_v<T, hpoint> ? max_vertices : u64_max;
  const std::uint64_t held = array.capacity();
  // The bytes of the other two arrays; what the budget leaves beside them bounds this one.
  const std::uint64_t others = bytes_held() - saturating_mul(held, sizeof(T));
  const std::uint64_t room = budget_ > others ? (budget_ - others) / sizeof(T) : 0;
  const std::uint64_t wanted = std::max<std::uint64_t>(saturating_mul(held, 2), 1024);
  // With 4096 indices held and room for 6000, the target is 6000 instead of 8192; the next call
  // finds no gain and refuses.
  const std::uint64_t target = std::min({wanted, room, limit});
  if (target <= held) {
    refuse(std::is_same_v<T, hpoint> && held >= limit
               ? "the model has more than the " + std::to_string(max_vertices) +
                     " vertices that 32-bit indices can name"
               : "the model needs more than the " + std::to_string(budget_) +
                     " bytes of memory a load may use");
  }
  array.reserve(target);
}

// The header's inline functions call grow from other sources, while its body is here alone.
template void mesh_builder::grow(std::vector<hpoint>&);
template void mesh_builder::grow(std::vector<std::uint32_t>&);
template void mesh_builder::grow(std::vector<std::uint64_t>&);

void mesh_builder::refuse(const std::string& what) const {
  throw failure(filename_ + ": " + what);
}

scene_data mesh_builder::finish() {
  // Read before the move empties the arrays. An edge of two faces counts twice.
  data_.number_of_edges = data_.faces.index.size();
  return std::move(data_);
}

namespace {

constexpr std::uint32_t empty_slot = std::numeric_limits<std::uint32_t>::max();

std::uint64_t hash_of(double x, double y, double z) {
  std::uint64_t h = std::bit_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                    std::bit_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
                    std::bit_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
  // A product carries bits only upward, and 1.0 has 52 zero bits at its low end, so its product
  // has them too. The shifts bring the high bits down to where the mask looks; without them,
  // simple coordinates would share slots.
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}

bool same_bits(const hpoint& p, double x, double y, double z) {
  // By bits, 0.0 and -0.0 differ, just as they do in the hash.
  return std::bit_cast<std::uint64_t>(p.x) == std::bit_cast<std::uint64_t>(x) &&
         std::bit_cast<std::uint64_t>(p.y) == std::bit_cast<std::uint64_t>(y) &&
         std::bit_cast<std::uint64_t>(p.z) == std::bit_cast<std::uint64_t>(z);
}

}  // namespace

void vertex_merger::expect(std::uint64_t vertices) {
  // A power of two, as the mask needs, and at least twice the vertices: 1000 give 2048 slots.
  const std::uint64_t slots = std::bit_ceil(std::max<std::uint64_t>(2 * vertices, 64));
  if (slots > slots_.size()) rehash(slots);
}

// Linear probing in a table at most half full; a vertex's slot holds its number, and the
// coordinates are compared in the mesh itself.
std::uint32_t vertex_merger::number_of(double x, double y, double z) {
  // The constructor makes no table, and probing needs one with a free slot to stop at.
  if (slots_.empty()) expect(0);
  const auto& vertices = mesh_.vertices();
  std::size_t i = hash_of(x, y, z) & mask_;
  for (;; i = (i + 1) & mask_) {
    const std::uint32_t slot = slots_[i];
    if (slot == empty_slot) break;
    if (same_bits(vertices[slot], x, y, z)) return slot;
  }
  const std::uint32_t number = mesh_.vertex_count();
  // The next number would equal empty_slot and make its slot look free.
  if (vertices.size() >= empty_slot)
    mesh_.refuse("the model has more vertices than 32-bit indices can name");
  mesh_.add_vertex(x, y, z);
  // Past half full the table doubles: of 64 slots, the 33rd vertex (66 > 64) brings 128. Slot i
  // belongs to the old mask, so the number is not stored here; rehash finds the new vertex in the
  // mesh.
  if (2 * (std::size_t{number} + 1) > slots_.size()) {
    rehash(2 * slots_.size());
  } else {
    slots_[i] = number;
  }
  return number;
}

void vertex_merger::rehash(std::size_t slots) {
  slots_.assign(slots, empty_slot);
  mask_ = slots - 1;
  const auto& vertices = mesh_.vertices();
  // Vertices added through number_of are distinct, so each takes the first free slot without a
  // comparison.
  for (std::uint32_t n = 0; n < vertices.size(); ++n) {
    const hpoint& p = vertices[n];
    std::size_t i = hash_of(p.x, p.y, p.z) & mask_;
    while (slots_[i] != empty_slot) i = (i + 1) & mask_;
    slots_[i] = n;
  }
}

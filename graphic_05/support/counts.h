// Element and byte counts that readers check against memory budgets: sums and products that
// stop at the largest count instead of wrapping, so a hostile count can only fail a check.
#pragma once

#include <cstdint>
#include <limits>

inline constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();
// Face indices are 32-bit, so a scene holds at most 2^32 vertices.
inline constexpr std::uint64_t max_vertices = std::uint64_t{1} << 32;

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > u64_max - b ? u64_max : a + b;
}

inline std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > u64_max / b ? u64_max : a * b;
}

// Binary PLY values, little- or big-endian: a scalar of any of PLY's types read as its C++
// type, as a real, or as a whole number (a count or an index), from raw bytes.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphic_05/readers/ply_header.h"

namespace ply_binary {

template <class T> T load(const char* p, bool big_endian) {
  using bits = std::conditional_t<
      sizeof(T) == 1, std::uint8_t,
      std::conditional_t<sizeof(T) == 2, std::uint16_t,
                         std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  bits raw;
  std::memcpy(&raw, p, sizeof raw);
  if constexpr (sizeof(T) == 2) raw = big_endian ? __builtin_bswap16(raw) : raw;
  if constexpr (sizeof(T) == 4) raw = big_endian ? __builtin_bswap32(raw) : raw;
  if constexpr (sizeof(T) == 8) raw = big_endian ? __builtin_bswap64(raw) : raw;
  return std::bit_cast<T>(raw);
}

// Calls visit(T{}) with the C++ type of a PLY scalar.
template <class Visit> decltype(auto) with_type(ply_scalar type, Visit&& visit) {
  switch (type) {
    case ply_scalar::int8:
      return visit(std::int8_t{});
    case ply_scalar::uint8:
      return visit(std::uint8_t{});
    case ply_scalar::int16:
      return visit(std::int16_t{});
    case ply_scalar::uint16:
      return visit(std::uint16_t{});
    case ply_scalar::int32:
      return visit(std::int32_t{});
    case ply_scalar::uint32:
      return visit(std::uint32_t{});
    case ply_scalar::float32:
      return visit(float{});
    case ply_scalar::float64:
      break;
  }
  return visit(double{});
}

inline double real_at(const char* p, ply_scalar type, bool big_endian) {
  return with_type(type,
                   [&](auto t) { return static_cast<double>(load<decltype(t)>(p, big_endian)); });
}

// A count or an index: an integer's value, or a real's when it is a whole number in range.
template <class T> bool whole_value(const char* p, bool big_endian, std::int64_t& out) {
  const T value = load<T>(p, big_endian);
  if constexpr (std::is_integral_v<T>) {
    out = value;
    return true;
  } else {
    if (!(value >= -0x1p63 && value < 0x1p63) || value != std::trunc(value)) return false;
    out = static_cast<std::int64_t>(value);
    return true;
  }
}

inline bool whole_at(const char* p, ply_scalar type, bool big_endian, std::int64_t& out) {
  return with_type(type, [&](auto t) { return whole_value<decltype(t)>(p, big_endian, out); });
}

}  // namespace ply_binary

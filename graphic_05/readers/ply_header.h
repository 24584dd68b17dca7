// The header of a PLY file: its format, and its elements with their properties, as declared;
// and which of them make the mesh (the vertex element's x, y and z, the face element's list of
// vertex indices). Everything else is skipped by its declared type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/support/file_stream.h"

enum class ply_scalar : std::uint8_t {
  int8,
  uint8,
  int16,
  uint16,
  int32,
  uint32,
  float32,
  float64
};

std::size_t size_of(ply_scalar type);

struct ply_property {
  std::string name;
  ply_scalar type = ply_scalar::float32;  // of each item, for a list
  std::optional<ply_scalar> count_type;   // lists only
  bool is_list() const { return count_type.has_value(); }
};

struct ply_element {
  std::string name;
  std::uint64_t count = 0;
  std::vector<ply_property> properties;
  std::size_t line = 0;  // where the header declares it
  bool has_lists() const;
  std::uint64_t fixed_size() const;  // bytes a record takes in binary, when it has no lists
};

enum class ply_format { ascii, binary_little_endian, binary_big_endian };

struct ply_header {
  ply_format format = ply_format::ascii;
  std::vector<ply_element> elements;
  std::size_t lines = 0;  // the header's, end_header included
  // Elements and property indices of the mesh; an element that is absent is npos.
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::size_t vertex = npos, face = npos;
  std::size_t xyz[3] = {npos, npos, npos};
  std::size_t vertex_indices = npos;
};

// Reads the header from the start of `file`, leaving it at the first byte of the data.
// Throws `failure` as "<file>:<line>: message".
ply_header read_ply_header(file_stream& file, const std::string& filename);

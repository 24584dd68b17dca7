#include "graphic_05/readers/ply_binary_body.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "graphic_05/readers/ply_records.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace {

std::string quoted(std::string_view text) { return quoted_field(text); }

// ---- binary values ----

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

double real_at(const char* p, ply_scalar type, bool big_endian) {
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

bool whole_at(const char* p, ply_scalar type, bool big_endian, std::int64_t& out) {
  return with_type(type, [&](auto t) { return whole_value<decltype(t)>(p, big_endian, out); });
}

// ---- binary data ----

// Two walks over the data: the first, which allocates nothing, checks that the file holds
// every record the header declares and counts the face indices; the second reads the mesh into
// arrays reserved exactly.
class binary_body {
 public:
  binary_body(file_stream& file, const ply_header& header, const std::string& filename)
      : file_(file),
        header_(header),
        filename_(filename),
        big_endian_(header.format == ply_format::binary_big_endian),
        offsets_(header.elements.size()) {}
  void read(mesh_builder& mesh);

 private:
  void lay_out();
  void lay_out(std::size_t e);
  std::uint64_t list_count(const ply_element& element, std::uint64_t index,
                           const ply_property& list);
  void skip_list(const ply_element& element, std::uint64_t index, const ply_property& list,
                 std::uint64_t count);
  void read_vertices(mesh_builder& mesh);
  void read_vertex_with_lists(mesh_builder& mesh, const ply_element& vertex, std::uint64_t index);
  void add_vertex(mesh_builder& mesh, std::uint64_t index, const double (&xyz)[3]);
  void read_face_records(mesh_builder& mesh);
  void read_indices(mesh_builder& mesh, std::uint64_t face, const ply_property& list);
  const char* take(const ply_element& element, std::uint64_t index, std::uint64_t bytes);
  [[noreturn]] void cut_short(const ply_element& element, std::uint64_t index) const;

  file_stream& file_;
  const ply_header& header_;
  const std::string& filename_;
  bool big_endian_;
  std::vector<std::uint64_t> offsets_;  // where each element's first record starts
  std::uint64_t face_indices_ = 0;
};

void binary_body::read(mesh_builder& mesh) {
  lay_out();
  const std::uint64_t vertices =
      header_.vertex == ply_header::npos ? 0 : header_.elements[header_.vertex].count;
  const std::uint64_t faces =
      header_.face == ply_header::npos ? 0 : header_.elements[header_.face].count;
  mesh.reserve(vertices, faces, face_indices_,
               std::to_string(vertices) + " vertices and " + std::to_string(faces) + " faces");
  if (header_.vertex != ply_header::npos) read_vertices(mesh);
  if (header_.face != ply_header::npos) read_face_records(mesh);
}

void binary_body::cut_short(const ply_element& element, std::uint64_t index) const {
  throw record_failure(filename_, element.name, index,
                       "the file ends before this record's end; the header declares " +
                           std::to_string(element.count) + " " + quoted(element.name) + " records");
}

const char* binary_body::take(const ply_element& element, std::uint64_t index,
                              std::uint64_t bytes) {
  const char* piece = bytes <= file_.left() ? file_.take(bytes) : nullptr;
  if (!piece) cut_short(element, index);
  return piece;
}

void binary_body::lay_out() {
  for (std::size_t e = 0; e < header_.elements.size(); ++e) {
    offsets_[e] = file_.position();
    lay_out(e);
  }
}

// Records without lists are skipped at once; others one by one, reading only list counts.
void binary_body::lay_out(std::size_t e) {
  const ply_element& element = header_.elements[e];
  if (!element.has_lists()) {
    const std::uint64_t size = element.fixed_size();
    if (!file_.skip(saturating_mul(element.count, size))) cut_short(element, file_.left() / size);
    return;
  }
  for (std::uint64_t i = 0; i < element.count; ++i) {
    for (std::size_t p = 0; p < element.properties.size(); ++p) {
      const ply_property& property = element.properties[p];
      if (!property.is_list()) {
        if (!file_.skip(size_of(property.type))) cut_short(element, i);
        continue;
      }
      const std::uint64_t count = list_count(element, i, property);
      if (e == header_.face && p == header_.vertex_indices) face_indices_ += count;
      skip_list(element, i, property, count);
    }
  }
}

std::uint64_t binary_body::list_count(const ply_element& element, std::uint64_t index,
                                      const ply_property& list) {
  const ply_scalar type = *list.count_type;
  std::int64_t count = 0;
  const bool whole = whole_at(take(element, index, size_of(type)), type, big_endian_, count);
  if (!whole || count < 0) {
    throw record_failure(filename_, element.name, index,
                         "the list " + quoted(list.name) + " has a count that is " +
                             (whole ? "negative" : "not a whole number"));
  }
  return static_cast<std::uint64_t>(count);
}

void binary_body::skip_list(const ply_element& element, std::uint64_t index,
                            const ply_property& list, std::uint64_t count) {
  if (!file_.skip(saturating_mul(count, size_of(list.type)))) cut_short(element, index);
}

void binary_body::read_vertices(mesh_builder& mesh) {
  const ply_element& vertex = header_.elements[header_.vertex];
  file_.seek(offsets_[header_.vertex]);
  if (vertex.has_lists()) {
    for (std::uint64_t i = 0; i < vertex.count; ++i) read_vertex_with_lists(mesh, vertex, i);
    return;
  }
  std::uint64_t at[3] = {0, 0, 0};  // the byte offsets of x, y and z in a record
  for (std::size_t p = 0, offset = 0; p < vertex.properties.size(); ++p) {
    for (int axis = 0; axis < 3; ++axis)
      if (header_.xyz[axis] == p) at[axis] = offset;
    offset += size_of(vertex.properties[p].type);
  }
  ply_scalar types[3];
  for (int axis = 0; axis < 3; ++axis) types[axis] = vertex.properties[header_.xyz[axis]].type;
  const std::uint64_t size = vertex.fixed_size();
  for (std::uint64_t i = 0; i < vertex.count; ++i) {
    const char* record = take(vertex, i, size);
    add_vertex(mesh, i,
               {real_at(record + at[0], types[0], big_endian_),
                real_at(record + at[1], types[1], big_endian_),
                real_at(record + at[2], types[2], big_endian_)});
  }
}

void binary_body::add_vertex(mesh_builder& mesh, std::uint64_t index, const double (&xyz)[3]) {
  if (const auto fault = not_finite(xyz)) throw record_failure(filename_, "vertex", index, *fault);
  mesh.add_vertex(xyz[0], xyz[1], xyz[2]);
}

// A record whose lists make its size vary: property by property.
void binary_body::read_vertex_with_lists(mesh_builder& mesh, const ply_element& vertex,
                                         std::uint64_t index) {
  double xyz[3] = {0, 0, 0};
  for (std::size_t p = 0; p < vertex.properties.size(); ++p) {
    const ply_property& property = vertex.properties[p];
    if (property.is_list()) {
      skip_list(vertex, index, property, list_count(vertex, index, property));
      continue;
    }
    const char* value = take(vertex, index, size_of(property.type));
    for (int axis = 0; axis < 3; ++axis)
      if (header_.xyz[axis] == p) xyz[axis] = real_at(value, property.type, big_endian_);
  }
  add_vertex(mesh, index, xyz);
}

void binary_body::read_face_records(mesh_builder& mesh) {
  const ply_element& face = header_.elements[header_.face];
  file_.seek(offsets_[header_.face]);
  for (std::uint64_t i = 0; i < face.count; ++i) {
    for (std::size_t p = 0; p < face.properties.size(); ++p) {
      const ply_property& property = face.properties[p];
      if (p == header_.vertex_indices) {
        read_indices(mesh, i, property);
      } else if (property.is_list()) {
        skip_list(face, i, property, list_count(face, i, property));
      } else if (!file_.skip(size_of(property.type))) {
        cut_short(face, i);
      }
    }
    mesh.end_face();
  }
}

void binary_body::read_indices(mesh_builder& mesh, std::uint64_t face, const ply_property& list) {
  const ply_element& element = header_.elements[header_.face];
  const std::uint64_t count = list_count(element, face, list);
  const std::size_t size = size_of(list.type);
  const char* items = take(element, face, saturating_mul(count, size));
  const std::uint64_t vertices =
      header_.vertex == ply_header::npos ? 0 : header_.elements[header_.vertex].count;
  with_type(list.type, [&](auto t) {
    using T = decltype(t);
    for (std::uint64_t k = 0; k < count; ++k) {
      std::int64_t index = 0;
      const char* item = items + k * sizeof(T);
      if (!whole_value<T>(item, big_endian_, index)) {
        throw record_failure(filename_, "face", face,
                             "vertex index " + std::to_string(load<T>(item, big_endian_)) +
                                 " is not a whole number");
      }
      if (index < 0 || static_cast<std::uint64_t>(index) >= vertices)
        throw record_failure(filename_, "face", face,
                             names_no_vertex(std::to_string(index), vertices));
      mesh.add_index(static_cast<std::uint32_t>(index));
    }
  });
}

}  // namespace

void read_ply_binary_body(file_stream& file, const ply_header& header, const std::string& filename,
                          mesh_builder& mesh) {
  binary_body(file, header, filename).read(mesh);
}

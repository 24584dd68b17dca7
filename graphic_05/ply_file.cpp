/*
 * Reads a PLY file into scene data: the header first, then the data behind it, handed vertex by
 * vertex and face by face to a mesh_builder that produces the result. Binary data goes through
 * binary_body, which walks the stream once to check sizes and note offsets and again, after
 * seeking back, to read. Ascii data goes through ascii_body, which walks it once in file order.
 * Both go on from where the header reader left the shared stream, check vertex indices against the
 * vertex count the header declares, and throw at the first fault.
 */
#include "graphic_05/ply_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "graphic_05/counts.h"
#include "graphic_05/failure.h"
#include "graphic_05/file_stream.h"
#include "graphic_05/mesh_builder.h"
#include "graphic_05/numbers.h"
#include "graphic_05/ply_header.h"
#include "graphic_05/text_file.h"

namespace {

std::string quoted(std::string_view text) { return quoted_field(text); }

// A vertex that cannot be drawn: the viewing pipeline maps no infinity or NaN to a pixel.
std::optional<std::string> not_finite(const double (&xyz)[3]) {
  // The first bad axis is the one reported: {1, inf, nan} gives "'y' is inf, not a finite number",
  // and z is not looked at.
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isfinite(xyz[axis])) continue;
    return std::string("'") + char('x' + axis) + "' is " + std::to_string(xyz[axis]) +
           ", not a finite number";
  }
  return std::nullopt;
}

// Takes the index as text because the ascii reader also reports indices too large for the integer
// type it parses into.
std::string names_no_vertex(const std::string& index, std::uint64_t vertices) {
  return "vertex index " + index + " names no vertex (the file has " + std::to_string(vertices) +
         (vertices == 1 ? " vertex)" : " vertices)");
}

// ---- binary values ----

template <class T> T load(const char* p, bool big_endian) {
  using bits = std::conditional_t<sizeof(T) == 1, std::uint8_t,
               std::conditional_t<sizeof(T) == 2, std::uint16_t,
               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
  // The bytes are copied into an unsigned integer of the same size, since a value in a record may
  // stand at any address and the swap needs an integer. Only big-endian data is swapped, which
  // takes the host to be little-endian. There the big-endian int32 bytes 00 00 00 2A are first
  // read as 0x2A000000 and become 0x0000002A, that is 42.
  bits raw;
  std::memcpy(&raw, p, sizeof raw);
  if constexpr (sizeof(T) == 2) raw = big_endian ? __builtin_bswap16(raw) : raw;
  if constexpr (sizeof(T) == 4) raw = big_endian ? __builtin_bswap32(raw) : raw;
  if constexpr (sizeof(T) == 8) raw = big_endian ? __builtin_bswap64(raw) : raw;
  return std::bit_cast<T>(raw);
}

// Calls visit(T{}) with the C++ type of a PLY scalar.
template <class Visit> decltype(auto) with_type(ply_scalar type, Visit&& visit) {
  // Visit has to return the same type in every case, as the function has a single return type.
  // Float64 leaves the switch so that the function ends in a return.
  switch (type) {
    case ply_scalar::int8: return visit(std::int8_t{});
    case ply_scalar::uint8: return visit(std::uint8_t{});
    case ply_scalar::int16: return visit(std::int16_t{});
    case ply_scalar::uint16: return visit(std::uint16_t{});
    case ply_scalar::int32: return visit(std::int32_t{});
    case ply_scalar::uint32: return visit(std::uint32_t{});
    case ply_scalar::float32: return visit(float{});
    case ply_scalar::float64: break;
  }
  return visit(double{});
}

// The conversion loses nothing: the widest integers here have 32 bits, and a double holds 53.
double real_at(const char* p, ply_scalar type, bool big_endian) {
  return with_type(type, [&](auto t) { return static_cast<double>(load<decltype(t)>(p, big_endian)); });
}

// A count or an index: an integer's value, or a real's when it is a whole number in range.
template <class T> bool whole_value(const char* p, bool big_endian, std::int64_t& out) {
  const T value = load<T>(p, big_endian);
  if constexpr (std::is_integral_v<T>) {
    out = value;
    return true;
  } else {
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // The upper bound is excluded because 2^63 does not fit in an int64, and the test comes before
    // the cast because casting a value out of range is undefined. So 3.0 gives 3, while 3.5 and
    // 1e19 return false and leave `out` as it was.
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
  // Keeps references, so the stream, the header and the file name have to outlive the object.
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
  void read_vertex_with_lists(mesh_builder& mesh, const ply_element& vertex,
                              std::uint64_t index);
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
  // Items in the vertex index lists of all faces, summed by lay_out; it means nothing until
  // lay_out has run.
  std::uint64_t face_indices_ = 0;
};

// The order matters: lay_out supplies the index total for reserve and the offsets the two readers
// seek to. Vertices are read before faces, whichever the file puts first.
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
                           std::to_string(element.count) + " " + quoted(element.name) +
                           " records");
}

// Hands out the next bytes of the stream, or throws naming the record they belong to. The size is
// compared with what is left first, so a saturated product from a huge list count is refused here
// and never reaches the stream's own take.
const char* binary_body::take(const ply_element& element, std::uint64_t index,
                              std::uint64_t bytes) {
  const char* piece = bytes <= file_.left() ? file_.take(bytes) : nullptr;
  if (!piece) cut_short(element, index);
  return piece;
}

void binary_body::lay_out() {
  for (std::size_t e = 0; e < header_.elements.size(); ++e) {
    // The offset has to be noted before the element is laid out, since that moves the stream to
    // the end of its records.
    offsets_[e] = file_.position();
    lay_out(e);
  }
}

// Records without lists are skipped at once; others one by one, reading only list counts.
void binary_body::lay_out(std::size_t e) {
  const ply_element& element = header_.elements[e];
  if (!element.has_lists()) {
    const std::uint64_t size = element.fixed_size();
    // When the skip fails, the number of whole records that still fit is the index of the broken
    // one: with 50 bytes left and records of 12, records 0 to 3 fit and record 4 is named. The
    // product saturates so that a huge count cannot wrap round to a small size.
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
      // A face's other lists are skipped without being counted, as their items never reach the
      // mesh.
      if (e == header_.face && p == header_.vertex_indices) face_indices_ += count;
      skip_list(element, i, property, count);
    }
  }
}

// Reads a list's count and leaves the stream at the first item, so the caller has to take or skip
// exactly that many items next.
std::uint64_t binary_body::list_count(const ply_element& element, std::uint64_t index,
                                      const ply_property& list) {
  const ply_scalar type = *list.count_type;
  std::int64_t count = 0;
  // A count that is fractional or NaN leaves `count` at 0, so the sign test alone would let it
  // through as an empty list.
  const bool whole = whole_at(take(element, index, size_of(type)), type, big_endian_, count);
  if (!whole || count < 0) {
    throw record_failure(filename_, element.name, index,
                         "the list " + quoted(list.name) + " has a count that is " +
                             (whole ? "negative" : "not a whole number"));
  }
  return static_cast<std::uint64_t>(count);
}

// A count stored as a float64 can be huge, so the byte size saturates: 2^62 items of 4 bytes would
// otherwise wrap to 0 bytes and seem to fit.
void binary_body::skip_list(const ply_element& element, std::uint64_t index,
                            const ply_property& list, std::uint64_t count) {
  if (!file_.skip(saturating_mul(count, size_of(list.type)))) cut_short(element, index);
}

// Without lists all records have one size, so the places of x, y and z are worked out once and
// each record is taken whole. With lists the places can shift from record to record, and each is
// read property by property.
void binary_body::read_vertices(mesh_builder& mesh) {
  const ply_element& vertex = header_.elements[header_.vertex];
  file_.seek(offsets_[header_.vertex]);
  if (vertex.has_lists()) {
    for (std::uint64_t i = 0; i < vertex.count; ++i) read_vertex_with_lists(mesh, vertex, i);
    return;
  }
  std::uint64_t at[3] = {0, 0, 0};  // the byte offsets of x, y and z in a record
  for (std::size_t p = 0, offset = 0; p < vertex.properties.size(); ++p) {
    // With a uint8 followed by float32 x, y and z, the offsets come out as 1, 5 and 9 in a record
    // of 13 bytes. Each axis is matched by property number, so the coordinates may be declared in
    // any order and with differing types.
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

// Both ways of reading a binary vertex end here, so the check for infinity and NaN covers them
// both.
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
      // The argument is evaluated first: list_count moves the stream past the count, then
      // skip_list passes the items.
      skip_list(vertex, index, property, list_count(vertex, index, property));
      continue;
    }
    const char* value = take(vertex, index, size_of(property.type));
    for (int axis = 0; axis < 3; ++axis)
      if (header_.xyz[axis] == p) xyz[axis] = real_at(value, property.type, big_endian_);
  }
  add_vertex(mesh, index, xyz);
}

// Each property is consumed in declared order even when it is not wanted, because nothing but the
// end of one record marks the start of the next. The face is closed after its whole record, and a
// face whose index list is empty is closed as well.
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

// Takes all items in one piece, then checks each and adds it to the face that read_face_records
// closes. The type is chosen once per list instead of once per item; inside the visitor sizeof(T)
// equals `size`.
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
      // The sign is tested first, so the unsigned comparison sees only values from 0 up. With 8
      // vertices, indices 0 to 7 pass and 8 is refused.
      if (index < 0 || static_cast<std::uint64_t>(index) >= vertices)
        throw record_failure(filename_, "face", face,
                             names_no_vertex(std::to_string(index), vertices));
      mesh.add_index(static_cast<std::uint32_t>(index));
    }
  });
}

// ---- ascii data ----

// The data as a stream of fields, whatever lines they stand on; a record is its fields in the
// order its properties are declared.
class ascii_body {
 public:
  ascii_body(file_stream& file, const ply_header& header, const std::string& filename)
      : file_(file), header_(header), filename_(filename), line_(header.lines) {}
  void read(mesh_builder& mesh);

 private:
  void check_room() const;
  void read_element(mesh_builder& mesh, std::size_t e);
  void read_vertex(mesh_builder& mesh, const ply_element& vertex, std::uint64_t index);
  void read_face(mesh_builder& mesh, const ply_element& face, std::uint64_t index);
  std::uint64_t list_count(const ply_element& element, std::uint64_t index,
                           const ply_property& list);
  std::string_view field(const ply_element& element, std::uint64_t index);
  // Names the line read last: for a bad field that is the line it stands on, for a vertex that is
  // not finite the line its record ends on.
  [[noreturn]] void fail(const ply_element& element, std::uint64_t index,
                         const std::string& message) const {
    throw file_failure(filename_, line_,
                       printable_field(element.name) + " " + std::to_string(index) + ": " +
                           message);
  }

  file_stream& file_;
  const ply_header& header_;
  const std::string& filename_;
  // Number of the line read last. It starts at the header's line count so that messages count from
  // the top of the file.
  std::size_t line_;
  // Starts on empty text, so the first call of field() fetches a line.
  field_reader fields_{{}};
  // The count the header declares, not the number read so far, so faces can be checked even when
  // they stand before the vertices.
  std::uint64_t vertices_ = 0;
};

// Fetches lines until one has a field, so blank lines are passed over and a record may span lines
// or share one. Callers finish with the returned view before asking for another, as that may
// replace the line.
std::string_view ascii_body::field(const ply_element& element, std::uint64_t index) {
  std::string_view next;
  while (!fields_.next(next)) {
    std::string_view line;
    if (!file_.next_line(line)) {
      fail(element, index,
           "the file ends inside this record; the header declares " +
               std::to_string(element.count) + " " + quoted(element.name) + " records");
    }
    ++line_;
    fields_ = field_reader(line);
  }
  return next;
}

// Each record needs a field per property, each field a byte and a separator: a header that
// declares more is refused before anything is reserved for it.
void ascii_body::check_room() const {
  std::uint64_t fields = 0;
  // The last field needs no separator, so n fields take at least 2n - 1 bytes, hence the + 1: 5
  // bytes left give room for 3 fields, as in "1 2 3". A list is counted as one field, its count,
  // because it may be empty.
  const std::uint64_t room = file_.left() / 2 + 1;
  for (const ply_element& element : header_.elements) {
    fields += saturating_mul(element.count, element.properties.size());
    if (fields > room) {
      throw file_failure(filename_, element.line,
                         "the header declares " + std::to_string(element.count) + " " +
                             quoted(element.name) +
                             " records, more than the rest of the file can hold");
    }
  }
}

void ascii_body::read(mesh_builder& mesh) {
  check_room();
  vertices_ = header_.vertex == ply_header::npos ? 0 : header_.elements[header_.vertex].count;
  const std::uint64_t faces =
      header_.face == ply_header::npos ? 0 : header_.elements[header_.face].count;
  // The number of indices is unknown until the lists are read, so 0 is passed here and an estimate
  // follows.
  mesh.reserve(vertices_, faces, 0,
               std::to_string(vertices_) + " vertices and " + std::to_string(faces) + " faces");
  // triangles, as most meshes are; an index takes at least two bytes of the file
  mesh.expect_indices(std::min(saturating_mul(faces, 3), file_.left() / 2));
  // Elements are read in file order without seeking, so faces may reach the mesh before the
  // vertices they name.
  for (std::size_t e = 0; e < header_.elements.size(); ++e) read_element(mesh, e);
}

void ascii_body::read_element(mesh_builder& mesh, std::size_t e) {
  const ply_element& element = header_.elements[e];
  // For such an element check_room counts 0 fields whatever its record count, so without this
  // return the loop could run a huge number of times for nothing.
  if (element.properties.empty()) return;  // records of nothing: no fields to pass
  for (std::uint64_t i = 0; i < element.count; ++i) {
    if (e == header_.vertex) {
      read_vertex(mesh, element, i);
      continue;
    }
    if (e == header_.face) {
      read_face(mesh, element, i);
      continue;
    }
    // Fields of other elements are passed over without being parsed, except list counts, which
    // tell how many fields follow.
    for (const ply_property& property : element.properties) {
      const std::uint64_t items = property.is_list() ? list_count(element, i, property) : 1;
      for (std::uint64_t k = 0; k < items; ++k) field(element, i);
    }
  }
}

void ascii_body::read_vertex(mesh_builder& mesh, const ply_element& vertex, std::uint64_t index) {
  double xyz[3] = {0, 0, 0};
  for (std::size_t p = 0; p < vertex.properties.size(); ++p) {
    const ply_property& property = vertex.properties[p];
    const std::uint64_t items = property.is_list() ? list_count(vertex, index, property) : 1;
    for (std::uint64_t k = 0; k < items; ++k) {
      const std::string_view text = field(vertex, index);
      for (int axis = 0; axis < 3; ++axis) {
        // Only the coordinates have to be numbers; the field of any other property is consumed and
        // left unchecked.
        if (header_.xyz[axis] == p && !parse_real(text, xyz[axis]))
          fail(vertex, index, quoted(property.name) + " value " + quoted(text) + " is not a number");
      }
    }
  }
  if (const auto fault = not_finite(xyz)) fail(vertex, index, *fault);
  mesh.add_vertex(xyz[0], xyz[1], xyz[2]);
}

void ascii_body::read_face(mesh_builder& mesh, const ply_element& face, std::uint64_t index) {
  for (std::size_t p = 0; p < face.properties.size(); ++p) {
    const ply_property& property = face.properties[p];
    const std::uint64_t items = property.is_list() ? list_count(face, index, property) : 1;
    for (std::uint64_t k = 0; k < items; ++k) {
      const std::string_view text = field(face, index);
      // Tested after the field is fetched, since unwanted fields have to be consumed too for the
      // next property to start in the right place.
      if (p != header_.vertex_indices) continue;
      long long vertex = 0;
      if (!parse_whole(text, vertex)) {
        // parse_whole also fails for a whole number beyond long long. Text such as
        // 99999999999999999999 is therefore tried again: it is a number, only one that names no
        // vertex, and is reported as such with its digits as written, while "abc" is reported as
        // not whole.
        whole_number number;
        if (!parse_whole_number(text, number))
          fail(face, index, "vertex index " + quoted(text) + " is not a whole number");
        vertex = -1;  // beyond the range of long long: names no vertex
      }
      if (vertex < 0 || static_cast<std::uint64_t>(vertex) >= vertices_)
        fail(face, index, names_no_vertex(std::string(text), vertices_));
      mesh.add_index(static_cast<std::uint32_t>(vertex));
    }
  }
  mesh.end_face();
}

// No upper limit is needed on the count: its items are then fetched one by one with field(), so a
// count larger than the file fails at the file's end.
std::uint64_t ascii_body::list_count(const ply_element& element, std::uint64_t index,
                                     const ply_property& list) {
  const std::string_view text = field(element, index);
  long long count = 0;
  if (!parse_whole(text, count) || count < 0)
    fail(element, index, "the list " + quoted(list.name) + " has count " + quoted(text) +
                             ", not a whole number from 0");
  return static_cast<std::uint64_t>(count);
}

}  // namespace

// Each body is a temporary holding references to the stream, the header and the path, all of which
// stay in scope until its read returns. The mesh is finished only after that, when every record
// has been handed over.
scene_data read_ply_file(const std::string& path, std::size_t memory_budget) {
  file_stream file(path);
  const ply_header header = read_ply_header(file, path);
  mesh_builder mesh(path, memory_budget);
  if (header.format == ply_format::ascii) {
    ascii_body(file, header, path).read(mesh);
  } else {
    binary_body(file, header, path).read(mesh);
  }
  return mesh.finish();
}

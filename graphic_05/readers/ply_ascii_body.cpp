/*
 * Turns the text after an ascii PLY header into mesh vertices and faces. The entry function builds
 * one ascii_body and runs its read, which bounds the declared counts by the bytes left, reserves
 * the mesh, then walks the elements in header order. Field by field, everything is pulled through
 * one method that moves to the next line when the current one runs dry, so each record must take
 * exactly its own fields or those after it shift. The current line, its number and the vertex
 * count are the state the methods share.
 */
#include "graphic_05/readers/ply_ascii_body.h"

#include <algorithm>

#include "graphic_05/readers/ply_records.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace {

std::string quoted(std::string_view text) { return quoted_field(text); }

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
  // Gives messages such as "vertex 3: ..." with the line of the field read last, which for a
  // record spread over lines may not be the line it starts on.
  [[noreturn]] void fail(const ply_element& element, std::uint64_t index,
                         const std::string& message) const {
    throw file_failure(
        filename_, line_,
        printable_field(element.name) + " " + std::to_string(index) + ": " + message);
  }

  file_stream& file_;
  const ply_header& header_;
  const std::string& filename_;
  // Starts at the number of the end_header line: after a header of 10 lines the first data line
  // counts as 11.
  std::size_t line_;
  field_reader fields_{{}};
  // The count the header declares, not the vertices read so far, so faces may stand before the
  // vertices in the file.
  std::uint64_t vertices_ = 0;
};

// The next field of the data, reading on over blank lines as needed. Callers are done with the
// returned view before they ask for another field.
std::string_view ascii_body::field(const ply_element& element, std::uint64_t index) {
  std::string_view next;
  while (!fields_.next(next)) {
    std::string_view line;
    if (!file_.next_line(line)) {
      fail(element, index,
           "the file ends inside this record; the header declares " +
               std::to_string(element.count) + " " + quoted(element.name) + " records");
    }
    // Counted only once a line was read, so a file that ends too early is reported at its last
    // line.
    ++line_;
    fields_ = field_reader(line);
  }
  return next;
}

// Each record needs a field per property, each field a byte and a separator: a header that
// declares more is refused before anything is reserved for it.
void ascii_body::check_room() const {
  // A list counts as one field here, its count, since it may be empty.
  std::uint64_t fields = 0;
  // The last field may lack a separator, hence the one more: 5 bytes left, as in "1 2 3", give 5 /
  // 2 + 1 = 3 fields.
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
  mesh.reserve(vertices_, faces, 0,
               std::to_string(vertices_) + " vertices and " + std::to_string(faces) + " faces");
  // triangles, as most meshes are; an index takes at least two bytes of the file
  mesh.expect_indices(std::min(saturating_mul(faces, 3), file_.left() / 2));
  for (std::size_t e = 0; e < header_.elements.size(); ++e) read_element(mesh, e);
}

void ascii_body::read_element(mesh_builder& mesh, std::size_t e) {
  const ply_element& element = header_.elements[e];
  // check_room counts nothing for such an element, so its count has no bound and the loop below
  // could spin for very long.
  if (element.properties.empty()) return;  // records of nothing: no fields to pass
  for (std::uint64_t i = 0; i < element.count; ++i) {
    // A role the header lacks is npos, which no element's position equals, so its branch is not
    // taken.
    if (e == header_.vertex) {
      read_vertex(mesh, element, i);
      continue;
    }
    if (e == header_.face) {
      read_face(mesh, element, i);
      continue;
    }
    for (const ply_property& property : element.properties) {
      const std::uint64_t items = property.is_list() ? list_count(element, i, property) : 1;
      // Values are dropped unparsed, but they must be taken to reach the next record.
      for (std::uint64_t k = 0; k < items; ++k) field(element, i);
    }
  }
}

// Every property's fields are consumed, but only those of x, y and z are parsed. The header reader
// has made sure that these three exist and are not lists, so each is set exactly once.
void ascii_body::read_vertex(mesh_builder& mesh, const ply_element& vertex, std::uint64_t index) {
  double xyz[3] = {0, 0, 0};
  for (std::size_t p = 0; p < vertex.properties.size(); ++p) {
    const ply_property& property = vertex.properties[p];
    const std::uint64_t items = property.is_list() ? list_count(vertex, index, property) : 1;
    for (std::uint64_t k = 0; k < items; ++k) {
      const std::string_view text = field(vertex, index);
      for (int axis = 0; axis < 3; ++axis) {
        if (header_.xyz[axis] == p && !parse_real(text, xyz[axis]))
          fail(vertex, index,
               quoted(property.name) + " value " + quoted(text) + " is not a number");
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
      if (p != header_.vertex_indices) continue;
      long long vertex = 0;
      // Failure here means either text that is no whole number or one too large for long long; the
      // second parse only tells the two apart for the message. 99999999999999999999 becomes -1 and
      // is reported below as written.
      if (!parse_whole(text, vertex)) {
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
  // Runs once for each face record, whether its list held indices or not.
  mesh.end_face();
}

// A count has no upper limit here: nothing is reserved for it, and one that is too large ends in
// the failure of field when the file runs out.
std::uint64_t ascii_body::list_count(const ply_element& element, std::uint64_t index,
                                     const ply_property& list) {
  const std::string_view text = field(element, index);
  long long count = 0;
  if (!parse_whole(text, count) || count < 0)
    fail(element, index,
         "the list " + quoted(list.name) + " has count " + quoted(text) +
             ", not a whole number from 0");
  return static_cast<std::uint64_t>(count);
}

}  // namespace

void read_ply_ascii_body(file_stream& file, const ply_header& header, const std::string& filename,
                         mesh_builder& mesh) {
  ascii_body(file, header, filename).read(mesh);
}

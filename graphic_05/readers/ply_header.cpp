/*
 * Parses the text header of a PLY file into its format, its elements with their typed properties,
 * and the positions of those that make up the mesh. A header_reader checks the first line, takes
 * line after line until end_header, and only then looks for the vertex and face elements, since
 * their properties follow them. Failures carry the line the reader currently holds, which that
 * last search sets back to the element at fault. The stream is left after the end_header line,
 * where the data begins.
 */
#include "graphic_05/readers/ply_header.h"

#include <array>
#include <utility>

#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace {

std::string quoted(std::string_view text) { return quoted_field(text); }

// Both spellings of a type, such as "uchar" and "uint8", give the same scalar. Names match by
// exact case, and an unknown one gives nullopt, which callers turn into a failure with the line.
std::optional<ply_scalar> scalar_named(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, ply_scalar>, 16> names{{
      {"char", ply_scalar::int8},
      {"int8", ply_scalar::int8},
      {"uchar", ply_scalar::uint8},
      {"uint8", ply_scalar::uint8},
      {"short", ply_scalar::int16},
      {"int16", ply_scalar::int16},
      {"ushort", ply_scalar::uint16},
      {"uint16", ply_scalar::uint16},
      {"int", ply_scalar::int32},
      {"int32", ply_scalar::int32},
      {"uint", ply_scalar::uint32},
      {"uint32", ply_scalar::uint32},
      {"float", ply_scalar::float32},
      {"float32", ply_scalar::float32},
      {"double", ply_scalar::float64},
      {"float64", ply_scalar::float64},
  }};
  for (const auto& [known, type] : names)
    if (known == name) return type;
  return std::nullopt;
}

class header_reader {
 public:
  header_reader(file_stream& file, const std::string& filename)
      : file_(file), filename_(filename) {}
  ply_header read();

 private:
  void check_magic();
  bool read_line(std::string_view line);  // false at end_header
  void read_format(field_reader& fields);
  void read_element(field_reader& fields);
  void read_property(field_reader& fields);
  ply_scalar type_field(field_reader& fields);
  void find_mesh();
  void find_vertex_roles(const ply_element& vertex);
  void find_face_role(const ply_element& face);
  [[noreturn]] void fail(const std::string& message) const {
    throw file_failure(filename_, line_, message);
  }

  file_stream& file_;
  const std::string& filename_;
  // The line that fail names: the one being read, or in find_mesh the line that declared the
  // element.
  std::size_t line_ = 0;
  bool has_format_ = false;
  ply_header header_;
};

// The magic is read as bytes, so that a large file of another kind is not read as one line.
void header_reader::check_magic() {
  line_ = 1;
  const char* magic = file_.take(4);
  if (!magic && file_.size() == 0) throw failure(filename_ + ": the file is empty");
  // Without four bytes the view is empty, so starts_with fails first and start[3] is not touched.
  const std::string_view start = magic ? std::string_view(magic, 4) : std::string_view();
  if (!start.starts_with("ply") || (start[3] != '\n' && start[3] != '\r' && start[3] != ' '))
    fail("not a PLY file: the first line is not 'ply'");
  file_.seek(0);
  std::string_view line;
  file_.next_line(line);
}

ply_header header_reader::read() {
  check_magic();
  for (std::string_view line;;) {
    if (!file_.next_line(line)) fail("the header ends without an 'end_header' line");
    ++line_;
    if (!read_line(line)) break;
  }
  if (!has_format_) fail("the header has no 'format' line");
  // Taken before find_mesh, which overwrites line_; the ascii reader goes on counting from here.
  header_.lines = line_;
  find_mesh();
  // Moves the header out, so a reader serves for one call of read.
  return std::move(header_);
}

// Comments, obj_info and lines of unknown form are skipped without being decoded.
bool header_reader::read_line(std::string_view line) {
  field_reader fields(line);
  std::string_view keyword;
  if (!fields.next(keyword)) return true;
  if (keyword == "end_header") return false;
  if (keyword == "format") read_format(fields);
  if (keyword == "element") read_element(fields);
  if (keyword == "property") read_property(fields);
  return true;
}

// Only the name of the format is read; in "format ascii 1.0" the version is left alone. The line
// may stand anywhere before end_header, as its presence is checked once the header is complete.
void header_reader::read_format(field_reader& fields) {
  std::string_view kind;
  if (!fields.next(kind)) fail("'format' names no format");
  if (kind == "ascii")
    header_.format = ply_format::ascii;
  else if (kind == "binary_little_endian")
    header_.format = ply_format::binary_little_endian;
  else if (kind == "binary_big_endian")
    header_.format = ply_format::binary_big_endian;
  else
    fail("unknown format " + quoted(kind) +
         "; a PLY file is ascii, binary_little_endian or binary_big_endian");
  has_format_ = true;
}

void header_reader::read_element(field_reader& fields) {
  std::string_view name, count;
  if (!fields.next(name) || !fields.next(count)) fail("'element' needs a name and a count");
  // Zero records are accepted; a negative count, or one that parses but comes without a value, is
  // refused.
  whole_number number;
  if (!parse_whole_number(count, number) || number.negative || !number.value)
    fail("element " + quoted(name) + " has count " + quoted(count) + ", not a count of records");
  // The line is kept for failures found later, when the reader has moved past it.
  header_.elements.push_back(
      {std::string(name), static_cast<std::uint64_t>(*number.value), {}, line_});
}

// A property belongs to the element declared last. "property list uchar int vertex_indices" gives
// count type uint8, item type int32 and that name; "property float x" leaves the count type unset.
void header_reader::read_property(field_reader& fields) {
  if (header_.elements.empty()) fail("'property' comes before any 'element'");
  ply_property property;
  std::string_view first, name;
  if (!fields.next(first)) fail("'property' needs a type and a name");
  if (first == "list") {
    // Each call consumes a field, so the count type must be read before the item type.
    property.count_type = type_field(fields);
    property.type = type_field(fields);
  } else {
    const auto type = scalar_named(first);
    if (!type) fail("unknown property type " + quoted(first));
    property.type = *type;
  }
  if (!fields.next(name)) fail("'property' needs a name after its type");
  property.name = name;
  header_.elements.back().properties.push_back(std::move(property));
}

ply_scalar header_reader::type_field(field_reader& fields) {
  std::string_view field;
  if (!fields.next(field)) fail("'property list' needs a count type, an item type and a name");
  const auto type = scalar_named(field);
  if (!type) fail("unknown property type " + quoted(field));
  return *type;
}

// Notes where the vertex and face elements stand. Either may be missing, which leaves its role at
// npos and is no failure here; a second one of the same name is refused, as a role holds a single
// position.
void header_reader::find_mesh() {
  for (std::size_t e = 0; e < header_.elements.size(); ++e) {
    const ply_element& element = header_.elements[e];
    std::size_t* role = element.name == "vertex" ? &header_.vertex
                        : element.name == "face" ? &header_.face
                                                 : nullptr;
    if (!role) continue;
    line_ = element.line;
    if (*role != ply_header::npos) fail("a second " + quoted(element.name) + " element");
    *role = e;
    if (role == &header_.vertex)
      find_vertex_roles(element);
    else
      find_face_role(element);
  }
}

// Each of x, y and z must be present as a plain number, in whatever order and among whatever other
// properties; the body readers index by these positions without checking again.
void header_reader::find_vertex_roles(const ply_element& vertex) {
  static constexpr const char* names[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    // Walks from last to first, so the lowest position is written last: with properties x, y, z, x
    // the value goes from 3 to 0.
    for (std::size_t p = vertex.properties.size(); p-- > 0;)
      if (vertex.properties[p].name == names[axis]) header_.xyz[axis] = p;  // the first wins
    if (header_.xyz[axis] == ply_header::npos)
      fail(std::string("the 'vertex' element has no '") + names[axis] + "' property");
    if (vertex.properties[header_.xyz[axis]].is_list())
      fail(std::string("the 'vertex' element's '") + names[axis] + "' is a list, not a number");
  }
}

// Either name will do, and when both appear the one declared first is used, by the same backward
// walk.
void header_reader::find_face_role(const ply_element& face) {
  for (std::size_t p = face.properties.size(); p-- > 0;) {
    const std::string& name = face.properties[p].name;
    if (name == "vertex_indices" || name == "vertex_index") header_.vertex_indices = p;
  }
  if (header_.vertex_indices == ply_header::npos)
    fail("the 'face' element has no 'vertex_indices' list");
  if (!face.properties[header_.vertex_indices].is_list())
    fail("the 'face' element's '" + face.properties[header_.vertex_indices].name +
         "' is a number, not a list");
}

}  // namespace

std::size_t size_of(ply_scalar type) {
  // Indexed by the enumerator's value, so the sizes must stay in the order in which ply_scalar
  // declares its types.
  static constexpr std::size_t sizes[] = {1, 1, 2, 2, 4, 4, 4, 8};
  return sizes[static_cast<std::size_t>(type)];
}

bool ply_element::has_lists() const {
  for (const ply_property& p : properties)
    if (p.is_list()) return true;
  return false;
}

// The bytes of one record, packed without padding: three float32 and three uint8 make 15. A list
// would add just the size of one item, so the result holds only for elements where has_lists is
// false.
std::uint64_t ply_element::fixed_size() const {
  std::uint64_t size = 0;
  for (const ply_property& p : properties) size += size_of(p.type);
  return size;
}

ply_header read_ply_header(file_stream& file, const std::string& filename) {
  return header_reader(file, filename).read();
}

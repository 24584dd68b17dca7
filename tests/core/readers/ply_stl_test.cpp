// PLY and STL files written here in every form the readers take load to the same object as the
// same mesh written as v and f records; broken files are refused with the place and leave the
// world's scene as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "graphic_05/readers/ply_file.h"
#include "graphic_05/readers/stl_file.h"
#include "graphic_05/support/failure.h"
#include "tests/core/failure_message.h"
#include "tests/core/fifo_writer.h"
#include "tests/core/isolated_run.h"
#include "tests/core/test_support.h"
#include "tests/core/world_fixture.h"

namespace {

using test_support::failure_message;

using test_support::face_vectors;
using test_support::faces_t;

// The one source from which the writers below make their text: v and f records, PLY in three
// forms, STL in two. A loaded file can be compared with its v and f twin because both come from
// the same value, corner order included.
struct mesh {
  std::vector<std::array<double, 3>> vertices;
  faces_t faces;  // indices from 0
};

// A square pyramid: the base a quadrilateral, the sides triangles. Every coordinate is a float.
const mesh pyramid{{{0, 0, 0}, {1, 0, 0}, {1, 1, -0.5}, {0, 1, 0}, {0.5, 0.5, 1.25}},
                   {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}};

// The same pyramid in triangles, each vertex first named in the order of its number, as an STL
// reader numbers them.
const mesh pyramid_triangles{pyramid.vertices,
                             {{0, 1, 2}, {0, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}}};

// Called without a format, to_chars writes the shortest digits that read back as the same double,
// so text forms lose nothing. Such text needs at most 24 characters, which fits the buffer.
// Negative zero becomes "-0" and infinity "inf".
std::string number_text(double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return std::string(digits, end);
}

// The records count vertices from 1 while a mesh counts from 0, so the pyramid's base {0, 3, 2, 1}
// is written "f 1 4 3 2".
std::string vf_text(const mesh& m) {
  std::string text;
  for (const auto& v : m.vertices)
    text += "v " + number_text(v[0]) + " " + number_text(v[1]) + " " + number_text(v[2]) + "\n";
  for (const auto& face : m.faces) {
    text += "f";
    for (const std::uint32_t i : face) text += " " + std::to_string(i + 1);
    text += "\n";
  }
  return text;
}

// ---- PLY ----

struct ply_property {
  std::string type;
  std::string name;
  // An empty string marks a single value. In the layouts below, {"int", "extra", "uchar"} is
  // therefore a list of int items preceded by a uchar count.
  std::string count_type = {};  // a list when given
};

struct ply_element {
  std::string name;
  std::vector<ply_property> properties;
  // Vertex and face take their counts from the mesh, so a value given here for them is ignored.
  std::size_t count = 0;  // for elements other than vertex and face
};

using ply_layout = std::vector<ply_element>;

// The values index the array of format names in ply_header_text, so the two must keep the same
// order.
enum class ply_form { ascii, little_endian, big_endian };

// Writes one value of a declared type as text or as bytes in the file's order.
class ply_values {
 public:
  explicit ply_values(ply_form form) : form_(form) {}
  // Ascii ignores the declared type. In the binary forms both spellings of a type, such as uchar
  // and uint8, give the same bytes, and a name not listed is written as a double. A double holds
  // every 32-bit index exactly, so indices pass through it unchanged.
  void put(const std::string& type, double value) {
    if (form_ == ply_form::ascii) {
      // Each value is followed by a space, the last one too. The patterns that the broken-file
      // cases search for therefore stop at a record's last digit and leave out the line end.
      text_ += number_text(value) + " ";
      return;
    }
    if (type == "char" || type == "int8")
      bytes<std::int8_t>(value);
    else if (type == "uchar" || type == "uint8")
      bytes<std::uint8_t>(value);
    else if (type == "short" || type == "int16")
      bytes<std::int16_t>(value);
    else if (type == "ushort" || type == "uint16")
      bytes<std::uint16_t>(value);
    else if (type == "int" || type == "int32")
      bytes<std::int32_t>(value);
    else if (type == "uint" || type == "uint32")
      bytes<std::uint32_t>(value);
    else if (type == "float" || type == "float32")
      bytes<float>(value);
    else
      bytes<double>(value);
  }
  // Binary records follow one another with no separator; only the declared types tell a reader
  // where one ends.
  void end_record() {
    if (form_ == ply_form::ascii) text_ += "\n";
  }
  const std::string& text() const { return text_; }

 private:
  // The value must fit T, since converting an out-of-range double to an integer type is undefined.
  // The copy has the host's byte order and only the big-endian form is reversed, which suits a
  // little-endian host. There 4 as a float gives 00 00 80 40, the bytes a case below searches for.
  template <class T> void bytes(double value) {
    const T typed = static_cast<T>(value);
    char raw[sizeof(T)];
    std::memcpy(raw, &typed, sizeof(T));
    if (form_ == ply_form::big_endian) std::reverse(raw, raw + sizeof(T));
    text_.append(raw, sizeof(T));
  }
  ply_form form_;
  std::string text_;
};

std::string ply_header_text(const mesh& m, ply_form form, const ply_layout& layout) {
  static const char* formats[] = {"ascii", "binary_little_endian", "binary_big_endian"};
  std::string text = "ply\nformat " + std::string(formats[static_cast<int>(form)]) + " 1.0\n" +
                     "comment written by the test\nobj_info \xE6\xF8 not text\n";
  for (const ply_element& e : layout) {
    // The same choice of count is made in ply_text. If the two differed, the header would declare
    // a number of records that the body does not hold.
    const std::size_t count = e.name == "vertex" ? m.vertices.size()
                              : e.name == "face" ? m.faces.size()
                                                 : e.count;
    text += "element " + e.name + " " + std::to_string(count) + "\n";
    for (const ply_property& p : e.properties) {
      text += "property " + (p.count_type.empty() ? "" : "list " + p.count_type + " ") + p.type +
              " " + p.name + "\n";
    }
  }
  return text + "some_line of unknown form\nend_header\n";
}

// Coordinates and face indices where the layout names them; 7 for any other number and two
// items of 3 for any other list.
void put_record(ply_values& out, const mesh& m, const ply_element& e, std::size_t r) {
  for (const ply_property& p : e.properties) {
    // The prefix covers both spellings used by the layouts, vertex_indices and vertex_index. Only
    // the face element qualifies, so the edge's vertex1 and vertex2 get the filler 7.
    const bool indices = e.name == "face" && p.name.starts_with("vertex_ind");
    if (indices) {
      out.put(p.count_type, static_cast<double>(m.faces[r].size()));
      // Indices go out in the mesh's order after their count. In ascii_layout the base face, with
      // its flags first, becomes "7 4 0 3 2 1".
      for (const std::uint32_t i : m.faces[r]) out.put(p.type, i);
    } else if (!p.count_type.empty()) {
      out.put(p.count_type, 2);
      out.put(p.type, 3);
      out.put(p.type, 3);
    } else if (e.name == "vertex" && (p.name == "x" || p.name == "y" || p.name == "z")) {
      // The letters x, y and z are consecutive, so subtracting 'x' gives component 0, 1 or 2
      // wherever the property stands in the layout. Vertex 0 in ascii_layout is thus "0 7 0 2 3 3
      // 0": y, red, x, the two-item list, z.
      out.put(p.type, m.vertices[r][static_cast<std::size_t>(p.name[0] - 'x')]);
    } else {
      out.put(p.type, 7);
    }
  }
  out.end_record();
}

// Records are written in the layout's element order, as the header declares them, because a PLY
// body has no other mark of where one element stops and the next begins.
std::string ply_text(const mesh& m, ply_form form, const ply_layout& layout) {
  ply_values body(form);
  for (const ply_element& e : layout) {
    const std::size_t count = e.name == "vertex" ? m.vertices.size()
                              : e.name == "face" ? m.faces.size()
                                                 : e.count;
    for (std::size_t r = 0; r < count; ++r) put_record(body, m, e, r);
  }
  return ply_header_text(m, form, layout) + body.text();
}

// x, y and z not first and of mixed types, a list among the vertex's properties, an element
// between vertices and faces.
const ply_layout ascii_layout{{"vertex",
                               {{"float", "y"},
                                {"uchar", "red"},
                                {"float", "x"},
                                {"int", "extra", "uchar"},
                                {"double", "z"}}},
                              {"edge", {{"int", "vertex1"}, {"int", "vertex2"}}, 2},
                              {"face", {{"uchar", "flags"}, {"int", "vertex_indices", "uchar"}}}};

// Faces first, vertices after them.
const ply_layout ascii_faces_first{{"face", {{"int", "vertex_indices", "uchar"}}},
                                   {"vertex", {{"double", "x"}, {"double", "y"}, {"double", "z"}}}};

// A vertex of fixed size (float x, double y, float z among others), a list element before faces.
const ply_layout little_layout{
    {"vertex",
     {{"float", "x"}, {"uchar", "red"}, {"double", "y"}, {"short", "tag"}, {"float", "z"}}},
    {"material", {{"float", "ambient", "uchar"}, {"int", "id"}}, 3},
    {"face", {{"int", "vertex_indices", "uchar"}, {"float", "quality"}}}};

// A list in the vertex, vertex_index with ushort counts and uint indices, an element after faces.
const ply_layout big_layout{{"vertex",
                             {{"short", "extra", "uchar"},
                              {"double", "z"},
                              {"int8", "tag"},
                              {"float", "y"},
                              {"double", "x"}}},
                            {"face", {{"int", "flags"}, {"uint", "vertex_index", "ushort"}}},
                            {"edge", {{"uchar", "points", "int"}}, 1}};

// Counts and indices as reals, which are read when they are whole numbers.
const ply_layout real_counts_layout{{"vertex", {{"float", "x"}, {"float", "y"}, {"float", "z"}}},
                                    {"face", {{"double", "vertex_indices", "float"}}}};

// ---- STL ----

std::string stl_ascii_text(const mesh& m, const char* line_end = "\n") {
  std::string text;
  // The first solid takes the first half of the faces: for the six triangles, faces 0 to 2, then 3
  // to 5. At least two faces are needed for both solids to appear.
  const std::size_t half = m.faces.size() / 2;
  for (std::size_t f = 0; f < m.faces.size(); ++f) {
    const bool second = f >= half;  // two solids, the second in capitals
    if (f == 0 || f == half)
      text += std::string(second ? "SOLID second" : "solid first \xE6") + line_end;
    // Every facet gets the normal 0 0 1 whatever its real direction, so the vertices and faces
    // expected of a load must come from the corners alone.
    text += std::string(second ? "  FACET NORMAL 0 0 1" : "  facet normal 0 0 1") + line_end +
            "    outer loop" + line_end;
    // A corner is written out in full each time a face uses it, as STL has no indices. The reader
    // has to find the shared vertices again. The tab before z checks that blanks other than spaces
    // separate numbers.
    for (const std::uint32_t i : m.faces[f]) {
      const auto& v = m.vertices[i];
      text += "      vertex " + number_text(v[0]) + " " + number_text(v[1]) + "\t" +
              number_text(v[2]) + line_end;
    }
    text += std::string("    endloop") + line_end + "  endfacet" + line_end;
    if (f + 1 == half) text += std::string("endsolid first") + line_end;
  }
  return text + "ENDSOLID second" + line_end;
}

// Shifting takes the lowest byte first whatever the host's order, as binary STL requires: 1.0f,
// with bits 3F800000, is written 00 00 80 3F.
void put_float(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(bits >> (8 * b)));
}

// An 80-byte header, a 4-byte count and 50 bytes for each triangle: twelve floats and two
// attribute bytes. Six triangles make 384 bytes. Every face must have exactly three corners, or
// the records lose their fixed size.
std::string stl_binary_text(const mesh& m, const std::string& header_start = "binary") {
  std::string text = header_start;
  // Pads a short start with spaces, or cuts a long one, so that the count falls at byte 80.
  text.resize(80, ' ');
  const auto count = static_cast<std::uint32_t>(m.faces.size());
  for (int b = 0; b < 4; ++b) text.push_back(static_cast<char>(count >> (8 * b)));
  for (const auto& face : m.faces) {
    for (int n = 0; n < 3; ++n) put_float(text, n == 2 ? 1 : 0);
    for (const std::uint32_t i : face)
      for (const double c : m.vertices[i]) put_float(text, c);
    text += "ab";  // the attribute bytes
  }
  return text;
}

// ---- loading ----

struct object_seen {
  std::vector<hpoint> vertices;
  faces_t faces;
  std::uint64_t edges = 0;
  bool implicit_offsets = false;  // kept only while every face has three corners
};

// Looks at object 0 only; at() throws if the load left no object. The edge count is read from the
// world and not from the object.
object_seen load(world_on_canvas& w, const std::string& path) {
  w.world.load_file(path);
  const cl_object_3D& object = *w.world.objects.at(0);
  return {object.vertices().columns, face_vectors(object.faces), w.world.number_of_edges,
          object.faces.implicit_offsets()};
}

// Uses EXPECT throughout, so one failing case reports every part that differs and not just the
// first.
void expect_same(const object_seen& actual, const object_seen& expected) {
  EXPECT_EQ(actual.vertices, expected.vertices);
  EXPECT_EQ(actual.faces, expected.faces);
  EXPECT_EQ(actual.edges, expected.edges);
  EXPECT_EQ(actual.implicit_offsets, expected.implicit_offsets);
}

TEST(PlyStl, EveryFormLoadsTheObjectThatVAndFRecordsMake) {
  struct form_case {
    const char* name;
    std::string file;
    std::string text;
    // A reference, not a copy: the test compares its address with pyramid_triangles to learn which
    // mesh the case was written from.
    const mesh& as;
  };
  // Together the cases cover extensions in mixed case, elements in different orders, lists among
  // single values, reals as counts, CRLF line ends, and a binary STL that begins with the word
  // solid and so cannot be told from ascii by its first bytes.
  const form_case cases[] = {
      {"ascii PLY", "mesh.ply", ply_text(pyramid, ply_form::ascii, ascii_layout), pyramid},
      {"ascii PLY, faces first, capital extension", "mesh.PLY",
       ply_text(pyramid, ply_form::ascii, ascii_faces_first), pyramid},
      {"little-endian PLY", "mesh.ply", ply_text(pyramid, ply_form::little_endian, little_layout),
       pyramid},
      {"big-endian PLY", "mesh.Ply", ply_text(pyramid, ply_form::big_endian, big_layout), pyramid},
      {"ascii PLY of triangles", "mesh.ply",
       ply_text(pyramid_triangles, ply_form::ascii, ascii_layout), pyramid_triangles},
      {"little-endian PLY of triangles", "mesh.ply",
       ply_text(pyramid_triangles, ply_form::little_endian, little_layout), pyramid_triangles},
      {"little-endian PLY with real counts and indices", "mesh.ply",
       ply_text(pyramid, ply_form::little_endian, real_counts_layout), pyramid},
      {"ascii STL, two solids", "mesh.stl", stl_ascii_text(pyramid_triangles), pyramid_triangles},
      {"ascii STL, CRLF", "mesh.STL", stl_ascii_text(pyramid_triangles, "\r\n"), pyramid_triangles},
      {"binary STL", "mesh.stl", stl_binary_text(pyramid_triangles), pyramid_triangles},
      {"binary STL whose header starts with solid", "mesh.stl",
       stl_binary_text(pyramid_triangles, "solid but binary"), pyramid_triangles},
  };
  for (const form_case& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w;
    // The reference is loaded from v and f records first, and the case's file then goes into the
    // same world, so its result must also be free of anything left from the first load.
    const object_seen expected = load(w, w.scene("mesh.txt", vf_text(c.as)));
    // Stops here if the reference itself is wrong, since a match with it would then prove nothing.
    // Both meshes share the same five vertices.
    ASSERT_EQ(expected.vertices.size(), 5u);
    // Only the triangle mesh has three corners in every face; the quadrilateral base of the other
    // pyramid rules implicit offsets out.
    EXPECT_EQ(expected.implicit_offsets, &c.as == &pyramid_triangles);
    expect_same(load(w, w.scene(c.file, c.text)), expected);
  }
}

// A PLY of vertices without faces, whether it declares no face element or an empty one, is a
// cloud of points: each vertex a face of one index, drawn as a one-index face is.
TEST(PlyStl, APlyOfPointsAloneDrawsEachVertex) {
  const std::string points =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
      "property float y\nproperty float z\n";
  const std::string body = "end_header\n0 0 0\n1 0 0\n0 1 0.5\n";
  // The first text declares no face element and the second one with count 0. The latter adds no
  // line to the body, so the same three vertex lines serve both.
  for (const std::string& text :
       {points + body,
        points + "element face 0\nproperty list uchar int vertex_indices\n" + body}) {
    world_on_canvas w;
    const object_seen seen = load(w, w.scene("points.ply", text));
    EXPECT_EQ(seen.faces, (faces_t{{0}, {1}, {2}}));
    // A one-index face counts as one edge, so three points give three.
    EXPECT_EQ(seen.edges, 3u);
  }
}

TEST(PlyStl, StlMergesOnlyBitIdenticalCorners) {
  // 0 and -0 are equal numbers but different bits: the second triangle keeps its own corner
  const mesh two{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0, 0, 0}}, {{0, 1, 2}, {3, 2, 1}}};
  world_on_canvas w;
  // Six corners are written and four vertices expected. Corners 1 and 2 are shared by both
  // triangles, while -0 differs from 0 in its sign bit and becomes vertex 3, numbered by first
  // appearance.
  const object_seen seen = load(w, w.scene("two.stl", stl_binary_text(two)));
  EXPECT_EQ(seen.vertices.size(), 4u);
  EXPECT_EQ(seen.faces, (faces_t{{0, 1, 2}, {3, 2, 1}}));
  // Equality cannot tell -0 from 0, so the sign bit is checked directly to show that the reader
  // kept it.
  EXPECT_TRUE(std::signbit(seen.vertices[3].x));
}

// Changes the first occurrence only. A pattern that is not found fails the test, so a case cannot
// quietly run on an unbroken file. Binary patterns with zero bytes need a string built with an
// explicit length, as a plain literal would end at the first zero.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text must be at least as long as the cut, because the unsigned subtraction would otherwise
// wrap to a huge size.
std::string without_tail(std::string text, std::size_t bytes) {
  text.resize(text.size() - bytes);
  return text;
}

// Replaces the face's second corner. The mesh is taken by value, so the shared constants stay as
// they are.
mesh with_index(mesh m, std::size_t face, std::uint32_t index) {
  m.faces[face][1] = index;
  return m;
}

// Also works on a copy; the new coordinates are used to put an infinity into an otherwise sound
// mesh.
mesh with_vertex(mesh m, std::size_t vertex, std::array<double, 3> xyz) {
  m.vertices[vertex] = xyz;
  return m;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(PlyStl, BrokenFilesAreRefusedWithThePlaceAndTheOldSceneStays) {
  // A vertex here takes 19 bytes and the whole body 223, so with a false vertex count eleven
  // records fit and vertex 11 runs out. A material takes 5 bytes plus 4 for each list item, just
  // as a face does, so the five faces pass as materials 3 to 7 and material 8 finds nothing.
  const std::string little = ply_text(pyramid, ply_form::little_endian, little_layout);
  const std::string ascii = ply_text(pyramid, ply_form::ascii, ascii_layout);
  // The edge after the faces takes 6 bytes, a 4-byte count and two items, so cutting 3 ends the
  // file inside edge 0.
  const std::string big = ply_text(pyramid, ply_form::big_endian, big_layout);
  // The header is all text, so the first match for the bytes 06 00 00 00 is the count at byte 80.
  // Raising it leaves six whole triangles, and the report names triangle 6, the first one absent.
  const std::string stl = stl_binary_text(pyramid_triangles);
  struct bad_case {
    const char* name;
    std::string file;
    std::string text;
    std::string place;  // what follows the file's name in the report
  };
  const bad_case cases[] = {
      {"binary PLY cut short", "m.ply", without_tail(little, 5),
       ": face 4: the file ends before this record's end; the header declares 5 'face' records"},
      {"binary PLY cut inside the element after the faces", "m.ply", without_tail(big, 3),
       ": edge 0: the file ends"},
      {"binary PLY declaring more vertices than it holds", "m.ply",
       replaced(little, "element vertex 5", "element vertex 4000000000"),
       ": vertex 11: the file ends before this record's end; the header declares 4000000000"},
      // the faces' bytes, read as more materials, run out in the ninth
      {"binary PLY declaring more records with lists than it holds", "m.ply",
       replaced(little, "element material 3", "element material 3000000"),
       ": material 8: the file ends before this record's end; the header declares 3000000"},
      {"binary PLY naming a vertex beyond the last", "m.ply",
       ply_text(with_index(pyramid, 2, 40), ply_form::little_endian, little_layout),
       ": face 2: vertex index 40 names no vertex (the file has 5 vertices)"},
      {"big-endian PLY naming vertex 2^32 - 1", "m.ply",
       ply_text(with_index(pyramid, 3, 0xFFFFFFFF), ply_form::big_endian, big_layout),
       ": face 3: vertex index 4294967295 names no vertex"},
      {"ascii PLY cut short", "m.ply", without_tail(ascii, 8),
       ":30: face 4: the file ends inside this record"},
      {"ascii PLY declaring more faces than it holds", "m.ply",
       replaced(ascii, "element face 5", "element face 5000"),
       ":14: the header declares 5000 'face' records, more than the rest of the file can hold"},
      {"ascii PLY naming vertex -1", "m.ply", replaced(ascii, "\n7 4 0 3 2 1", "\n7 4 0 -1 2 1"),
       ":26: face 0: vertex index -1 names no vertex (the file has 5 vertices)"},
      {"ascii PLY with a coordinate that is no number", "m.ply",
       replaced(ascii, "\n0 7 0 2 3 3 0", "\n0 7 zero 2 3 3 0"),
       ":19: vertex 0: 'x' value 'zero' is not a number"},
      {"PLY of an unknown format", "m.ply", replaced(ascii, "format ascii", "format utf8"),
       ":2: unknown format 'utf8'"},
      {"PLY of an unknown property type", "m.ply",
       replaced(ascii, "property uchar red", "property colour red"),
       ":7: unknown property type 'colour'"},
      {"PLY without end_header", "m.ply", "ply\nformat ascii 1.0\nelement vertex 0\n",
       ":3: the header ends without an 'end_header' line"},
      {"PLY without z", "m.ply", replaced(ascii, "double z", "double w"),
       ":5: the 'vertex' element has no 'z' property"},
      {"not a PLY file", "m.ply", vf_text(pyramid), ":1: not a PLY file"},
      // the viewing pipeline maps no infinity or NaN to a pixel
      {"binary PLY with an infinite coordinate", "m.ply",
       ply_text(with_vertex(pyramid, 3, {0, -infinity, 0}), ply_form::little_endian, little_layout),
       ": vertex 3: 'y' is -inf, not a finite number"},
      {"ascii PLY with a NaN coordinate", "m.ply",
       replaced(ascii, "\n0 7 0 2 3 3 0", "\n0 7 nan 2 3 3 0"),
       ":19: vertex 0: 'x' is nan, not a finite number"},
      {"binary STL with an infinite coordinate", "m.stl",
       stl_binary_text(with_vertex(pyramid_triangles, 4, {0.5, 0.5, infinity})),
       ": triangle 2: corner 1: 'z' is inf, not a finite number"},
      {"ascii STL with an infinite coordinate", "m.stl",
       replaced(stl_ascii_text(pyramid_triangles), "vertex 1 0", "vertex inf 0"),
       ":5: 'vertex' 'x' is inf, not a finite number"},
      {"ascii PLY with a negative list count", "m.ply",
       replaced(ascii, "\n7 4 0 3 2 1", "\n7 -4 0 3 2 1"),
       ":26: face 0: the list 'vertex_indices' has count '-4', not a whole number from 0"},
      {"binary PLY with a list count that is not whole", "m.ply",
       replaced(ply_text(pyramid, ply_form::little_endian, real_counts_layout),
                std::string("\x00\x00\x80\x40", 4),   // 4.0f, the first face's count
                std::string("\x00\x00\xc0\x3f", 4)),  // 1.5f
       ": face 0: the list 'vertex_indices' has a count that is not a whole number"},
      {"PLY faces without vertex indices", "m.ply",
       replaced(ascii, "vertex_indices", "corner_numbers"),
       ":14: the 'face' element has no 'vertex_indices' list"},
      {"PLY with two vertex elements", "m.ply", replaced(ascii, "element edge", "element vertex"),
       ":11: a second 'vertex' element"},
      {"binary STL cut short", "m.stl", without_tail(stl, 1),
       ": triangle 5: the file ends before this record's end; the header declares 6 triangles"},
      {"binary STL declaring more triangles than it holds", "m.stl",
       replaced(stl, std::string("\x06\0\0\0", 4), "\xff\xff\xff\xff"),
       ": triangle 6: the file ends before this record's end; the header declares 4294967295"},
      {"ascii STL cut short", "m.stl", without_tail(stl_ascii_text(pyramid_triangles), 40),
       ":43: the file ends inside a solid; 'endsolid' is missing"},
      {"ascii STL with a misspelt keyword", "m.stl",
       replaced(stl_ascii_text(pyramid_triangles), "outer loop", "outr loop"),
       ":3: expected 'outer loop', found 'outr'"},
      {"ascii STL with a facet of two corners", "m.stl",
       replaced(stl_ascii_text(pyramid_triangles), "vertex 0 0\t0\n", ""),
       ":6: a facet needs at least 3 vertices, this one has 2"},
      {"ascii STL with a coordinate that is no number", "m.stl",
       replaced(stl_ascii_text(pyramid_triangles), "vertex 1 0", "vertex one 0"),
       ":5: 'vertex' coordinate 'one' is not a number"},
      {"STL too short for binary and not solid", "m.stl", "facet",
       ": not an STL file: it does not begin with 'solid', and its 5 bytes are too few"},
      {"an empty PLY", "m.ply", "", ": the file is empty"},
      {"an empty STL", "m.stl", "", ": the file is empty"},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.name);
    world_on_canvas w;
    // A good scene is loaded first, so that there is something a failed load could damage.
    const object_seen before = load(w, w.scene("old.txt", one_triangle));
    const std::string path = w.scene(c.file, c.text);
    const std::string report = failure_message([&] { w.world.load_file(path); });
    // Only the start of the report is compared: the path, then the place and the words given. What
    // follows may change without breaking the case.
    EXPECT_EQ(report.substr(0, path.size() + c.place.size()), path + c.place);
    // The object is fetched again after the failure, since a reference taken earlier would not
    // show whether the world had replaced it.
    const cl_object_3D& kept = *w.world.objects.at(0);
    expect_same(object_seen{kept.vertices().columns, face_vectors(kept.faces),
                            w.world.number_of_edges, kept.faces.implicit_offsets()},
                before);
    // The world's own vertex total is checked apart, as expect_same does not cover it; the old
    // scene is a single triangle.
    EXPECT_EQ(w.world.number_of_vertices, 3u);
  }
}

// A square grid of n x n vertices, every coordinate a float, as quadrilaterals or triangles.
mesh grid(std::uint32_t n, bool triangles) {
  mesh m;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j)
      m.vertices.push_back({i * 0.25, j * 0.5, static_cast<double>((i + j) % 3)});
  // Written as i + 1 < n because n - 1 would wrap for an unsigned n of 0.
  for (std::uint32_t i = 0; i + 1 < n; ++i)
    for (std::uint32_t j = 0; j + 1 < n; ++j) {
      // Vertices are stored row by row, so the next row is n further on. For n = 3 the first cell
      // is a = 0, b = 1, c = 4, d = 3, in order around the cell.
      const std::uint32_t a = i * n + j, b = a + 1, c = a + n + 1, d = a + n;
      if (triangles) {
        // Both triangles share the diagonal from a to c and keep the turning direction of the
        // quadrilateral.
        m.faces.push_back({a, b, c});
        m.faces.push_back({a, c, d});
      } else {
        m.faces.push_back({a, b, c, d});
      }
    }
  return m;
}

// A pipe has no size to check counts against until it is read whole, and is read only once; a
// pipe of several megabytes needs its buffer grown more than once.
TEST(PlyStl, AFileFromAPipeLoadsAsTheSameFileDoes) {
  // The least size of the large cases. The PLY grid comes to about 6.4 million bytes; the STL grid
  // has 50562 triangles of 50 bytes, about 2.5 million.
  constexpr std::size_t two_mib = std::size_t{2} << 20;
  const struct {
    std::string file, text;
  } cases[] = {{"m.ply", ply_text(pyramid, ply_form::big_endian, big_layout)},
               {"m.stl", stl_binary_text(pyramid_triangles, "solid but binary")},
               {"m.stl", stl_ascii_text(pyramid_triangles)},
               {"large.ply", ply_text(grid(400, false), ply_form::little_endian, little_layout)},
               {"large.stl", stl_binary_text(grid(160, true))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.file.starts_with("large")) {
      // Guards the purpose of the case: if the grid were made smaller, the test would fail here
      // instead of passing without making the buffer grow.
      ASSERT_GT(c.text.size(), two_mib);
    }
    world_on_canvas w;
    const object_seen expected = load(w, w.scene(c.file, c.text));
    // The prefix goes in front so that the name keeps its extension, ply or stl.
    const std::string pipe = w.folder.path("pipe_" + c.file);
    // The writer is made before the load and lives to the end of the loop body, so it is there for
    // as long as the pipe is being read.
    const fifo_writer writer(pipe, c.text);
    ASSERT_TRUE(writer.made());
    // Declared outside the macro so that it can be compared afterwards. If the load throws, it
    // stays empty and the comparison fails as well.
    object_seen seen;
    EXPECT_NO_THROW(seen = load(w, pipe));
    expect_same(seen, expected);
  }
}

// A pipe is read only within the load's memory budget, however long its writer goes on.
TEST(PlyStl, APipeIsReadOnlyWithinTheMemoryBudget) {
  for (const char* name : {"endless.ply", "endless.stl"}) {
    SCOPED_TRACE(name);
    // The alarm's signal ends a process by default, so the load is run isolated to keep a read
    // that never stops from taking the other tests with it.
    const auto seen = isolated::run_isolated([&] {
      ::alarm(20);  // a read without a bound would end here, failing the case
      world_on_canvas w;
      // 8 shifted left by 20 is 8388608, the number the expected message contains; the two must
      // change together.
      w.world.scene_memory_budget = std::size_t{8} << 20;
      const std::string pipe = w.folder.path(name);
      const fifo_writer writer(pipe, "", fifo_writer::kind::endless);
      isolated::outcome o;
      o.message = failure_message([&] { w.world.load_file(pipe); });
      // Set only when the pipe was made and the message is the one about the budget. A load that
      // fails for another reason does not pass, and its message is then shown.
      o.threw = writer.made() &&
                o.message.starts_with("'" + pipe + "' holds more than the 8388608 bytes");
      return o;
    });
    // Without a returned outcome there is nothing to check, and reading one would be undefined.
    if (seen) {
      EXPECT_TRUE(seen->threw) << seen->message;
    }
  }
}

TEST(PlyStl, AMeshBeyondTheMemoryBudgetIsRefusedBeforeItIsRead) {
  world_on_canvas w;
  // Every file below is itself longer than 200 bytes, and the message checked at the end repeats
  // this number.
  w.world.scene_memory_budget = 200;  // less than the pyramid's arrays
  const struct {
    std::string file, text;
  } cases[] = {{"m.ply", ply_text(pyramid, ply_form::little_endian, little_layout)},
               {"m.ply", ply_text(pyramid, ply_form::ascii, ascii_layout)},
               {"m.stl", stl_binary_text(pyramid_triangles)}};
  for (const auto& c : cases) {
    // The first 30 characters reach into the PLY format name, which tells the two m.ply cases
    // apart without printing binary data.
    SCOPED_TRACE(c.text.substr(0, 30));
    const std::string path = w.scene(c.file, c.text);
    const std::string report = failure_message([&] { w.world.load_file(path); });
    // Searches within the report and not at its start, so the case fixes the reason for the
    // refusal but not the place named before it.
    EXPECT_NE(report.find("more than the 200 bytes of memory a load may use"), std::string::npos)
        << report;
  }
}

}  // namespace

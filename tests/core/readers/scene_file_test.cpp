/*
 * Feeds small scene texts to parse_scene and checks the vertices, faces, edge count, printed
 * lines, resolution fields and failure reports that come back. The usual way in is parse, which
 * captures standard output around the load and returns it with the scene; failure_of wraps parse
 * and turns a throw into the text of its report. The resolution fields are passed by reference and
 * changed while the text is read, so they carry over from load to load, and a test that needs a
 * clean start makes its own. Many expected numbers come from one rule: a patch at resolution r
 * adds (r + 1)^2 vertices and, as triangles, 2 * r^2 faces.
 */
#include "graphic_05/readers/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "tests/core/test_support.h"

namespace {

using test_support::failure_message;
using test_support::no_failure;

using test_support::face_vectors;
using test_support::faces_t;

// 1 GiB, far more than the small texts here need, so a test that says nothing about memory cannot
// fail for lack of it.
constexpr std::size_t roomy_budget = std::size_t{1} << 30;

// Sixteen b records of the flat net: control point n at (n mod 4, n div 4, 0).
std::string flat_patch() {
  std::string text;
  for (int n = 0; n < 16; ++n) {
    text += "b " + std::to_string(n % 4) + " " + std::to_string(n / 4) + " 0\n";
  }
  return text;
}

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// What one successful load leaves behind: the scene and the text it printed while loading. A
// failed load gives no parsed at all, because parse rethrows.
struct parsed {
  scene_data scene;
  std::string output;
};

// Loads `text` under the file name scene.txt, which is why the expected reports start with that
// name. `fields` is changed in place, also when the load throws, so a caller can look at what the
// lines before the failure did to it.
parsed parse(const std::string& text, resolution_fields& fields,
             std::size_t budget = roomy_budget) {
  testing::internal::CaptureStdout();
  try {
    scene_data scene = parse_scene(text, "scene.txt", fields, budget);
    return {std::move(scene), testing::internal::GetCapturedStdout()};
  } catch (...) {
    // The capture has to end on this path too, since Google Test allows one capture of standard
    // output at a time and the next CaptureStdout would abort. The text printed before the failure
    // is dropped here.
    testing::internal::GetCapturedStdout();
    throw;
  }
}

// For tests that do not look at the resolution: each call starts from default fields and throws
// them away afterwards.
parsed parse(const std::string& text) {
  resolution_fields fields;
  return parse(text, fields);
}

// The message of the failure that parsing `text` throws, or no_failure when it loads.
std::string failure_of(const std::string& text, resolution_fields& fields,
                       std::size_t budget = roomy_budget) {
  // The parsed scene is discarded; only whether parse throws, and with what words, matters to the
  // caller.
  return failure_message([&] { parse(text, fields, budget); });
}

std::string failure_of(const std::string& text, std::size_t budget = roomy_budget) {
  resolution_fields fields;
  return failure_of(text, fields, budget);
}

struct failure_case {
  const char* name;
  std::string text;
  std::string expected;  // the whole report, "file:line: message"
};

// Each case is parsed with fresh resolution fields, so the order of the cases does not matter. The
// whole report is compared, and a text that loads gives no_failure, which then differs from the
// expected report.
void expect_failures(const std::vector<failure_case>& cases, std::size_t budget = roomy_budget) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.text, budget), c.expected);
  }
}

// Adds up the face lengths as differences of neighbouring offsets. A face of m indices has m
// edges, its closing edge included, so the sum must equal the scene's number_of_edges; a triangle
// and a one-index face give 3 + 1 = 4.
std::uint64_t sum_of_face_lengths(const face_list& faces) {
  std::uint64_t sum = 0;
  for (std::size_t k = 0; k < faces.size(); ++k) sum += faces.offset(k + 1) - faces.offset(k);
  return sum;
}

TEST(SceneFile, FaceIndicesCountFromThePatchVertices) {
  // At resolution 2 the patch makes 3 * 3 = 9 vertices and 2 * 2 * 2 = 8 triangles. The three v
  // records therefore land at 9, 10 and 11, and f 1 2 3 is shifted by the 9 patch vertices to name
  // exactly those.
  const parsed p = parse("n 2\n" + flat_patch() + "v 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
  EXPECT_EQ(p.scene.vertices.size(), 12u);
  const faces_t faces = face_vectors(p.scene.faces);
  ASSERT_EQ(faces.size(), 9u);
  EXPECT_EQ(faces.back(), (std::vector<std::uint32_t>{9, 10, 11}));
  EXPECT_EQ(p.scene.vertices.columns[10], (hpoint{0, 1, 0, 1}));
  // 8 patch triangles and the one mesh face, 3 edges each.
  EXPECT_EQ(p.scene.number_of_edges, 27u);
}

TEST(SceneFile, MeshBeforeAPatchNamesTheMeshVertices) {
  // v_pointer counts patch vertices only, so the patch's faces start from index 0.
  const parsed p = parse("v 9 9 9\nn 1\n" + flat_patch() + "f 1\n");
  EXPECT_EQ(p.scene.vertices.size(), 5u);
  EXPECT_EQ(p.scene.vertices.columns[0], (hpoint{9, 9, 9, 1}));
  // The v record is vertex 0 and the patch adds 1 to 4. The patch's own triangles still use 0 to 3
  // and so take in the mesh vertex, while f 1 becomes 1 - 1 + 4 = 4, the last patch vertex.
  EXPECT_EQ(face_vectors(p.scene.faces), (faces_t{{3, 0, 1}, {3, 0, 2}, {4}}));
}

TEST(SceneFile, PlainMeshWithRecordVariants) {
  // The text mixes the three line ends \n, \r\n and a bare \r. If the bare \r did not end its
  // line, the f 1 2 3 after it would be read as extra fields of the v record and the first face
  // would be missing.
  const parsed p = parse(
      "# a comment\n"
      "V 5 5 5\n"     // records are case-sensitive
      "vt 0.5 0.5\n"  // other first fields are skipped
      "\n"
      "  v\t1 2 3 \n"       // white space around fields
      "v 4 5 6 7\r\n"       // a fourth number is ignored
      "v -1e400 1e400 0\r"  // reals beyond the double range read as infinities
      "f 1 2 3\n"
      "f\n"    // an empty face: no edges, but it counts
      "f 2\n"  // one index: one edge, to itself
      "f +3 1 002 \n");
  ASSERT_EQ(p.scene.vertices.size(), 3u);
  EXPECT_EQ(p.scene.vertices.columns[0], (hpoint{1, 2, 3, 1}));
  EXPECT_EQ(p.scene.vertices.columns[1], (hpoint{4, 5, 6, 1}));
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(p.scene.vertices.columns[2], (hpoint{-inf, inf, 0, 1}));
  // Indices are stored counted from 0 and in the order given; a plus sign and leading zeros do not
  // change the number, so +3 1 002 becomes 2, 0, 1.
  EXPECT_EQ(face_vectors(p.scene.faces), (faces_t{{0, 1, 2}, {}, {1}, {2, 0, 1}}));
  // 3 + 0 + 1 + 3 edges, from the faces in file order.
  EXPECT_EQ(p.scene.number_of_edges, 7u);
  EXPECT_EQ(p.output, "");
}

// A text may hold nothing that makes a vertex or a face and still load without failing. The result
// has no faces and an end offset of 0, not some leftover first offset.
TEST(SceneFile, TextsWithoutRecordsLoadEmpty) {
  for (const char* text : {"", "\n\n", "# nothing\nvn 1 2 3\nB 1 2 3\n", "   \t \r\n"}) {
    SCOPED_TRACE(text);
    const parsed p = parse(text);
    EXPECT_EQ(p.scene.vertices.size(), 0u);
    EXPECT_EQ(p.scene.faces.size(), 0u);
    EXPECT_EQ(p.scene.faces.end_offset(), 0u);
    EXPECT_EQ(p.scene.number_of_edges, 0u);
  }
}

// An n record sets the resolution to its value plus the increment. If that sum is below 1, the
// increment itself is raised until the sum is 1, and it stays raised for later records: -5 + 4 =
// -1 is 2 too low, so the increment becomes -3 and the resolution 1.
TEST(SceneResolution, IncrementKeepsTheResolutionAtLeastOne) {
  const struct {
    const char* name;
    int increment_before;
    std::string text;
    int increment_after, resolution_after;
    std::string output;
  } cases[] = {
      {"n 0 raises the increment to 1", 0, "n 0\n", 1, 1, "Resolution =  1\n"},
      {"n 4 with increment -5", -5, "n 4\n", -3, 1, "Resolution =  1\n"},
      {"n 4 after one R press", -2, "n 4\n", -2, 2, "Resolution =  2\n"},
      {"positive increment adds", 2, "n 3\n", 2, 5, "Resolution =  5\n"},
      {"negative value", 0, "n -7\n", 8, 1, "Resolution =  1\n"},
      {"signed value, extra fields", 0, "n +3 9\n", 0, 3, "Resolution =  3\n"},
      {"every n record prints", 0, "n 2\nv 0 0 0\nn 5\n", 0, 5,
       "Resolution =  2\nResolution =  5\n"},
      {"largest resolution", 0, "n 2147483647\n", 0, 2147483647, "Resolution =  2147483647\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The resolution starts out unset, so a value found after the load can only come from the
    // case's own n records.
    resolution_fields fields{c.increment_before, std::nullopt};
    const parsed p = parse(c.text, fields);
    EXPECT_EQ(fields.resolution_increment, c.increment_after);
    EXPECT_EQ(fields.resolution, c.resolution_after);
    EXPECT_EQ(p.output, c.output);
  }
}

// The increment is applied by n records alone. Without one, 3 and 7 stay as they are and are not
// added up to 10, and no line is printed.
TEST(SceneResolution, FilesWithoutNRecordsLeaveTheResolutionAlone) {
  resolution_fields fields{3, 7};
  const parsed p = parse("v 0 0 0\n", fields);
  EXPECT_EQ(fields.resolution_increment, 3);
  EXPECT_EQ(fields.resolution, 7);
  EXPECT_EQ(p.output, "");
}

TEST(SceneResolution, EachPatchUsesTheResolutionInForceAtItsLastPoint) {
  // Eight equal points, half a patch. The patch collapses to one place, but its vertex and face
  // counts depend on the resolution alone, so they can still be checked.
  const std::string half = repeat("b 0 0 0\n", 8);
  // The first patch completes after "n 2", the second after "n 1".
  const parsed p = parse("n 1\n" + half + "n 2\n" + half + "n 1\n" + flat_patch());
  // The first patch is begun under n 1 but completed under n 2, giving 3 * 3 = 9 vertices and 8
  // triangles; the second, under n 1, gives 4 vertices and 2 triangles.
  EXPECT_EQ(p.scene.vertices.size(), 9u + 4u);
  EXPECT_EQ(p.scene.faces.size(), 8u + 2u);
  // The last triangle of a patch at resolution 1 is {3, 0, 2}; behind the 9 vertices of the first
  // patch it is shifted to {12, 9, 11}.
  EXPECT_EQ(face_vectors(p.scene.faces).back(), (std::vector<std::uint32_t>{12, 9, 11}));
  EXPECT_EQ(p.scene.number_of_edges, 24u + 6u);
  // A line is printed for each n record as it is read, whether or not a patch is ever completed at
  // that resolution.
  EXPECT_EQ(p.output, "Resolution =  1\nResolution =  2\nResolution =  1\n");
}

// The e value in force at the sixteenth b record decides how a patch is cut, wherever the e record
// stands before that point. A flat_patch record is 8 characters long, so substr(0, 40) splits the
// patch after its fifth record. In the last case the second patch gives {3, 1, 0, 2} shifted by 4,
// and the closing e 3 comes too late to matter.
TEST(ScenePatches, FaceKindIsReadWhenThePatchCompletes) {
  const struct {
    const char* name;
    std::string text;
    faces_t faces;
  } cases[] = {
      {"default triangles", "n 1\n" + flat_patch(), {{3, 0, 1}, {3, 0, 2}}},
      {"e 4 quadrilaterals", "n 1\ne 4\n" + flat_patch(), {{3, 1, 0, 2}}},
      {"e within the patch counts",
       "n 1\n" + flat_patch().substr(0, 40) + "e 4\n" + flat_patch().substr(40),
       {{3, 1, 0, 2}}},
      {"e 0", "n 1\ne 0\n" + flat_patch(), {{3, 0, 1}, {3, 0, 2}}},
      {"e 5", "n 1\ne 5\n" + flat_patch(), {{3, 0, 1}, {3, 0, 2}}},
      {"e -4", "n 1\ne -4\n" + flat_patch(), {{3, 0, 1}, {3, 0, 2}}},
      {"e 2^32 + 4 is no 4", "n 1\ne 4294967300\n" + flat_patch(), {{3, 0, 1}, {3, 0, 2}}},
      {"e after a patch affects the next only",
       "n 1\n" + flat_patch() + "e 4\n" + flat_patch() + "e 3\n",
       {{3, 0, 1}, {3, 0, 2}, {7, 5, 4, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const parsed p = parse(c.text);
    EXPECT_EQ(face_vectors(p.scene.faces), c.faces);
    EXPECT_EQ(p.scene.number_of_edges, sum_of_face_lengths(p.scene.faces));
    // offsets are kept only once a face is not a triangle
    const bool triangles = std::all_of(c.faces.begin(), c.faces.end(),
                                       [](const auto& face) { return face.size() == 3; });
    EXPECT_EQ(p.scene.faces.implicit_offsets(), triangles);
  }
}

// Control points count in groups of 16 and a remainder makes nothing, without a failure. At
// resolution 1 a full group gives 4 vertices, so 31 points give 4 and 32 give 8.
TEST(ScenePatches, IncompletePatchesAreDropped) {
  const struct {
    const char* name;
    int b_records;
    std::size_t vertices;
  } cases[] = {{"15 points", 15, 0},
               {"16 points", 16, 4},
               {"20 points", 20, 4},
               {"31 points", 31, 4},
               {"32 points", 32, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "n 1\n";
    // The x coordinate is the number of the control point, so a corner vertex shows which point it
    // came from.
    for (int n = 0; n < c.b_records; ++n) text += "b " + std::to_string(n) + " 0 0\n";
    const parsed p = parse(text);
    // Stops the test on a wrong size, because the lines below index the columns directly.
    ASSERT_EQ(p.scene.vertices.size(), c.vertices);
    if (c.vertices > 0) {
      EXPECT_DOUBLE_EQ(p.scene.vertices.columns[0].x, 0);   // control point 0
      EXPECT_DOUBLE_EQ(p.scene.vertices.columns[3].x, 15);  // control point 15
    }
  }
}

TEST(SceneFailures, ShortRecordsAndUnreadableFields) {
  // A report names the record, the role of the field (index, resolution, face kind or coordinate)
  // and the field as it was written. Whole-number fields refuse 4.0 although its value is whole,
  // and coordinates refuse the hexadecimal form. Blank lines count towards the line number, and
  // \r\n counts as one line end.
  expect_failures({
      {"short v", "v 1 2\n", "scene.txt:1: 'v' needs 3 numbers, found 2"},
      {"bare v", "v\n", "scene.txt:1: 'v' needs 3 numbers, found 0"},
      {"short b", "n 1\nb 1 2\n", "scene.txt:2: 'b' needs 3 numbers, found 2"},
      {"bare n", "\n\nn\n", "scene.txt:3: 'n' needs 1 number, found 0"},
      {"bare e", "e\n", "scene.txt:1: 'e' needs 1 number, found 0"},
      {"word as index", "v 0 0 0\nf 1 x\n", "scene.txt:2: 'f' index 'x' is not a whole number"},
      {"real as index", "f 1.0\n", "scene.txt:1: 'f' index '1.0' is not a whole number"},
      {"real as resolution", "n 4.0\n", "scene.txt:1: 'n' resolution '4.0' is not a whole number"},
      {"real as face kind", "e 4.0\n", "scene.txt:1: 'e' face kind '4.0' is not a whole number"},
      {"word as coordinate", "v 1 2 abc\n", "scene.txt:1: 'v' coordinate 'abc' is not a number"},
      {"trailing junk", "n 1\nb 1.5x 0 0\n", "scene.txt:2: 'b' coordinate '1.5x' is not a number"},
      {"hexadecimal real", "v 0x1p3 0 0\n", "scene.txt:1: 'v' coordinate '0x1p3' is not a number"},
      {"lines counted across \\r\\n", "v 0 0 0\r\nv 0 0 0\r\n\r\nv 1\r\n",
       "scene.txt:4: 'v' needs 3 numbers, found 1"},
  });
}

// Values are held in signed 64 bits. 9223372036854775808 is 2^63, one more than fits.
// -9223372036854775807 does fit, but lifting it to a resolution of 1 would take an increment of
// 2^63, so the sum is what fails there and the report says so in other words.
TEST(SceneFailures, WholeNumbersOutOfRangeFailInsteadOfWrapping) {
  expect_failures({
      {"index beyond 64 bits", "f 99999999999999999999\n",
       "scene.txt:1: 'f' index '99999999999999999999' is out of range"},
      {"resolution beyond 64 bits", "n -99999999999999999999\n",
       "scene.txt:1: 'n' resolution '-99999999999999999999' is out of range"},
      {"resolution just beyond 64 bits", "n 9223372036854775808\n",
       "scene.txt:1: 'n' resolution '9223372036854775808' is out of range"},
      {"lowest 64-bit resolution needs an increment beyond 64 bits", "n -9223372036854775807\n",
       "scene.txt:1: 'n' resolution '-9223372036854775807' makes the resolution out of range"},
  });
  // Here the value fits by itself, and the increment of 1 pushes the sum over the limit.
  resolution_fields fields{1, 3};
  EXPECT_EQ(failure_of("n 9223372036854775807\n", fields),
            "scene.txt:1: 'n' resolution '9223372036854775807' makes the resolution out of range");
  // A refused n record changes neither field; the new values take effect only if both are in
  // range.
  EXPECT_EQ(fields.resolution_increment, 1);
  EXPECT_EQ(fields.resolution, 3);
}

// A resolution or face kind is read exactly and then judged by its size: a resolution too large
// to tessellate is kept and printed, and only the patch that needs it fails.
TEST(SceneWholeNumbers, ResolutionsBeyondIntAreKeptAndPrinted) {
  const struct {
    const char* name;
    std::string text;
    resolution_fields before, after;
    std::string output;
  } cases[] = {
      {"3000000000", "n 3000000000\n", {0, 2}, {0, 3000000000}, "Resolution =  3000000000\n"},
      {"2147483647 after an R press",
       "n 2147483647\n",
       {1, 3},
       {1, 2147483648},
       "Resolution =  2147483648\n"},
      {"-3000000000 raises the increment",
       "n -3000000000\n",
       {0, std::nullopt},
       {3000000001, 1},
       "Resolution =  1\n"},
      {"lowest int", "n -2147483648\n", {0, std::nullopt}, {2147483649, 1}, "Resolution =  1\n"},
      {"highest 64-bit resolution",
       "n 9223372036854775807\n",
       {0, std::nullopt},
       {0, 9223372036854775807},
       "Resolution =  9223372036854775807\n"},
      {"a sum below the 64-bit range",
       "n -9223372036854775806\n",
       {-9223372036854775807, std::nullopt},
       {9223372036854775807, 1},
       "Resolution =  1\n"},
  };
  // The last case adds two numbers whose sum lies below the 64-bit range. That is no failure,
  // because any sum below 1 is replaced: the increment becomes 1 + 9223372036854775806 =
  // 9223372036854775807, which just fits, and the resolution is 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolution_fields fields = c.before;
    // The parse call changes `fields`, so the two checks after it must stay below this line.
    EXPECT_EQ(parse(c.text, fields).output, c.output);
    EXPECT_EQ(fields.resolution_increment, c.after.resolution_increment);
    EXPECT_EQ(fields.resolution, c.after.resolution);
  }
  resolution_fields fields;
  EXPECT_EQ(failure_of("n 3000000000\n" + flat_patch(), fields),
            "scene.txt:17: a patch at resolution 3000000000 would need more than 4294967296 "
            "vertices, which 32-bit indices cannot name");
  EXPECT_EQ(fields.resolution, 3000000000);
}

// A face kind has no range failure, unlike an index or a resolution: a number too long for 64 bits
// is simply not 4 and gives triangles.
TEST(SceneWholeNumbers, OnlyFourOfAnySizeMakesQuadrilaterals) {
  const struct {
    const char* kind;
    std::size_t faces;
  } cases[] = {
      {"4", 1},
      {"+4", 1},
      {"0004", 1},
      {"3", 2},
      {"-4", 2},
      {"99999999999999999999", 2},
      {"-99999999999999999999", 2},
      {"18446744073709551620", 2},  // 4 more than 2^64: no wrapping makes it 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const parsed p = parse(std::string("e ") + c.kind + "\nn 1\n" + flat_patch());
    EXPECT_EQ(p.scene.vertices.size(), 4u);
    EXPECT_EQ(p.scene.faces.size(), c.faces);
    // One quadrilateral has 4 edges; two triangles have 6, the shared diagonal being counted once
    // for each.
    EXPECT_EQ(p.scene.number_of_edges, c.faces == 1 ? 4u : 6u);
  }
}

TEST(SceneFailures, PatchBeforeTheFilesFirstNRecord) {
  resolution_fields fields{0, 5};  // a resolution from an earlier load does not count
  EXPECT_EQ(failure_of("e 4\n" + flat_patch() + "n 1\n", fields),
            "scene.txt:17: 'b' completes a patch before the file's first 'n' record");
  // Control points before the n record are fine as long as the patch completes after it.
  const parsed p = parse(flat_patch().substr(0, 40) + "n 1\n" + flat_patch().substr(40));
  EXPECT_EQ(p.scene.vertices.size(), 4u);
}

TEST(SceneFailures, ResolutionChangesBeforeTheFailingLineStay) {
  resolution_fields fields{0, std::nullopt};
  std::string output;
  // Calls parse_scene itself with its own capture, since parse drops the printed text when the
  // load throws and that text is checked here.
  testing::internal::CaptureStdout();
  EXPECT_EQ(failure_message(
                [&] { parse_scene("n 3\nn 5\nv 1 2\nn 9\n", "scene.txt", fields, roomy_budget); }),
            "scene.txt:3: 'v' needs 3 numbers, found 2");
  output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fields.resolution, 5);
  EXPECT_EQ(fields.resolution_increment, 0);
  EXPECT_EQ(output, "Resolution =  3\nResolution =  5\n");

  resolution_fields raised{-5, std::nullopt};
  EXPECT_NE(failure_of("n 4\nf x\n", raised), no_failure);
  EXPECT_EQ(raised.resolution_increment, -3);
  EXPECT_EQ(raised.resolution, 1);
}

// An index may name a vertex defined later, so none can be judged before the whole text is read.
// The report then gives the final vertex count, but the line and spelling of the first bad index
// in file order, whether it is too small or too large.
TEST(SceneFaceIndices, IndicesThatNameNoVertexFailAfterTheLastLine) {
  const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  expect_failures({
      {"zero", three + "f 0 1 2\n",
       "scene.txt:4: 'f' index '0' names no vertex; the scene has 3 vertices"},
      {"the vertex count plus one", three + "f 1 2 4\n",
       "scene.txt:4: 'f' index '4' names no vertex; the scene has 3 vertices"},
      {"10^12", three + "f 1000000000000\n",
       "scene.txt:4: 'f' index '1000000000000' names no vertex; the scene has 3 vertices"},
      {"named as the file gives it", "v 0 0 0\nf +0002\n",
       "scene.txt:2: 'f' index '+0002' names no vertex; the scene has 1 vertex"},
      {"no vertices at all", "f 1\n",
       "scene.txt:1: 'f' index '1' names no vertex; the scene has 0 vertices"},
      {"the first bad index of the file", "f 3\nf 9 1\n\nf 4\nf 0\n" + three,
       "scene.txt:2: 'f' index '9' names no vertex; the scene has 3 vertices"},
      {"one below the first vertex first", "f 0\nf 9\n" + three,
       "scene.txt:1: 'f' index '0' names no vertex; the scene has 3 vertices"},
      {"a small one before a large one", "f 1 4\nf 9\n" + three,
       "scene.txt:1: 'f' index '4' names no vertex; the scene has 3 vertices"},
      {"beyond the patch vertices", "n 1\n" + flat_patch() + "v 0 0 0\nf 2\n",
       "scene.txt:19: 'f' index '2' names no vertex; the scene has 5 vertices"},
  });
}

TEST(SceneFaceIndices, ForwardReferencesToLaterVerticesLoad) {
  const parsed p = parse("f 3 1 2\nf 4\nv 0 0 0\nn 1\n" + flat_patch() + "v 1 1 1\nv 2 2 2\n");
  // f 4 names vertex 3, a patch vertex; the patch made vertices 1 to 4 of the list.
  EXPECT_EQ(p.scene.vertices.size(), 7u);
  // An index is shifted by the patch vertices that come before its record, here none, and a later
  // patch does not move it. The faces keep the order of the file, so the two triangles of the
  // patch come last.
  EXPECT_EQ(face_vectors(p.scene.faces), (faces_t{{2, 0, 1}, {3}, {3, 0, 1}, {3, 0, 2}}));
}

// The vertex count is checked against 32-bit indices first and against the budget second. At 65536
// it is 65537^2 = 4295098369, just over 2^32, and fails even with an unlimited budget. At 20000 it
// is 400040001, which indices can name, but at 32 bytes each that is far more than 1 MiB.
TEST(SceneMemory, HugeResolutionsFailBeforeAllocating) {
  const struct {
    const char* name;
    int n;
    std::size_t budget;
    std::string expected;
  } cases[] = {
      {"largest int", 2147483647, roomy_budget,
       "scene.txt:17: a patch at resolution 2147483647 would need more than 4294967296 vertices, "
       "which 32-bit indices cannot name"},
      {"100000", 100000, roomy_budget,
       "scene.txt:17: a patch at resolution 100000 would need more than 4294967296 vertices, "
       "which 32-bit indices cannot name"},
      {"beyond 32-bit indices with any budget", 65536, std::numeric_limits<std::size_t>::max(),
       "scene.txt:17: a patch at resolution 65536 would need more than 4294967296 vertices, "
       "which 32-bit indices cannot name"},
      {"beyond the budget", 20000, std::size_t{1} << 20,
       "scene.txt:17: a patch at resolution 20000 would need more than the 1048576 bytes of "
       "memory a load may use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resolution_fields fields;
    EXPECT_EQ(failure_of("n " + std::to_string(c.n) + "\n" + flat_patch(), fields, c.budget),
              c.expected);
    EXPECT_EQ(fields.resolution, c.n);  // the n record itself took effect
  }
}

TEST(SceneMemory, TheBudgetCoversTheWholeLoad) {
  // At r = 10 a triangle patch takes 121 * 32 + 201 * 8 + 600 * 4 = 7880 bytes; two take 15752.
  const std::string two_patches = "n 10\n" + flat_patch() + flat_patch();
  EXPECT_EQ(failure_of(two_patches, 10000),
            "scene.txt:33: a patch at resolution 10 would need more than the 10000 bytes of "
            "memory a load may use");
  // The second patch adds 7872 bytes and not 7880, because the one extra offset at the end of the
  // list is needed once for the whole scene.
  EXPECT_EQ(failure_of(two_patches, 15752), no_failure);

  // Mesh records: 31 vertices and the first face offset fill 1000 bytes exactly.
  const std::string hundred_vertices = repeat("v 0 0 0\n", 100);
  EXPECT_EQ(failure_of(hundred_vertices, 1000),
            "scene.txt:32: the scene would need more than the 1000 bytes of memory a load may use");
  EXPECT_EQ(failure_of(repeat("v 0 0 0\n", 31), 1000), no_failure);
  // 100 * 32 + 8 = 3208: a budget that is met exactly is enough.
  EXPECT_EQ(failure_of(hundred_vertices, 3208), no_failure);
  // One vertex, 101 offsets for 100 faces and 400 indices, 2440 bytes in all.
  EXPECT_EQ(failure_of("v 0 0 0\n" + repeat("f 1 1 1 1\n", 100), 32 + 8 * 101 + 4 * 400),
            no_failure);
  // Room for one index less, 4 bytes, is enough to make the same text fail.
  EXPECT_NE(failure_of("v 0 0 0\n" + repeat("f 1 1 1 1\n", 100), 32 + 8 * 101 + 4 * 399),
            no_failure);
}

// The figure depends on the machine, so only wide limits are checked: at least 64 MiB and less
// than 2^50 bytes.
TEST(SceneMemory, DefaultBudgetIsAFairShareOfTheMachine) {
  const std::size_t budget = default_scene_memory_budget();
  EXPECT_GE(budget, std::size_t{64} << 20);
  EXPECT_LT(budget, std::size_t{1} << 50);
}

TEST(SceneFile, LargeGridKeepsItsInvariants) {
  // A mesh written in the usual order, then the same with every face before the vertices.
  const int side = 60;
  std::string vertices, faces;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      vertices += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
      if (x > 0 && y > 0) {
        // The index, counted from 1, of the vertex at (x, y). The face runs from it to its left
        // neighbour, then to the two vertices in the row before, so a square needs x and y of at
        // least 1; at (1, 1) p is 62 and the lowest index is 62 - 61 = 1.
        const int p = y * side + x + 1;
        faces += "f " + std::to_string(p) + " " + std::to_string(p - 1) + " " +
                 std::to_string(p - side - 1) + " " + std::to_string(p - side) + "\n";
      }
    }
  }
  // Both orders must give the same result, although in the second one every index is a forward
  // reference.
  for (const std::string& text : {vertices + faces, faces + vertices}) {
    const parsed p = parse(text);
    EXPECT_EQ(p.scene.vertices.size(), std::size_t(side * side));
    EXPECT_EQ(p.scene.faces.size(), std::size_t((side - 1) * (side - 1)));
    EXPECT_EQ(p.scene.number_of_edges, sum_of_face_lengths(p.scene.faces));
    // 59 * 59 = 3481 squares of 4 edges each, 13924 in all.
    EXPECT_EQ(p.scene.number_of_edges, 4u * (side - 1) * (side - 1));
    // The last square has p = 3600; counted from 0, its corners are 3599, 3598, 3538 and 3539.
    EXPECT_EQ(face_vectors(p.scene.faces).back(),
              (std::vector<std::uint32_t>{side * side - 1, side * side - 2, side * side - side - 2,
                                          side * side - side - 1}));
  }
}

// The example scenes of the project, read from their files as the viewer reads them.
TEST(SceneExamples, ExampleFilesLoad) {
  // The paths are relative, so the test has to run in a folder that has the examples folder beside
  // it.
  const struct {
    const char* path;
    bool has_patches;
  } cases[] = {{"../examples/patches_05.txt", true},
               {"../examples/cube.txt", false},
               {"../examples/mixed.txt", true},
               {"../examples/ring.obj", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    resolution_fields fields;
    const parsed p = parse(read_text_file(c.path), fields);
    ASSERT_GT(p.scene.vertices.size(), 0u);
    EXPECT_EQ(p.scene.number_of_edges, sum_of_face_lengths(p.scene.faces));
    // A patch cannot complete without an n record in its file, so the resolution is set after a
    // file with patches; the plain meshes must leave it unset.
    EXPECT_EQ(fields.resolution.has_value(), c.has_patches);
    // The example cameras look at about -1.5..1.5 around the origin.
    std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (const hpoint& v : p.scene.vertices.columns) {
      const double xyz[] = {v.x, v.y, v.z};
      for (int k = 0; k < 3; ++k) {
        // low starts far above and high far below the expected coordinates, so the first vertex
        // replaces both.
        low[k] = std::min(low[k], xyz[k]);
        high[k] = std::max(high[k], xyz[k]);
      }
    }
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("axis " + std::to_string(k));
      EXPECT_GE(low[k], -1.5);
      EXPECT_LE(high[k], 1.5);
      // The middle of each axis may be off the origin by at most 0.25, which catches a scene that
      // stays within the limits but sits to one side.
      EXPECT_NEAR((low[k] + high[k]) / 2, 0, 0.25);
    }
  }
}

}  // namespace

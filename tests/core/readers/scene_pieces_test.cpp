// A scene file is read in pieces of whole lines: whatever the line ends and line lengths, a file
// loads to the same scene and fails with the same report as its whole text does.
#include <gtest/gtest.h>

#include <string>

#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "world_fixture.h"

namespace {

// Both ways of loading get the same budget, and it is far above the few megabytes of text used
// here, so memory does not decide any case.
constexpr std::size_t roomy_budget = std::size_t{1} << 30;

// About `bytes` of text: a ring of vertices and faces among comment lines, with `eol` line ends.
std::string mesh_text(std::size_t bytes, const std::string& eol) {
  std::string text = "# a ring" + eol;
  // The length is checked before each round, so the text ends with a whole line and may be
  // somewhat longer than `bytes`.
  for (int k = 0; text.size() < bytes; ++k) {
    text += "v " + std::to_string(k % 97) + " " + std::to_string(k % 13) + " 0.25" + eol;
    // After round k there are k + 1 vertices. The face names the last three of them, the middle
    // one counted back from the end as OBJ allows: at k = 2 the fields mean 1, 2 and 3. Before k =
    // 2 the first index would be 0 or less.
    if (k >= 2) text += "f " + std::to_string(k - 1) + "/1/1 -2//3 " + std::to_string(k + 1) + eol;
    // The comment lines grow to as many as 299 x characters and start again, so line lengths vary
    // throughout the text.
    if (k % 7 == 0) text += "vn 0 0 1" + eol + "# " + std::string(k % 300, 'x') + eol;
  }
  return text;
}

struct outcome {
  std::string failure;  // empty when it loaded
  std::string printed;
  scene_data scene;
};

// Runs one load and keeps its failure as text instead of letting it through, so that two loads can
// be compared whether they succeed or fail. After a failure the scene is still the empty one that
// `o` started with.
template <class Load> outcome run(Load load) {
  outcome o;
  testing::internal::CaptureStdout();
  try {
    o.scene = load();
  } catch (const failure& f) {
    o.failure = f.what();
  }
  // Read after the try block, so lines printed before a failure are kept and compared too.
  o.printed = testing::internal::GetCapturedStdout();
  return o;
}

// Loads the same file twice, once as a single text and once through load_scene_file, and expects
// no difference in report, printed lines or scene.
void expect_same_as_whole_text(const std::string& text) {
  temp_folder folder;
  const std::string path = folder.write("scene.obj", text);
  // Each load has its own fields; with shared ones, an increment raised by the first load would
  // change the second.
  resolution_fields whole_fields, piece_fields;
  const outcome whole =
      run([&] { return parse_scene(read_text_file(path), path, whole_fields, roomy_budget); });
  const outcome pieces = run([&] { return load_scene_file(path, piece_fields, roomy_budget); });
  EXPECT_EQ(pieces.failure, whole.failure);
  EXPECT_EQ(pieces.printed, whole.printed);
  EXPECT_EQ(pieces.scene.vertices.columns, whole.scene.vertices.columns);
  EXPECT_EQ(pieces.scene.faces.index, whole.scene.faces.index);
  EXPECT_TRUE(pieces.scene.faces == whole.scene.faces);
  EXPECT_EQ(pieces.scene.number_of_edges, whole.scene.number_of_edges);
  EXPECT_EQ(piece_fields.resolution, whole_fields.resolution);
}

TEST(ScenePieces, LargeFilesLoadAsTheirWholeText) {
  const std::size_t three_mb = 3u << 20;
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"\\n line ends", mesh_text(three_mb, "\n")},
      {"\\r\\n line ends", mesh_text(three_mb, "\r\n")},
      {"\\r line ends only: one piece", mesh_text(three_mb, "\r")},
      {"no line end after the last line", mesh_text(three_mb, "\n") + "f 1 2 3"},
      {"a 5 MB line in the middle", mesh_text(1u << 20, "\n") + "# " + std::string(5u << 20, 'y') +
                                        "\n" + mesh_text(1u << 20, "\n")},
      {"a patch and its n record far apart", "n 2\n" + mesh_text(three_mb, "\n") +
                                                 [] {
                                                   std::string patch;
                                                   for (int n = 0; n < 16; ++n)
                                                     patch += "b " + std::to_string(n % 4) + " " +
                                                              std::to_string(n / 4) + " 0\n";
                                                   return patch;
                                                 }()},
      {"OBJ records joined by '\\' across every piece",
       [] {
         std::string text;
         // A v record is spread over three lines by '\' at line ends, once with a space and \r\n
         // behind it. Faces start at k = 2, when there are three vertices for -3 to reach back to.
         for (int k = 0; text.size() < (3u << 20); ++k)
           text += "v " + std::to_string(k % 89) + " \\\n 2 \\ \r\n3 # " +
                   std::string(k % 50, '#') + " \\\n" + (k > 1 ? "f -1 \\\n-2 -3\n" : "");
         return text + "f 1 \\";  // a '\\' on the last line joins nothing
       }()},
      {"a small file", "v 0 0 0\nv 1 0 0\nf 1 -1\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same_as_whole_text(c.text);
  }
}

// The ring is 3 MB long, so a record appended to it is far from the start, and its line number has
// to be carried across the pieces before it.
TEST(ScenePieces, FailuresAfterTheFirstPieceNameTheSameLine) {
  const std::string ring = mesh_text(3u << 20, "\n");
  const struct {
    const char* name;
    std::string text;
    std::string said;  // a part of the report
  } cases[] = {
      {"a short v record near the end", ring + "v 1 2\n", "'v' needs 3 numbers"},
      {"a bad face field near the end", ring + "f 1/x\n", "'1/x'"},
      {"a forward index that never comes", "f 1\nf 99999999\n" + ring,
       ":2: 'f' index '99999999' names no vertex"},
      {"an index that names no vertex, late", ring + "n 1\nf 99999999\n", "names no vertex"},
      {"a NUL byte at the end: before any line is read", "n 3\n" + ring + std::string(1, '\0'),
       "s.obj' is not a text file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This alone would pass if both loads were wrong in the same way, so the file is loaded once
    // more below to check what the report says.
    expect_same_as_whole_text(c.text);
    temp_folder folder;
    resolution_fields fields;
    const outcome o =
        run([&] { return load_scene_file(folder.write("s.obj", c.text), fields, roomy_budget); });
    // A load that succeeds leaves the failure empty, so the search finds nothing and this check
    // fails as it should.
    EXPECT_NE(o.failure.find(c.said), std::string::npos) << o.failure;
  }
}

}  // namespace

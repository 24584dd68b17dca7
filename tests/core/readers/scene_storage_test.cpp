// A scene file's arrays are sized from the text before it is read, patches included, so that
// a load allocates each array once and holds no room beyond what the scene fills.
#include <gtest/gtest.h>

#include <string>

#include "graphic_05/readers/scene_file.h"

namespace {

// Sixteen b records, one complete patch, so each use in a text adds exactly one patch.
std::string patch() {
  std::string text;
  for (int n = 0; n < 16; ++n)
    text += "b " + std::to_string(n % 4) + " " + std::to_string(n / 4) + " " +
            std::to_string(n % 3) + "\n";
  return text;
}

// Replaces each \n by `end` and goes on behind the inserted text. The step of end.size() matters
// when `end` holds a \n itself: with "\r\n" a search from the same place would find the new \n
// again and never finish.
std::string with_line_end(std::string text, const std::string& end) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += end.size())
    text.replace(at, 1, end);
  return text;
}

struct storage_case {
  const char* name;
  std::string text;
  long long increment;  // the world's resolution_increment before the load
};

// The sizes must be worked out by the same rules as the load itself, the increment included: n 2
// with an increment of 3 means resolution 5 and 36 vertices, not 9. With an increment of -2, n 0
// and then n -4 are both lifted to resolution 1, so the two patches take 4 vertices each.
TEST(SceneStorage, ArraysAreSizedOnceForMeshesAndPatches) {
  const storage_case cases[] = {
      {"mesh", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3 1\n", 0},
      {"patches at two resolutions", "n 3\n" + patch() + patch() + patch() + "n 5\n" + patch(), 0},
      {"face kinds change between patches", "n 4\ne 4\n" + patch() + "e 3\n" + patch(), 0},
      {"increment raises the resolution", "n 2\n" + patch(), 3},
      {"increment lifts a low resolution to 1", "n 0\n" + patch() + "n -4\n" + patch(), -2},
      {"windows line ends", "n 2\r\n" + patch() + "e 4\r\n" + patch(), 0},
      {"bare carriage returns", with_line_end("n 2\n" + patch() + "v 9 9 9\nf 1\n", "\r"), 0},
      {"records after blanks and tabs",
       " v 0 0 0\n\tv 1 0 0\n  v 0 1 0\n \tf 1 2 3\n\tn 2\n" + patch(), 0},
      {"a face kind beyond 64 bits makes triangles", "n 2\ne 18446744073709551620\n" + patch(), 0},
      {"a resolution below the int range", "n -3000000000\n" + patch(), 0},
      {"patches then a mesh", "n 2\n" + patch() + "v 9 9 9\nf 1\n", 0},
      {"an incomplete patch adds nothing", "n 2\n" + patch() + "b 1 1 1\nb 2 2 2\n", 0},
  };
  for (const storage_case& c : cases) {
    SCOPED_TRACE(c.name);
    resolution_fields fields{c.increment, std::nullopt};
    testing::internal::CaptureStdout();  // "Resolution =" lines
    const scene_data scene = parse_scene(c.text, "scene.txt", fields, std::size_t{1} << 30);
    testing::internal::GetCapturedStdout();
    // An empty scene would pass the checks below with nothing tested, as capacity and size could
    // both be 0.
    ASSERT_GT(scene.vertices.size(), 0u);
    // Equal capacity and size mean that no room is left over; an array that grew while the text
    // was read would usually have some to spare.
    EXPECT_EQ(scene.vertices.columns.capacity(), scene.vertices.size());
    EXPECT_EQ(scene.faces.stored_offsets().capacity(), scene.faces.stored_offsets().size());
    EXPECT_EQ(scene.faces.index.capacity(), scene.faces.index.size());
  }
}

}  // namespace

// The projection's kind is read from its word once; the word itself is kept as given.
#include <gtest/gtest.h>

#include <string>

#include "graphic_05/geometry/projection.h"
#include "graphic_05/readers/camera_file.h"

namespace {

TEST(Projection, KindFollowsTheWordWhereverItIsSet) {
  const struct {
    std::string word;
    projection kind;
  } cases[] = {{"perspective", projection::perspective},
               {"parallel", projection::parallel},
               {"orthographic", projection::parallel},  // any other word: parallel
               {"Perspective", projection::parallel},   // the file reader lowers the case, not this
               {"", projection::parallel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const projection_word made(c.word);
    EXPECT_EQ(made.word(), c.word);
    EXPECT_EQ(made.kind(), c.kind);
    projection_word assigned = c.kind == projection::perspective ? "parallel" : "perspective";
    assigned = c.word;  // a camera edit or an undo sets the word over an older one
    EXPECT_EQ(assigned.kind(), c.kind);
    EXPECT_EQ(assigned, made);
  }
  EXPECT_EQ(projection_word().word(), "parallel");
}

TEST(Projection, CameraFileReadsTheKindAndWritesTheWordBack) {
  const std::string text = "c\ni A\nt PERSPECTIVE\nc\ni B\nt Orthographic\nc\ni C\n";
  const std::vector<camera_values> cameras = parse_cameras(text, "cameras.txt");
  ASSERT_EQ(cameras.size(), 3u);
  EXPECT_EQ(cameras[0].projection_type.kind(), projection::perspective);
  EXPECT_EQ(cameras[1].projection_type.kind(), projection::parallel);
  EXPECT_EQ(cameras[2].projection_type.kind(), projection::parallel);
  const std::string saved = format_cameras(cameras);
  for (const char* line : {"\nt perspective\n", "\nt orthographic\n", "\nt parallel\n"})
    EXPECT_NE(saved.find(line), std::string::npos) << line;
}

}  // namespace

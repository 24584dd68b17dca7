// The one saver: every hostile target of save_targets.h through Save Cameras' core, and the
// saver's own promises: a failing writer leaves nothing, failure texts stay printable.
#include "graphic_05/support/safe_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "save_targets.h"
#include "world_fixture.h"

namespace {

using save_targets::result;

result outcome_of(const std::function<void()>& save) {
  try {
    save();
    return {true, ""};
  } catch (const failure& f) {
    return {false, f.what()};
  }
}

TEST(SafeSave, SaveCamerasOnEveryHostileTarget) {
  world_on_canvas w;
  std::vector<camera_values> values;
  for (const auto& camera : w.world.cameras) values.push_back(camera->values());
  const std::string expected = format_cameras(values);
  save_targets::check_every_case(
      "txt",
      [&](const std::string& target) {
        return outcome_of([&] { write_cameras_file(target, values_of(w.world.cameras)); });
      },
      [&](const std::string& contents) { return contents == expected; });
}

// A writer that fails half-way, by its own exception or by a failed write, leaves the old file
// and no temporary; its own exception is the one that goes on.
TEST(SafeSave, AWriterThatFailsLeavesTheOldFile) {
  temp_folder folder;
  const std::string path = folder.write("kept.txt", "old contents");
  struct own_error {};
  EXPECT_THROW(save_file(path,
                         [](save_stream& out) {
                           out.write("new, but never finished");
                           throw own_error{};
                         }),
               own_error);
  EXPECT_EQ(read_text_file(path), "old contents");
  const auto entries = std::filesystem::directory_iterator(folder.path(""));
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);

  // a stream larger than its buffer arrives whole
  std::string large(300000, 'x');
  for (std::size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>('a' + i % 26);
  save_file(path, [&](save_stream& out) {
    for (std::size_t i = 0; i < large.size(); i += 1000) out.write(large.substr(i, 1000));
  });
  EXPECT_EQ(read_text_file(path), large);
}

// The temporary has the old file's permissions from its creation on, so a private file's new
// contents are never readable by others while they are written.
TEST(SafeSave, ThePrivateFilesTemporaryIsPrivateFromTheStart) {
  temp_folder folder;
  const std::string path = folder.write("private.txt", "old secret");
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::vector<mode_t> temporaries;
  save_file(path, [&](save_stream& out) {
    for (const auto& item : std::filesystem::directory_iterator(folder.path(""))) {
      struct stat status {};
      if (item.path().filename().string().starts_with(".save-") &&
          ::stat(item.path().c_str(), &status) == 0)
        temporaries.push_back(status.st_mode & 0777);
    }
    out.write("new secret");
  });
  EXPECT_EQ(temporaries, std::vector<mode_t>{0600});
  EXPECT_EQ(read_text_file(path), "new secret");
}

TEST(SafeSave, SameExistingFileSeesThroughLinksAndNames) {
  temp_folder folder;
  const std::string scene = folder.write("scene.txt", "v 0 0 0\n");
  const std::string other = folder.write("other.txt", "v 0 0 0\n");
  std::filesystem::create_symlink(scene, folder.path("link.svg"));
  std::filesystem::create_hard_link(scene, folder.path("hard.svg"));
  EXPECT_TRUE(same_existing_file(scene, scene));
  EXPECT_TRUE(same_existing_file(folder.path("link.svg"), scene));
  EXPECT_TRUE(same_existing_file(folder.path("hard.svg"), scene));
  EXPECT_TRUE(same_existing_file(folder.path("./scene.txt"), scene));
  EXPECT_FALSE(same_existing_file(other, scene));
  EXPECT_FALSE(same_existing_file(folder.path("missing.svg"), scene));
  EXPECT_FALSE(same_existing_file(folder.path("missing.svg"), folder.path("missing.svg")));
}

TEST(FailureText, UnprintableBytesAreEscapedAndNothingIsCutShort) {
  const struct {
    std::string given, shown;
  } cases[] = {
      {std::string("a NUL\0here", 10), "a NUL\\x00here"},
      {"tab\tand line\nbreak", "tab\\x09and line\\x0abreak"},
      {"escape \x1b[31mred", "escape \\x1b[31mred"},
      {"delete \x7f", "delete \\x7f"},
      {"C1 control \xc2\x9b", "C1 control \\xc2\\x9b"},
      {"Latin-1 caf\xe9", "Latin-1 caf\\xe9"},
      {"cut short \xe2\x82", "cut short \\xe2\\x82"},
      {"UTF-8 caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 as it is",
       "UTF-8 caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 as it is"},
      {"a backslash \\x41 stays", "a backslash \\x41 stays"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(printable(c.given), c.shown);
    EXPECT_EQ(std::string(failure(c.given).what()), c.shown);
  }
}

}  // namespace

/*
 * Checks that cameras written as text come back unchanged, first in memory and then through files.
 * The early tests pass camera_values through format_cameras and parse_cameras and compare doubles
 * by their bits, or compare the text with a literal. The later ones take values_of a world's
 * cameras, write them with write_cameras_file and read the file back as text. One of them starts a
 * second world from that text and expects the same lines on its canvas. The last two also count
 * folder entries, so a leftover temporary would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"
#include "world_fixture.h"

namespace {

// Compares representations because == calls -0.0 and 0.0 equal, so a lost sign would pass
// unnoticed.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CameraSave, ValuesReadBackBitForBit) {
  camera_values tricky;
  tricky.camera_name = "front view one";
  tricky.projection_type = "perspective";
  // The sum 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that rounds to fewer than 17
  // significant digits gives 0.3 and fails here.
  tricky.vrp = {0.1 + 0.2, -0.0, 1e-05};
  tricky.vpn = {1e+16, -1.5e-07, std::numeric_limits<double>::denorm_min()};
  tricky.vup = {std::numeric_limits<double>::max(), -2.0, 100000.0};
  tricky.prp = {0.30000000000000004, 1.0 / 3.0, -7.25};
  tricky.w = {-0.1, 0.7, -1e-300, 2.5, 1.0 / 7.0, 3};
  tricky.s = {0.05, 0.1, 0.45, 0.9999999999999999};
  camera_values unnamed;  // every default, with the empty name
  camera_values other;
  other.camera_name = "x";
  other.projection_type = "orthographic";
  // Infinity has no digits, so the writer's spelling of it must be one that parse_cameras accepts.
  other.vrp = {std::numeric_limits<double>::infinity(), 0, 0};
  const std::vector<camera_values> cameras = {tricky, unnamed, other};

  const std::string text = format_cameras(cameras);
  const std::vector<camera_values> back = parse_cameras(text, "saved.txt");
  ASSERT_EQ(back.size(), cameras.size());
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    SCOPED_TRACE(i);
    const camera_values &a = cameras[i], &b = back[i];
    EXPECT_EQ(b.camera_name, a.camera_name);
    EXPECT_EQ(b.projection_type, a.projection_type);
    // Flattens the 22 numbers so that one loop covers them; va and vb must list them in the same
    // order. In a failure message, values 0 to 11 are the four vectors, 12 to 17 are w and 18 to
    // 21 are s.
    const double va[] = {a.vrp.x, a.vrp.y, a.vrp.z, a.vpn.x, a.vpn.y, a.vpn.z, a.vup.x, a.vup.y,
                         a.vup.z, a.prp.x, a.prp.y, a.prp.z, a.w[0],  a.w[1],  a.w[2],  a.w[3],
                         a.w[4],  a.w[5],  a.s[0],  a.s[1],  a.s[2],  a.s[3]};
    const double vb[] = {b.vrp.x, b.vrp.y, b.vrp.z, b.vpn.x, b.vpn.y, b.vpn.z, b.vup.x, b.vup.y,
                         b.vup.z, b.prp.x, b.prp.y, b.prp.z, b.w[0],  b.w[1],  b.w[2],  b.w[3],
                         b.w[4],  b.w[5],  b.s[0],  b.s[1],  b.s[2],  b.s[3]};
    for (std::size_t k = 0; k < std::size(va); ++k)
      EXPECT_TRUE(same_bits(va[k], vb[k]))
          << "value " << k << ": " << va[k] << " read as " << vb[k];
  }
  // Writing the parsed cameras again must give the same text, so repeated saving and loading
  // cannot drift.
  EXPECT_EQ(format_cameras(back), text);
}

TEST(CameraSave, OneRecordPerCameraInOrderWithEveryValue) {
  camera_values a;
  a.camera_name = "A";
  a.vrp = {1, 2.5, -3};
  camera_values b;
  b.camera_name = "B";
  b.projection_type = "perspective";
  // Only the name and vrp of a are set, and only the name and projection of b, so the other lines
  // pin the defaults. Whole numbers keep a decimal point: 1 is written as 1.0.
  EXPECT_EQ(format_cameras({a, b}),
            "c\ni A\nt parallel\nr 1.0 2.5 -3.0\nn 0.0 0.0 1.0\nu 0.0 1.0 0.0\np 0.0 0.0 1.0\n"
            "w -1.0 1.0 -1.0 1.0 -1.0 1.0\ns 0.1 0.1 0.4 0.4\n"
            "c\ni B\nt perspective\nr 0.0 0.0 0.0\nn 0.0 0.0 1.0\nu 0.0 1.0 0.0\np 0.0 0.0 1.0\n"
            "w -1.0 1.0 -1.0 1.0 -1.0 1.0\ns 0.1 0.1 0.4 0.4\n");
}

// Cameras moved by a drag, a flight and a pull of the PRP, saved and started again, draw the
// same lines; saving the restarted cameras gives the same bytes.
TEST(CameraSave, RestartFromSavedCamerasDrawsTheSamePicture) {
  const char* cameras =
      "c\ni A\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n"
      "c\ni B\nt perspective\nr 0.5 0 0\nn 1 0.5 1\nu 0 1 0\np 0.3 -0.2 5\ns 0.5 0.5 1 1\n";
  const char* scene = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.3 0.4 1\nf 1 2 3\nf 1 2 4\nf 2 3 4\n";
  world_on_canvas before(cameras);
  // Both worlds take pictures before loading the scene, so the source of their cameras is what
  // differs between them.
  before.world.take_pictures();
  before.world.load_file(before.scene("scene.txt", scene));
  before.canvas.press(mouse_button::left, 100, 100);
  before.canvas.drag(113, 91);
  before.canvas.release(mouse_button::left, 113, 91);
  before.canvas.press(mouse_button::right, 100, 100);
  before.canvas.drag(100, 83);
  before.canvas.release(mouse_button::right, 100, 83);
  before.world.fly(1, 0.1, 0.2, 0.3, 0.7, -0.1, 0.9, 3);
  const std::string saved = before.folder.path("saved.txt");
  write_cameras_file(saved, values_of(before.world.cameras));

  world_on_canvas after(read_text_file(saved));
  after.world.take_pictures();
  after.world.load_file(after.scene("scene.txt", scene));
  // Two empty pictures would compare equal and prove nothing, so lines must exist first.
  ASSERT_FALSE(lines_of(before.canvas).empty());
  EXPECT_EQ(lines_of(after.canvas), lines_of(before.canvas));
  const std::string again = after.folder.path("again.txt");
  write_cameras_file(again, values_of(after.world.cameras));
  EXPECT_EQ(read_text_file(again), read_text_file(saved));
}

TEST(CameraSave, FailedWriteLeavesTheOldFileWhole) {
  temp_folder folder;
  world_on_canvas w;
  const std::string path = folder.write("cameras.txt", "old contents\n");
  // a folder at the name older versions used for their temporary is someone else's: the save
  // neither trips over it nor touches it
  std::filesystem::create_directory(folder.path(".cameras.txt.saving"));
  write_cameras_file(path, values_of(w.world.cameras));
  // Exact equality shows that nothing of the old contents remains, and it holds only while the
  // default world has exactly two cameras.
  EXPECT_EQ(read_text_file(path),
            format_cameras({w.world.cameras[0]->values(), w.world.cameras[1]->values()}));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path(".cameras.txt.saving")));  // not ours

  // The first target's parent folders do not exist; the second is the temporary folder itself,
  // which already has entries.
  const std::pair<const char*, std::string> unwritable[] = {
      {"missing folder", folder.path("no/such/folder/cameras.txt")},
      {"a folder in the way", folder.path("")},
  };
  for (const auto& [name, target] : unwritable) {
    SCOPED_TRACE(name);
    EXPECT_THROW(write_cameras_file(target, values_of(w.world.cameras)), failure);
  }
  // This folder is empty, so a plain remove could delete it where a folder with entries would
  // resist; it must still be there after the failure.
  std::filesystem::create_directory(folder.path("taken"));
  EXPECT_THROW(write_cameras_file(folder.path("taken"), values_of(w.world.cameras)), failure);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path("taken")));
  std::size_t entries = 0;
  // The iterator skips only the dot and dot-dot entries, so a leftover temporary with a hidden
  // name is counted too.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path(""))) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // cameras.txt, the planted folder and taken: no temporary left
}

// Here the target does not exist before the save. The final count of one also relies on the world
// putting no file of its own in its folder.
TEST(CameraSave, SavingReplacesTheFileAndLeavesNoTemporary) {
  world_on_canvas w;
  const std::string path = w.folder.path("cameras_05.txt");
  write_cameras_file(path, values_of(w.world.cameras));
  EXPECT_EQ(read_text_file(path),
            format_cameras({w.world.cameras[0]->values(), w.world.cameras[1]->values()}));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(w.folder.path(""))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace

// Every input opens by one rule: whatever reads it (scene text, OBJ, PLY, STL, the mesh
// library, the camera file), a folder, a device, a socket and a FIFO that nothing writes to are
// refused at once with the same report; and reading a pipe ends at its time limit, however its
// writer behaves.
#include "graphic_05/support/input_file.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failure_message.h"
#include "fifo_writer.h"
#include "isolated_run.h"
#include "world_fixture.h"

namespace {

using isolated::outcome;
using isolated::run_isolated;
using test_support::failure_message;

// A special file at `path` of the kind named, and the report every reader gives for it.
struct special_kind {
  const char* name;
  std::function<bool(const std::string& path)> make;
  const char* report;
};

bool make_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  return s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

const std::vector<special_kind> special_kinds{
    {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); },
     "' is a folder, not a file"},
    {"a device", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
     "' is a device, not a file"},
    {"a socket", make_socket, "' is not a file"},
    {"a FIFO without a writer", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
     "' is a pipe that nothing writes to"},
};

// A load that waited would end at the alarm, failing the case through the child's death.
constexpr unsigned never_reached_seconds = 30;

TEST(InputFile, EveryReaderRefusesSpecialFilesAtOnceByOneRule) {
  for (const special_kind& kind : special_kinds) {
    SCOPED_TRACE(kind.name);
    for (const char* name : {"scene.txt", "model.obj", "no_extension", "model.ply", "model.STL",
                             "model.off", "model.gltf", "cameras_05.txt"}) {
      SCOPED_TRACE(name);
      const bool cameras = std::string(name) == "cameras_05.txt";
      const auto seen = run_isolated([&] {
        ::alarm(never_reached_seconds);
        world_on_canvas w;
        w.world.load_file(w.scene("previous.txt", one_triangle));
        const std::string path = w.folder.path(std::string("special_") + name);
        outcome o;
        if (!kind.make(path)) return outcome{false, "the special file was not made"};
        o.message = failure_message([&] {
          if (cameras) {
            w.world.camera_file_path = path;
            w.world.load_cameras_file();
          } else {
            w.world.load_file(path);
          }
        });
        o.threw = o.message == "'" + path + kind.report;
        o.vertices = w.world.number_of_vertices;
        o.cameras = w.world.cameras.size();
        return o;
      });
      if (!seen) continue;
      EXPECT_TRUE(seen->threw) << seen->message;
      EXPECT_EQ(seen->vertices, 3u);  // the scene that was there stays
      EXPECT_EQ(seen->cameras, 2u);
    }
  }
}

// Reads the pipe to its end, discarding what it holds.
void read_through(input_file& file) {
  char buffer[65536];
  while (file.read_some(buffer, sizeof buffer) > 0) {}
}

// Under a second the limit is shorter than a silent writer's patience, so it is what ends
// every read that does not end of itself; a limit of 0 ends the read before its first byte.
TEST(InputFile, ReadingAPipeEndsAtItsTimeLimit) {
  const struct {
    const char* name;
    fifo_writer::kind writer;
    std::chrono::milliseconds limit;
    std::string report;  // empty: read to its end
  } cases[] = {
      {"an endless writer", fifo_writer::kind::endless, std::chrono::milliseconds(50),
       "' is a pipe still being read after 0.05 s"},
      {"an endless writer, no time at all", fifo_writer::kind::endless,
       std::chrono::milliseconds(0), "' is a pipe still being read after 0 s"},
      {"a writer that sends its text and closes", fifo_writer::kind::text_then_close,
       default_read_time_limit, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto seen = run_isolated([&] {
      ::alarm(never_reached_seconds);
      temp_folder folder;
      const std::string path = folder.path("pipe.ply");
      const fifo_writer writer(path, std::string(300000, 'x'), c.writer);
      outcome o;
      o.message = failure_message([&] {
        input_file file(path, c.limit);
        read_through(file);
      });
      o.threw = writer.made() &&
                o.message == (c.report.empty() ? test_support::no_failure : "'" + path + c.report);
      return o;
    });
    if (seen) {
      EXPECT_TRUE(seen->threw) << seen->message;
    }
  }
}

}  // namespace

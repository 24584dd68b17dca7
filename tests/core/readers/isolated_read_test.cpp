// Reads in a child process started by exec of a reader program, here a stand-in that behaves
// as its file name says: the scene comes back whole and checked, the child's output and
// failures stay its own, and a child that runs too long, is stopped or outlives the viewer is
// killed.
#include "graphic_05/readers/isolated_read.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/mesh_library_file.h"
#include "graphic_05/support/failure.h"
#include "isolated_run.h"
#include "reader_processes.h"
#include "tests/programs/reader_stand_in/stand_in_scenes.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

constexpr std::size_t budget = std::size_t{256} << 20;

reader_process stand_in(std::chrono::milliseconds limit = default_read_time_limit) {
  return {READER_STAND_IN, limit, {}};
}

std::string failure_of(const std::string& path, const reader_process& process = stand_in(),
                       std::size_t memory_budget = budget) {
  return failure_message([&] { read_in_child_process(path, memory_budget, process); });
}

TEST(IsolatedRead, TheChildsSceneComesBackWholeAndItsPrintingStaysItsOwn) {
  // faces of every length, and triangles alone, whose offsets stay implicit on the way
  for (const auto& [name, sent] : {std::pair{"whole.x", stand_in::large_scene()},
                                   std::pair{"triangles.x", stand_in::triangle_scene()}}) {
    SCOPED_TRACE(name);
    const scene_data got = read_in_child_process(name, budget, stand_in());
    EXPECT_EQ(got.vertices.columns, sent.vertices.columns);
    EXPECT_EQ(got.faces.index, sent.faces.index);
    EXPECT_TRUE(got.faces == sent.faces);
    EXPECT_EQ(got.faces.stored_offsets(), sent.faces.stored_offsets());
    EXPECT_EQ(got.faces.implicit_offsets(), std::string(name) == "triangles.x");
    EXPECT_EQ(got.number_of_edges, sent.number_of_edges);
  }

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_in_child_process("prints.x", budget, stand_in()).faces.index.size(), 6u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(IsolatedRead, FailuresCrashesAndRunawayMemoryFailTheReadOnly) {
  EXPECT_EQ(failure_of("fails.x"), "cannot read 'fails.x': bad");
  EXPECT_EQ(failure_of("crashes.x"),
            "cannot read 'crashes.x': the reader stopped on it with signal 6 (Aborted)");
  EXPECT_EQ(failure_of("exits.x"),
            "cannot read 'exits.x': the reader stopped on it with exit status 0");
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(failure_of("grows.x"), "cannot read 'grows.x': out of memory");
#endif
  // a launcher that ignores SIGCHLD would make every end of the child read as status 0
  const auto ignored = isolated::run_isolated([] {
    ::signal(SIGCHLD, SIG_IGN);
    return isolated::outcome{true, failure_of("crashes.x")};
  });
  if (ignored) {
    EXPECT_EQ(ignored->message,
              "cannot read 'crashes.x': the reader stopped on it with signal 6 (Aborted)");
  }
}

// A child whose memory a hostile file corrupted may send anything; the viewer uses none of it.
TEST(IsolatedRead, WhatTheChildSendsIsCheckedBeforeItIsUsed) {
  const std::string sent = "the reader sent ";
  const std::pair<const char*, std::string> cases[] = {
      {"broken_offsets_back", "face offsets that go back at face 1"},
      {"broken_first_offset", "a first face offset of 1, not 0"},
      {"broken_short_faces", "faces that end at corner 5 of 6"},
      {"broken_no_offsets", "a scene without its first face offset"},
      {"broken_index_beyond", "a face corner naming vertex 3 of 3"},
      {"broken_edges_differ", "a scene of 7 edges and 6 face corners, which must be as many"},
  };
  for (const auto& [name, report] : cases) {
    SCOPED_TRACE(name);
    const std::string path = std::string(name) + ".x";
    EXPECT_EQ(failure_of(path), "cannot read '" + path + "': " + sent + report);
  }
  // a triangle's arrays take 3 * 32 + 3 * 8 + 6 * 4 bytes
  EXPECT_EQ(failure_of("broken_.x", stand_in(), 143),
            "cannot read 'broken_.x': " + sent +
                "a scene larger than the 143 bytes of memory a load may use");
  EXPECT_EQ(read_in_child_process("broken_.x", 144, stand_in()).faces.size(), 2u);
}

// The child is gone once the read has ended: a read that left it running would leave it so.
TEST(IsolatedRead, AChildThatTakesTooLongOrIsStoppedIsKilled) {
  temp_folder folder;
  const std::string path = folder.path("sleeps.x");
  EXPECT_EQ(failure_of(path, stand_in(std::chrono::milliseconds(50))),
            "cannot read '" + path + "': the reader took longer than 0.05 s");
  EXPECT_TRUE(reader_processes::naming(path).empty());

  reader_process stopped = stand_in();
  int asked = 0;
  stopped.go_on = [&] { return ++asked < 3; };
  EXPECT_EQ(failure_message<read_stopped>([&] { read_in_child_process(path, budget, stopped); }),
            "reading '" + path + "' was stopped");
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(reader_processes::naming(path).empty());
}

// A viewer killed outright takes its reader with it.
TEST(IsolatedRead, TheChildEndsWithTheViewer) {
  temp_folder folder;
  const std::string path = folder.path("sleeps_with_the_viewer.x");
  const pid_t viewer = ::fork();
  if (viewer == 0) {
    try {
      read_in_child_process(path, budget, stand_in());
    } catch (...) {}
    ::_exit(0);
  }
  ASSERT_GT(viewer, 0);
  // the viewer's own command line is the test's: only the reader's names the path
  EXPECT_TRUE(
      reader_processes::wait_until([&] { return !reader_processes::naming(path).empty(); }));
  ::kill(viewer, SIGKILL);
  ::waitpid(viewer, nullptr, 0);
  EXPECT_TRUE(reader_processes::wait_until([&] { return reader_processes::naming(path).empty(); }));
}

// No reader program, no read: the library never reads in the viewer's own process.
TEST(IsolatedRead, WithoutItsProgramTheReadFails) {
  temp_folder folder;
  const std::string path =
      folder.write("square.off", "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n");
  EXPECT_EQ(read_mesh_library_file(path, budget).faces.size(), 1u);  // the real reader
  const std::string missing = folder.path("no_reader");
  EXPECT_EQ(
      failure_message([&] { read_mesh_library_file(path, budget, {missing}); }),
      "cannot read '" + path + "': cannot start '" + missing + "': No such file or directory");
}

}  // namespace

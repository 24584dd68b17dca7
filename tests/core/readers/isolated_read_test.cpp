#include "graphic_05/readers/isolated_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "tests/core/test_support.h"

namespace {

constexpr std::size_t budget = std::size_t{256} << 20;

std::string failure_of(const std::function<scene_data()>& read) {
  return test_support::failure_message([&] { read_in_child_process("x.dae", budget, read); });
}

// A scene large enough to need several pipe buffers comes back exactly.
TEST(IsolatedRead, TheChildsSceneComesBackWhole) {
  scene_data sent;
  for (std::uint32_t i = 0; i < 100000; ++i) {
    sent.vertices.columns.push_back({i * 0.5, -1.0 * i, 1e300 / (i + 1), 1});
    const std::uint32_t face[] = {i, i / 2, i / 3};
    sent.faces.add_face(face, i % 4);
  }
  sent.number_of_edges = 12345;
  const scene_data got = read_in_child_process("x.dae", budget, [&] { return sent; });
  EXPECT_EQ(got.vertices.columns, sent.vertices.columns);
  EXPECT_EQ(got.faces.index, sent.faces.index);
  EXPECT_EQ(got.faces.offset, sent.faces.offset);
  EXPECT_EQ(got.number_of_edges, 12345u);
}

TEST(IsolatedRead, WhatTheReaderPrintsIsNotShown) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  read_in_child_process("x.dae", budget, [] {
    std::printf("out\n");
    std::fprintf(stderr, "err\n");
    std::fflush(stdout);
    return scene_data{};
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(IsolatedRead, FailuresCrashesAndRunawayMemoryFailTheReadOnly) {
  EXPECT_EQ(failure_of([]() -> scene_data { throw failure("cannot read 'x.dae': bad"); }),
            "cannot read 'x.dae': bad");
  EXPECT_EQ(failure_of([]() -> scene_data { std::abort(); }),
            "cannot read 'x.dae': the reader stopped on it with signal 6 (Aborted)");
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(failure_of([] {
              std::vector<char> more_than_the_budget(2 * budget, 1);
              return scene_data{};
            }),
            "cannot read 'x.dae': out of memory");
#endif
}

}  // namespace

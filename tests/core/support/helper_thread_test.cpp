// Two jobs at once: both run, on two threads, and a failure on either side reaches the caller.
#include "graphic_05/support/helper_thread.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "failure_message.h"

namespace {

using test_support::failure_message;

TEST(HelperThread, RunsBothJobsOnTwoThreadsAgainAndAgain) {
  helper_thread helper("test helper");
  for (int round = 0; round < 100; ++round) {
    std::thread::id there, here;
    helper.run_beside([&] { there = std::this_thread::get_id(); },
                      [&] { here = std::this_thread::get_id(); });
    EXPECT_EQ(here, std::this_thread::get_id());
    EXPECT_NE(there, here);
    EXPECT_NE(there, std::thread::id());
  }
}

TEST(HelperThread, AFailureOnEitherSideIsThrownOnceBothAreDone) {
  helper_thread helper("test helper");
  bool there_ran = false;
  EXPECT_EQ(failure_message<std::runtime_error>([&] {
              helper.run_beside([&] { there_ran = true; },
                                [] { throw std::runtime_error("here"); });
            }),
            "here");
  EXPECT_TRUE(there_ran);
  bool here_ran = false;
  EXPECT_EQ(failure_message<std::runtime_error>([&] {
              helper.run_beside([] { throw std::runtime_error("there"); },
                                [&] { here_ran = true; });
            }),
            "there");
  EXPECT_TRUE(here_ran);
  // Both fail: the caller's own failure comes first.
  EXPECT_EQ(failure_message<std::runtime_error>([&] {
              helper.run_beside([] { throw std::runtime_error("there"); },
                                [] { throw std::runtime_error("here"); });
            }),
            "here");
  bool ran = false;  // and the helper still serves
  helper.run_beside([&] { ran = true; }, [] {});
  EXPECT_TRUE(ran);
}

}  // namespace

// `failure_message(call)`: the message of the failure a call throws, or "no failure" when it
// returns, so that EXPECT_EQ(failure_message(...), "...") shows both messages when they differ.
// Where only part of the message is fixed, EXPECT_PRED2(starts_with, failure_message(...), "...")
// (or `contains`) prints both sides on a mismatch as well.
#pragma once

#include <string>
#include <utility>

#include "graphic_05/support/failure.h"

namespace test_support {

inline const std::string no_failure = "no failure";

template <class Failure = failure, class Call> std::string failure_message(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const Failure& e) {
    return e.what();
  }
  return no_failure;
}

inline bool starts_with(const std::string& message, const std::string& start) {
  return message.starts_with(start);
}

inline bool contains(const std::string& message, const std::string& part) {
  return message.find(part) != std::string::npos;
}

}  // namespace test_support

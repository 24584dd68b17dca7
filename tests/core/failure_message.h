// `failure_message(call)`: the message of the failure a call throws, or "no failure" when it
// returns, so that EXPECT_EQ(failure_message(...), "...") shows both messages when they differ.
#pragma once

#include <string>
#include <utility>

#include "graphic_05/failure.h"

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

}  // namespace test_support

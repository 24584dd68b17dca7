// The dispatcher's last resort: an allocation failure that no command turned into a failure of
// its own is still reported in words, never by the name of its type.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "widgets_05/kit/dispatcher.h"

namespace {

TEST(Dispatcher, AFailedAllocationIsReportedInWords) {
  ::testing::internal::CaptureStderr();
  guarded([] { throw std::bad_alloc(); });
  guarded([] { throw std::bad_array_new_length(); });
  guarded([] { throw std::runtime_error("bad press"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: not enough memory for that\nError: not enough memory for that\n"
            "Error: bad press\n");
}

}  // namespace

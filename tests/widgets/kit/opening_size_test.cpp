// The size a main window opens at, for screens larger and smaller than what it asks for.
#include "widgets_05/kit/opening_size.h"

#include <gtest/gtest.h>

namespace {

TEST(OpeningSize, TheNaturalSizeUnlessTheScreenIsSmallerButNeverBelowTheMinimum) {
  const struct {
    const char* name;
    QSize natural, minimum, available, opens;
  } cases[] = {
      {"a large screen", {900, 815}, {700, 500}, {1280, 994}, {900, 815}},
      {"a laptop: too low", {900, 815}, {700, 500}, {1366, 738}, {900, 738}},
      {"too narrow and too low", {900, 815}, {700, 500}, {800, 600}, {800, 600}},
      {"smaller than the minimum", {900, 815}, {700, 500}, {640, 480}, {700, 500}},
      {"exactly the size", {900, 815}, {700, 500}, {900, 815}, {900, 815}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(opening_size(c.natural, c.minimum, c.available), c.opens);
  }
}

}  // namespace

/*
 * Checks the console's text in both directions. Values given to say are turned into text, joined
 * into one line, printed and then handed to the listener, if one is set; in the other direction,
 * text is read back into reals, whole numbers and comma-separated parts, and a failure is thrown
 * when it does not parse. The listener outlives the call that sets it, so the test that sets one
 * also takes it away again.
 */
#include "graphic_05/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"

namespace {

TEST(Console, RealsPrintShortestWithPointZeroForWholeValues) {
  // Zero keeps its sign, and 0.1 + 0.2 needs all 17 digits to read back as the same double. Plain
  // notation holds at 0.0001 and 123456789012345.0, while 1e-05 and 1e16 take an exponent and then
  // get no ".0".
  const std::pair<double, const char*> cases[] = {
      {2.0, "2.0"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "-0.0"},
      {100000.0, "100000.0"}, {1e-05, "1e-05"}, {0.0001, "0.0001"}, {1e16, "1e+16"},
      {1.5e-07, "1.5e-07"}, {123456789012345.0, "123456789012345.0"}, {-2.5, "-2.5"},
      {1.189207115002721, "1.189207115002721"}, {1e22, "1e+22"}, {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"}, {0.6000000000000001, "0.6000000000000001"}};
  for (auto [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(format_real(value), text);
  }
}

TEST(Console, PiecesJoinWithSingleBlanks) {
  testing::internal::CaptureStdout();
  // The joining blank is added even after a piece that ends in one, hence two blanks before the 3.
  say({"Resolution = ", 3});
  say({"Degree ", "100", " is selected!"});
  say({point{0.3, 0.4, 0.0}});
  say({"zmin is less than or equal to zero.  zmin=", -0.0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Resolution =  3\nDegree  100  is selected!\n[0.3, 0.4, 0.0]\n"
            "zmin is less than or equal to zero.  zmin= -0.0\n");
}

// The listener sees each line exactly as printed, after it is printed; standard output is the
// same with or without it, and setting a listener hands back the one it replaces.
TEST(Console, AListenerSeesEachLineAfterItIsPrinted) {
  std::vector<std::pair<console_stream, std::string>> heard;
  std::vector<std::string> printed_before;
  testing::internal::CaptureStdout();
  // Reading the capture also ends it, so the listener starts a new one; each entry holds just what
  // was printed since the previous call.
  const console_listener none = set_console_listener([&](console_stream s, const std::string& l) {
    heard.emplace_back(s, l);
    std::cout.flush();
    printed_before.push_back(testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
  });
  EXPECT_FALSE(none);
  say({"Degree ", "100", " is selected!"});
  // Reaches the listener but prints nothing, hence the empty second entry in printed_before.
  tell_console_listener(console_stream::note, "Loading 'a.txt'...");
  // The listener refers to this test's locals, so it must be unset before they go.
  const console_listener mine = set_console_listener(nullptr);
  say({"unheard"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unheard\n");
  EXPECT_TRUE(mine);
  const std::vector<std::pair<console_stream, std::string>> expected{
      {console_stream::out, "Degree  100  is selected!"},
      {console_stream::note, "Loading 'a.txt'..."}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(printed_before, (std::vector<std::string>{"Degree  100  is selected!\n", ""}));
}

TEST(Numbers, RealsReadWithSignExponentAndBlanks) {
  const std::pair<const char*, double> good[] = {
      {"1", 1}, {" -2.5 ", -2.5}, {"+3", 3}, {"1e3", 1000}, {"-1.5E-2", -0.015}, {".5", 0.5},
      {"5.", 5}, {"1e400", std::numeric_limits<double>::infinity()}, {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0}, {"Infinity", std::numeric_limits<double>::infinity()}, {"-inf", -std::numeric_limits<double>::infinity()}};
  for (auto [text, value] : good) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read_real(text), value);
  }
  // NaN is unequal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(read_real("NaN")));
  for (const char* bad : {"", " ", "1.5x", "0x1p3", "--1", "+-1", "1 2", "e5", "abc", "1,5", "+"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read_real(bad), failure);
  }
}

TEST(Numbers, WholeNumbersRefuseFractionsAndOverflow) {
  EXPECT_EQ(read_int(" 12 "), 12);
  EXPECT_EQ(read_int("-3"), -3);
  EXPECT_EQ(read_int("+7"), 7);
  EXPECT_EQ(read_whole("9223372036854775807"), 9223372036854775807LL);
  // 2147483648 is one more than a 32-bit int holds; "4.0" is refused although its value is whole.
  for (const char* bad : {"2.5", "4.0", "", "1e3", "99999999999999999999", "2147483648", "+-1", "x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read_int(bad), failure);
  }
}

TEST(Numbers, TripleTextStripsBracketsAndSplitsAtCommas) {
  EXPECT_EQ(split_triple_text("[1,2,3]"), (std::vector<std::string>{"1", "2", "3"}));
  // Blanks inside the brackets stay with their part, and the number of parts is not checked: "1,2"
  // gives two.
  EXPECT_EQ(split_triple_text("[[ 1 , 2,3]]"), (std::vector<std::string>{" 1 ", " 2", "3"}));
  EXPECT_EQ(split_triple_text("1,2"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(split_triple_text(""), (std::vector<std::string>{""}));
  EXPECT_EQ(real_arg(" 10 ").value(), 10);
  EXPECT_THROW(real_arg("ten").value(), failure);
}

}  // namespace

/*
 * These tests pin down the exact text the program prints and the exact values it reads from typed
 * numbers. The console half captures standard output around the calls and compares whole strings,
 * so each blank and line end counts. The number half runs tables of good and refused texts through
 * the readers, where refusal means a thrown failure. Step counts build on the whole-number reader:
 * its result is passed on to be clamped. The console listener is shared state that outlives a
 * call, so the test that sets one also takes it away again.
 */
#include "graphic_05/support/console.h"
#include "graphic_05/geometry/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"

namespace {

TEST(Console, RealsPrintShortestWithPointZeroForWholeValues) {
  const std::pair<double, const char*> cases[] = {{2.0, "2.0"},
                                                  {0.1, "0.1"},
                                                  {0.1 + 0.2, "0.30000000000000004"},
                                                  {-0.0, "-0.0"},
                                                  {100000.0, "100000.0"},
                                                  {1e-05, "1e-05"},
                                                  {0.0001, "0.0001"},
                                                  {1e16, "1e+16"},
                                                  {1.5e-07, "1.5e-07"},
                                                  {123456789012345.0, "123456789012345.0"},
                                                  {-2.5, "-2.5"},
                                                  {1.189207115002721, "1.189207115002721"},
                                                  {1e22, "1e+22"},
                                                  {5e-324, "5e-324"},
                                                  {std::numeric_limits<double>::infinity(), "inf"},
                                                  {0.6000000000000001, "0.6000000000000001"}};
  for (auto [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(format_real(value), text);
  }
}

// The joining blank is added even where a piece brings its own: "Resolution = " followed by 3
// gives two blanks. A whole number prints without ".0", whereas the reals inside a point keep it.
TEST(Console, PiecesJoinWithSingleBlanks) {
  testing::internal::CaptureStdout();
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
  const console_listener none = set_console_listener([&](console_stream s, const std::string& l) {
    // The listener closes the running capture to learn what was printed before it was called, then
    // opens a new one for what follows. The flush comes first so that text still held by std::cout
    // lands in the capture being closed.
    heard.emplace_back(s, l);
    std::cout.flush();
    printed_before.push_back(testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
  });
  EXPECT_FALSE(none);
  say({"Degree ", "100", " is selected!"});
  tell_console_listener(console_stream::note, "Loading 'a.txt'...");
  // The listener refers to locals of this test, so it must be removed before they go out of scope.
  const console_listener mine = set_console_listener(nullptr);
  say({"unheard"});
  // This closes the capture that the listener opened on its last call, so the earlier line is no
  // longer in it.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unheard\n");
  EXPECT_TRUE(mine);
  const std::vector<std::pair<console_stream, std::string>> expected{
      {console_stream::out, "Degree  100  is selected!"},
      {console_stream::note, "Loading 'a.txt'..."}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(printed_before, (std::vector<std::string>{"Degree  100  is selected!\n", ""}));
}

// Values out of a double's range are not refused: 1e400 reads as infinity and 1e-400 as 0. Blanks
// around a number are allowed, but not within it.
TEST(Numbers, RealsReadWithSignExponentAndBlanks) {
  const std::pair<const char*, double> good[] = {
      {"1", 1},
      {" -2.5 ", -2.5},
      {"+3", 3},
      {"1e3", 1000},
      {"-1.5E-2", -0.015},
      {".5", 0.5},
      {"5.", 5},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0},
      {"Infinity", std::numeric_limits<double>::infinity()},
      {"-inf", -std::numeric_limits<double>::infinity()}};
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

TEST(Numbers, WholeNumbersOfAnySizeReadExactlyAndRefuseFractions) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // A 1 with 400 zeros is past the largest double, about 1.8e308, so its real is infinity. The
  // string must outlive the table, which holds only a pointer to its characters.
  const std::string beyond_doubles = "1" + std::string(400, '0');
  const struct {
    const char* text;
    bool negative;
    // Empty when the number does not fit a long long; negative and real still describe it then.
    std::optional<long long> value;
    double real;
  } cases[] = {
      {" 12 ", false, 12, 12.0},
      {"-3", true, -3, -3.0},
      {"+7", false, 7, 7.0},
      {"-0", false, 0, 0.0},
      {"\t0007\t", false, 7, 7.0},
      {"2147483648", false, 2147483648LL, 2147483648.0},
      {"9223372036854775807", false, 9223372036854775807LL, 9223372036854775807.0},
      {"-9223372036854775808", true, std::numeric_limits<long long>::min(), -0x1p63},
      {"9223372036854775808", false, std::nullopt, 0x1p63},
      {"-3000000000000000000000", true, std::nullopt, -3e21},
      {"-000000000000000000000000", false, 0, 0.0},
      {"99999999999999999999", false, std::nullopt, 1e20},
      {beyond_doubles.c_str(), false, std::nullopt, inf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const whole_number n = read_whole_number(c.text);
    EXPECT_EQ(n.negative, c.negative);
    EXPECT_EQ(n.value, c.value);
    EXPECT_EQ(n.real, c.real);
    // The comparison above takes -0.0 and 0.0 as equal, so the sign bit is looked at separately
    // for "-0".
    EXPECT_FALSE(std::signbit(n.real) && n.real == 0) << "a whole zero has no sign";
  }
  // The form decides, not the value: "4.0" and "1e3" are whole in value and still refused.
  for (const char* bad :
       {"2.5", "4.0", "", " ", "1e3", "+-1", "--1", "-", "+", "x", "1 2", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(read_whole_number(bad), failure);
  }
}

// The count taken is clamped to what 64 unsigned bits hold: -1 gives 0 steps, and
// 99999999999999999999 gives the maximum, 18446744073709551615. The real keeps the size that was
// asked for.
TEST(Numbers, StepCountsOfAnySize) {
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  const struct {
    const char* text;
    bool negative;
    std::uint64_t taken;
    double real;
  } cases[] = {
      {"5", false, 5, 5},
      {"0", false, 0, 0},
      {"-1", true, 0, -1},
      {"-3000000000", true, 0, -3e9},
      {"-99999999999999999999", true, 0, -1e20},
      {"3000000000", false, 3000000000, 3e9},
      {"99999999999999999999", false, most, 1e20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const step_count steps(read_whole_number(c.text));
    EXPECT_EQ(steps.negative, c.negative);
    EXPECT_EQ(steps.taken, c.taken);
    EXPECT_EQ(steps.real, c.real);
  }
  const step_count plain(-2);
  EXPECT_TRUE(plain.negative);
  EXPECT_EQ(plain.taken, 0u);
  EXPECT_EQ(step_count(12).taken, 12u);
}

// Nested brackets go too, but blanks around the parts stay, for the number reader to skip. The
// number of parts is not checked here: "1,2" gives two and empty text gives one empty part.
TEST(Numbers, TripleTextStripsBracketsAndSplitsAtCommas) {
  EXPECT_EQ(split_triple_text("[1,2,3]"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(split_triple_text("[[ 1 , 2,3]]"), (std::vector<std::string>{" 1 ", " 2", "3"}));
  EXPECT_EQ(split_triple_text("1,2"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(split_triple_text(""), (std::vector<std::string>{""}));
  EXPECT_EQ(real_arg(" 10 ").value(), 10);
  EXPECT_THROW(real_arg("ten").value(), failure);
}

}  // namespace

// Lines end at "\n", "\r\n" or "\r", in any mix; fields are split at runs of white space;
// whole-number fields read the same on the short path for plain digits as on the general one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphic_05/numbers.h"
#include "graphic_05/text_file.h"

namespace {

// Collects what line_reader yields until next() returns false, copying each view into a string so
// that the result does not depend on the text's lifetime.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  line_reader reader(text);
  for (std::string_view line; reader.next(line);) {
    lines.emplace_back(line);
    // The line is already stored when the number is checked, so numbering has to start at 1 and
    // blank lines count too.
    EXPECT_EQ(reader.line_number(), lines.size());
  }
  return lines;
}

std::vector<std::string> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  field_reader reader(line);
  for (std::string_view field; reader.next(field);) fields.emplace_back(field);
  return fields;
}

// One row for both splitting tests: `parts` holds the expected lines in the first and the expected
// fields in the second.
struct split_case {
  const char* name;
  std::string text;
  std::vector<std::string> parts;
};

TEST(TextSplitting, LinesEndAtEveryKindOfBreak) {
  // A break ends a line rather than separating two, so "a\n" is one line, yet empty text still
  // gives one. In "a\r\r\nb" the first "\r" ends "a" and the second pairs with "\n", which leaves
  // one blank line between.
  const split_case cases[] = {
      {"empty text is one empty line", "", {""}},
      {"a final break adds no line", "a\n", {"a"}},
      {"no final break", "a\nb", {"a", "b"}},
      {"blank lines stay", "a\n\nb\n", {"a", "", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lone cr", "a\rb\r", {"a", "b"}},
      {"cr cr lf is two breaks", "a\r\r\nb", {"a", "", "b"}},
      {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
      {"mixed, cr far ahead", "one\ntwo\nthree\r\nfour\nfive\rsix", {"one", "two", "three", "four", "five", "six"}},
      {"only breaks", "\r\n\r\n", {"", ""}},
      {"tabs and blanks stay in lines", " a\tb \n", {" a\tb "}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.parts);
  }
}

TEST(TextSplitting, FieldsSplitAtRunsOfWhiteSpace) {
  // The literals with \x01 are written in two pieces because a hex escape takes in every hex digit
  // after it: "\x01b" would be one character, not two.
  const split_case cases[] = {
      {"plain", "v 1 2 3", {"v", "1", "2", "3"}},
      {"runs and tabs", "  f\t\t1   2\t3  ", {"f", "1", "2", "3"}},
      {"vertical tab and form feed", "a\vb\fc", {"a", "b", "c"}},
      {"control characters belong to fields", "a\x01" "b c", {"a\x01" "b", "c"}},
      {"high bytes belong to fields", "\xC3\xA9 x", {"\xC3\xA9", "x"}},
      {"blank line", " \t ", {}},
      {"empty line", "", {}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fields_of(c.text), c.parts);
  }
}

}  // namespace

namespace {

// Face indices take a short path for plain digits; every other form takes the general one.
TEST(WholeFields, PlainDigitsAndEveryOtherFormReadAlike) {
  struct whole_case {
    const char* text;
    bool reads;
    long long value;
  };
  // The long cases surround the limit of long long: every 18-digit number fits, but only some with
  // 19 digits do, and one past the largest is refused, not wrapped. Leading zeros do not count
  // towards the size, so 22 digits can still read as 42. The smallest value is written as a
  // subtraction because its digits alone exceed long long.
  const whole_case cases[] = {
      {"0", true, 0},
      {"7", true, 7},
      {"000123", true, 123},
      {"999999999999999999", true, 999999999999999999LL},    // 18 digits
      {"9223372036854775807", true, 9223372036854775807LL},  // 19 digits, the largest
      {"9223372036854775808", false, 0},
      {"0000000000000000000042", true, 42},
      {"+15", true, 15},
      {"-15", true, -15},
      {"-9223372036854775808", true, -9223372036854775807LL - 1},
      {"1.0", false, 0},
      {"12a", false, 0},
      {"a12", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"1 2", false, 0},
  };
  for (const whole_case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -1, so a parse that reports success without storing a value is caught.
    long long value = -1;
    EXPECT_EQ(parse_whole(c.text, value), c.reads);
    // After a refusal only the return value is checked; what `value` then holds is left open.
    if (c.reads) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace

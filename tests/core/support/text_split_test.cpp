// Lines end at "\n", "\r\n" or "\r", in any mix; fields are split at runs of white space;
// whole-number and real fields read the same on their short paths as on the general ones.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

// Also checks at each step that the reader's line number is the count of lines handed out so far,
// starting at 1.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  line_reader reader(text);
  for (std::string_view line; reader.next(line);) {
    lines.emplace_back(line);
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

struct split_case {
  const char* name;
  std::string text;
  std::vector<std::string> parts;
};

// A break ends a line rather than starting one, so "\r\n\r\n" is two empty lines, not three. In
// "a\r\r\nb" the first "\r" ends "a", then "\r\n" counts as one break and ends an empty line,
// which leaves "b".
TEST(TextSplitting, LinesEndAtEveryKindOfBreak) {
  const split_case cases[] = {
      {"empty text is one empty line", "", {""}},
      {"a final break adds no line", "a\n", {"a"}},
      {"no final break", "a\nb", {"a", "b"}},
      {"blank lines stay", "a\n\nb\n", {"a", "", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lone cr", "a\rb\r", {"a", "b"}},
      {"cr cr lf is two breaks", "a\r\r\nb", {"a", "", "b"}},
      {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
      {"mixed, cr far ahead",
       "one\ntwo\nthree\r\nfour\nfive\rsix",
       {"one", "two", "three", "four", "five", "six"}},
      {"only breaks", "\r\n\r\n", {"", ""}},
      {"tabs and blanks stay in lines", " a\tb \n", {" a\tb "}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of(c.text), c.parts);
  }
}

// A line of blanks gives no fields at all, and leading or trailing runs give no empty ones. The
// literal with "\x01" is broken in two because a hex escape would otherwise swallow the "b" after
// it as another digit.
TEST(TextSplitting, FieldsSplitAtRunsOfWhiteSpace) {
  const split_case cases[] = {
      {"plain", "v 1 2 3", {"v", "1", "2", "3"}},
      {"runs and tabs", "  f\t\t1   2\t3  ", {"f", "1", "2", "3"}},
      {"vertical tab and form feed", "a\vb\fc", {"a", "b", "c"}},
      {"control characters belong to fields",
       "a\x01"
       "b c",
       {"a\x01"
        "b",
        "c"}},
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
  // Any 18 digits fit a long long, but 19 may not: ...807 reads and ...808 is refused. Length
  // alone does not decide, since 22 characters with leading zeros still read as 42. The smallest
  // value is written as a subtraction because its digits without the sign do not fit the type.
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
    // No row expects -1, so a parse that reports success without storing a value is noticed.
    long long value = -1;
    EXPECT_EQ(parse_whole(c.text, value), c.reads);
    if (c.reads) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace

namespace {

// Plain decimals take a short path; every value must read to the same bits as from_chars gives.
TEST(RealFields, ShortPathReadsTheSameBitsAsFromChars) {
  // Comparing bits tells -0.0 from 0.0, which == would not.
  const auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  // std::from_chars does not accept a leading "+", so the sign is skipped here and a minus is put
  // back on the result; negating is exact and turns 0 into -0.0. A failed ASSERT_TRUE leaves only
  // this lambda, and the loops go on with the next text.
  const auto expect_like_from_chars = [&](const std::string& text) {
    SCOPED_TRACE(text);
    double fast = 0, reference = 0;
    ASSERT_TRUE(parse_real(text, fast));
    const bool negative = text[0] == '-';
    const char* begin = text.data() + (negative || text[0] == '+');
    std::from_chars(begin, text.data() + text.size(), reference);
    EXPECT_EQ(bits(fast), bits(negative ? -reference : reference));
  };
  for (const char* text : {"0", "0.", ".5", "5.", "-0", "-0.0", "+2.5", "007.250",
                           "123456789012345", "1234567890123456", "0.000000000000001",
                           "99999999999999.9", "0.1", "0.3", "2.675", "1e5", "1.5E-3"}) {
    expect_like_from_chars(text);
  }
  // The fixed seed repeats the same random sequence on each run, so a failing text can be met
  // again. The longest text has a sign, up to four digits, a point and 16 places, well within the
  // buffer.
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> value(-1000, 1000);
  std::uniform_int_distribution<int> places(0, 16);
  char buffer[64];
  for (int k = 0; k < 100000; ++k) {
    std::snprintf(buffer, sizeof buffer, "%.*f", places(random), value(random));
    expect_like_from_chars(buffer);
  }
}

// A report names the file in quotes, so an empty or odd name still reads plainly.
TEST(TextFile, ReportsQuoteTheFileName) {
  temp_folder folder;
  const std::string missing = folder.path("missing.txt");
  // The explicit length keeps the NUL bytes, at the first of which the text would otherwise end.
  // "\000" is written with all three octal digits so that the "1" after it stays a character of
  // its own.
  const std::string utf16 = folder.write("utf16.txt", std::string("v\0 \0001\0", 7));
  const std::string here = folder.path("");
  // The device never runs out of bytes, so its report has to come from the kind of file, not from
  // reading it to the end.
  const std::pair<std::string, std::string> cases[] = {
      {missing, "cannot open file '" + missing + "': No such file or directory"},
      {"", "cannot open file '': No such file or directory"},
      {here, "'" + here + "' is a folder, not a file"},
      {"/dev/zero", "'/dev/zero' is a device, not a file"},
      {utf16,
       "'" + utf16 + "' is not a text file (it holds NUL bytes; UTF-16 and UTF-32 are not read)"},
  };
  for (const auto& [path, report] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(failure_message([&] { read_text_file(path); }), report);
  }
}

}  // namespace

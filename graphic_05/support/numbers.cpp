/*
 * Turns text fields into doubles and integers, trying a short exact route first and leaving the
 * rest to std::from_chars. The parse functions take bare fields and answer false on bad text; the
 * read functions trim blanks, call them, and throw with the untrimmed text in the message. A whole
 * number too large for long long keeps only its sign and nearest double, and step_count then
 * saturates its count.
 */
#include "graphic_05/support/numbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "graphic_05/support/failure.h"

namespace {

std::string_view trim_blanks(std::string_view text) {
  const auto is_blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only `a` is folded, so `b` must already be lower case, as the names in parse_special are.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

// Infinities and not-a-number by name, which from_chars also reads but only in some spellings.
bool parse_special(std::string_view body, bool negative, double& out) {
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    out = negative ? -std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::infinity();
    return true;
  }
  if (equals_ignoring_case(body, "nan")) {
    out = negative ? -std::numeric_limits<double>::quiet_NaN()
                   : std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return false;
}

// from_chars leaves its output alone on out-of-range input; give the IEEE answer instead.
double out_of_range_value(std::string_view digits, bool negative) {
  const auto e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  // Without an exponent, the value underflowed if the first character other than '0' is the point,
  // as in "0.000...1"; a long run of digits with no point overflowed and gives infinity.
  bool tiny = mantissa.find_first_not_of("0.") == std::string_view::npos ||
              mantissa.find_first_not_of('0') == mantissa.find('.');
  if (e != std::string_view::npos) tiny = digits.substr(e + 1).starts_with('-');
  double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -magnitude : magnitude;
}

// A plain decimal of at most 15 digits, as scene files are full of: its digits make an integer
// below 2^53 and the power of ten is exact, so one division rounds correctly, as from_chars
// does. Anything else is left to from_chars.
bool parse_plain_decimal(std::string_view body, double& out) {
  static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t digits = 0;
  // "12.50" gives digits 1250 and fraction 2, so 1250 / 100 = 12.5; "5." leaves fraction at 0 and
  // needs no division.
  int count = 0, fraction = -1;  // fraction digits, -1 before the point
  for (const char c : body) {
    if (c >= '0' && c <= '9') {
      // Leading zeros count too, so "0.000000000000001", with 16 digits, goes to from_chars; the
      // limit also keeps fraction inside the table.
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double whole = static_cast<double>(digits);
  out = fraction > 0 ? whole / powers_of_ten[fraction] : whole;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool parse_real(std::string_view text, double& out) {
  if (text.empty()) return false;
  bool negative = false;
  std::string_view body = text;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body.empty() || body.front() == '+' || body.front() == '-') return false;
  if (is_ascii_letter(body.front()) && parse_special(body, negative, out)) return true;
  // from_chars would accept a minus of its own and forms such as "nan(1)", so only a digit or a
  // point may go on to it.
  if (!((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) return false;
  double value = 0;
  if (parse_plain_decimal(body, value)) {
    out = negative ? -value : value;
    return true;
  }
  auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  // Checked before the range error, so that "1e400x" is refused rather than read as infinity.
  if (end != body.data() + body.size()) return false;
  if (error == std::errc::result_out_of_range)
    value = out_of_range_value(body, false);
  else if (error != std::errc())
    return false;
  out = negative ? -value : value;
  return true;
}

double read_real(std::string_view text) {
  double value = 0;
  if (!parse_real(trim_blanks(text), value))
    throw failure("'" + std::string(text) + "' is not a real number");
  return value;
}

bool parse_whole_general(std::string_view text, long long& out) {
  if (text.empty()) return false;
  std::string_view body = text;
  if (body.front() == '+') {  // from_chars takes '-' but not '+'
    body.remove_prefix(1);
    // Without the digit test "+-5" would pass, as from_chars would read the remaining "-5".
    if (body.empty() || !std::isdigit(static_cast<unsigned char>(body.front()))) return false;
  }
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), out);
  // A false answer does not mean `out` is untouched: "12x" leaves 12 in it, while an overflow
  // leaves it as it was.
  return error == std::errc() && end == body.data() + body.size();
}

bool parse_whole_number(std::string_view text, whole_number& out) {
  const bool signed_text = text.starts_with('+') || text.starts_with('-');
  const std::string_view digits = text.substr(signed_text ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return false;
  // "-0" is not negative, so it counts as a plain zero. Reading front() is fine here because
  // digits is not empty.
  out.negative = text.front() == '-' && digits.find_first_not_of('0') != std::string_view::npos;
  long long value = 0;
  // "9223372036854775808", one past the largest long long, leaves value empty and real at 2^63.
  out.value = parse_whole(text, value) ? std::optional(value) : std::nullopt;
  if (out.value) {
    out.real = static_cast<double>(value);
  } else {
    parse_real(text, out.real);  // digits alone always read as a real
  }
  return true;
}

whole_number read_whole_number(std::string_view text) {
  whole_number number;
  if (!parse_whole_number(trim_blanks(text), number))
    throw failure("'" + std::string(text) + "' is not a whole number");
  return number;
}

double real_arg::value() const {
  // Text is parsed at each call, so a bad argument throws here and not when the real_arg is built.
  if (const double* v = std::get_if<double>(&value_)) return *v;
  return read_real(std::get<std::string>(value_));
}

step_count::step_count(long long count)
    : negative(count < 0),
      taken(count < 0 ? 0 : static_cast<std::uint64_t>(count)),
      real(static_cast<double>(count)) {}

// The sign is tested first because a huge negative count also has no value and would otherwise
// saturate instead of taking no step.
step_count::step_count(const whole_number& count)
    : negative(count.negative),
      taken(count.negative ? 0
            : count.value  ? static_cast<std::uint64_t>(*count.value)
                           : std::numeric_limits<std::uint64_t>::max()),
      real(count.real) {}

std::vector<std::string> split_triple_text(std::string_view text) {
  const auto is_bracket = [](char c) { return c == '[' || c == ']'; };
  while (!text.empty() && is_bracket(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_bracket(text.back())) text.remove_suffix(1);
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // At the last field comma is npos, and substr cuts the length to what remains. "[1, 2,3]"
    // gives "1", " 2" and "3"; empty text gives one empty field, and the number of fields is left
    // to the caller.
    fields.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

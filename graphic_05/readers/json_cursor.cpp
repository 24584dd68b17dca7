/*
 * Reads JSON text through one offset that only moves forward. The first byte after any blanks
 * decides how a value is taken: a string by a search for its closing quote, a number or literal by
 * grammar, an object or array by a count of bracket depth. Asked for a number or string, the
 * cursor passes a value of another kind and returns nothing, while malformed text throws. The
 * member and element loops compare the offset before and after their callback, so whatever reads a
 * value must leave the offset beyond its first byte.
 */
#include "graphic_05/readers/json_cursor.h"

#include <charconv>
#include <cstring>

#include "graphic_05/support/failure.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

json_error::json_error(std::size_t at, const std::string& what)
    : std::runtime_error("byte " + std::to_string(at) + ": " + what), at(at) {}

void json_cursor::fail(const char* what) const { throw json_error(at_, what); }

// The blanks stay skipped though the byte is not taken, so the offset then stands on the value's
// or mark's own first byte, which errors report and the loops compare.
char json_cursor::next() {
  while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  if (at_ == text_.size()) fail("the text ends where a value or mark should come");
  return text_[at_];
}

void json_cursor::expect(char c) {
  if (!take_if(c)) fail((std::string("'") + c + "' should come here").c_str());
}

bool json_cursor::take_if(char c) {
  if (next() != c) return false;
  ++at_;
  return true;
}

// A comma before the closing mark is caught one step later: in "[1,]" this returns true, and the
// read of the next element then fails on the ']'.
bool json_cursor::more(char close) {
  if (take_if(',')) return true;
  expect(close);
  return false;
}

bool json_cursor::at_object() { return next() == '{'; }
bool json_cursor::at_array() { return next() == '['; }
bool json_cursor::at_text() { return next() == '"'; }

// A quote ends the string unless an odd number of backslashes stands before it. What lies
// between is checked no further: the library reads it after.
std::string_view json_cursor::string_body() {
  expect('"');
  const std::size_t start = at_;
  for (;;) {
    const void* quote = std::memchr(text_.data() + at_, '"', text_.size() - at_);
    if (!quote) {
      // The error names the end of the text, not the quote that opened the string.
      at_ = text_.size();
      fail("a string that does not end");
    }
    const auto end = static_cast<std::size_t>(static_cast<const char*>(quote) - text_.data());
    std::size_t backslashes = 0;
    while (end - backslashes > start && text_[end - backslashes - 1] == '\\') ++backslashes;
    // Moves on even when the quote is escaped, so the next search starts after it: one backslash
    // before a quote continues the string, two are an escaped backslash and end it.
    at_ = end + 1;
    if (backslashes % 2 == 0) return text_.substr(start, end - start);
  }
}

std::optional<std::string_view> json_cursor::text_as_written() {
  if (next() == '"') return string_body();
  skip();
  return std::nullopt;
}

// The four hexadecimal digits of a \u escape at `digits`.
std::uint32_t json_cursor::code_unit(std::string_view digits, std::size_t at) const {
  std::uint32_t code = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int digit = k < digits.size() ? hex_value(digits[k]) : -1;
    // The cursor is already past the whole string here, so the caller passes the byte to report.
    if (digit < 0) throw json_error(at, "a \\u escape needs four hexadecimal digits");
    code = code << 4 | static_cast<std::uint32_t>(digit);
  }
  return code;
}

// Escapes decoded; a surrogate half stays the three bytes of its own code, as only names are
// compared.
std::optional<std::string> json_cursor::text() {
  if (next() != '"') {
    skip();
    return std::nullopt;
  }
  // The cursor is still on the opening quote; the body starts one byte later, and error positions
  // count from there.
  const std::size_t start = at_ + 1;
  const std::string_view body = string_body();
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\') {
      out += body[i];
      continue;
    }
    switch (body[++i]) {  // a string ends with no lone backslash
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u':
        // Near the end of the body fewer than four characters may be left; code_unit rejects the
        // short piece.
        append_utf8(out, code_unit(body.substr(i + 1, 4), start + i + 1));
        i += 4;
        break;
      default:
        throw json_error(start + i - 1, "an escape that JSON does not know");
    }
  }
  return out;
}

std::optional<std::uint64_t> json_cursor::whole_number() {
  const char c = next();
  if (c != '-' && !is_digit(c)) {
    skip();
    return std::nullopt;
  }
  const std::size_t start = at_;
  skip_scalar();
  const std::string_view number = text_.substr(start, at_ - start);
  std::uint64_t value = 0;
  // The sign and the grammar were dealt with by skip_scalar; from_chars refuses a minus for an
  // unsigned type, stops early in "1.5" or "1e3", and reports overflow from 2^64 on. Each gives
  // nothing, with the cursor past the number.
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// A string, true, false, null, or a number by JSON's grammar:
// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
void json_cursor::skip_scalar() {
  const char c = next();
  if (c == '"') {
    string_body();
    return;
  }
  for (const char* literal : {"true", "false", "null"}) {
    if (text_.substr(at_).starts_with(literal)) {
      at_ += std::strlen(literal);
      return;
    }
  }
  const auto digits = [&] {
    const std::size_t from = at_;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
    if (at_ == from) fail("a digit should come here");
  };
  const auto take = [&](const char* any) {
    const bool taken =
        at_ < text_.size() && std::string_view(any).find(text_[at_]) != std::string_view::npos;
    at_ += taken ? 1 : 0;
    return taken;
  };
  if (c != '-' && !is_digit(c)) fail("a value should come here");
  take("-");
  // A leading zero is the whole integer part: "012" stops at the 1, where a container's loop finds
  // neither comma nor closing mark.
  if (!take("0")) digits();
  if (take(".")) digits();
  if (take("eE")) {
    take("+-");
    digits();
  }
}

// Containers are crossed by counting their brackets, strings by their quotes: the reader
// never recurses, and what it skips is checked no further than that.
void json_cursor::skip() {
  const char first = next();
  if (first != '{' && first != '[') return skip_scalar();
  std::size_t depth = 0;
  // The opening bracket is not yet taken, so the first pass brings the depth to 1 and it cannot
  // fall below 0. In [{"a":"]"}] it goes 1, 2, 1, 0, as the bracket inside the string is passed
  // with it.
  do {
    const char c = next();
    if (c == '"') {
      string_body();
      continue;
    }
    ++at_;
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
  } while (depth > 0);
}

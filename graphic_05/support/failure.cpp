/*
 * Builds failure messages that are fit to show, and holds the UTF-8 routines they rest on. Each
 * failure passes its text through the escaping loop, which copies well-formed characters whole and
 * writes other bytes as hex escapes. The decoder's length result drives that loop, with zero
 * meaning that the first byte cannot start a valid character.
 */
#include "graphic_05/support/failure.h"

#include <cstdint>

failure::failure(const std::string& message) : std::runtime_error(printable(message)) {}

std::size_t utf8_length(std::string_view text) {
  // Reads the first byte unchecked, so empty text must be kept out by the caller.
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if ((c & 0xE0) == 0xC0)
    length = 2, code = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    length = 3, code = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    length = 4, code = c & 0x07;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six low bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the least code that needs that many bytes. C0 80 decodes to 0, below 0x80,
  // so this overlong form is refused, as are surrogates.
  static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The lead byte carries the top bits and the length mark, later bytes six bits each: U+20AC
// becomes E2 82 AC.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

// The length of the UTF-8 character at the start of `text` that is neither a control character
// nor malformed; 0 when its first byte needs escaping.
std::size_t printable_length(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
  // C1 controls (U+0080..U+009F, bytes C2 80..C2 9F) steer terminals too
  if (c == 0xC2 && text.size() > 1 && static_cast<unsigned char>(text[1]) <= 0x9F) return 0;
  return utf8_length(text);
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = printable_length(text);
    if (length > 0) {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
      continue;
    }
    const auto c = static_cast<unsigned char>(text[0]);
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
    // Dropping just one byte lets a valid character right after a bad byte still be copied whole.
    text.remove_prefix(1);
  }
  return out;
}

failure file_failure(const std::string& filename, std::size_t line, const std::string& message) {
  return failure(filename + ":" + std::to_string(line) + ": " + message);
}

std::string needs_numbers(const std::string& what, std::size_t needed, std::size_t found) {
  return what + " needs " + std::to_string(needed) + (needed == 1 ? " number" : " numbers") +
         ", found " + std::to_string(found);
}

/*
 * Reads text files whole or in pieces of whole lines through input_file. Both ways refuse NUL
 * bytes as each read comes in, then check the first bytes for a byte-order mark and drop a UTF-8
 * one. For pieces, the buffer holds held_ bytes, of which the first handed_ belong to the piece
 * last given out; the next call discards those, refills behind the rest and cuts after the last
 * newline. Neither reader calls is_valid_utf8, so checking the encoding stays with the caller.
 */
#include "graphic_05/support/text_file.h"

#include <string.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "graphic_05/support/failure.h"
#include "graphic_05/support/safe_save.h"

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";

[[noreturn]] void refuse(const std::string& path, const char* why) {
  throw failure("'" + path + "'" + why);
}

// Text as editors write it holds no NUL byte, where UTF-16 and UTF-32 hold one in every
// character of the ASCII range; so one memchr over each block read tells them apart.
void check_holds_no_nul(const char* bytes, std::size_t size, const std::string& path) {
  if (std::memchr(bytes, 0, size))
    refuse(path, " is not a text file (it holds NUL bytes; UTF-16 and UTF-32 are not read)");
}

// Both callers have checked for NUL bytes first, so this catches the UTF-16 text that holds none.
void check_start(std::string_view start, const std::string& path) {
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
    refuse(path,
           " is not a text file (it starts with a UTF-16 byte-order mark; UTF-16 and "
           "UTF-32 are not read)");
}

// The whole text from the file's position, checked block by block.
std::string read_rest(input_file& file, std::size_t most) {
  std::string text;
  for (std::size_t held = 0;;) {
    // Tested before each read, so a text of exactly `most` bytes passes: with a limit of 10, 10
    // bytes held go on to the read that finds the end, while 11 are refused. A byte-order mark
    // counts towards the limit.
    if (held > most) file.refuse_more_than(most);
    text.resize(held + block_size);
    const std::size_t got = file.read_some(text.data() + held, block_size);
    check_holds_no_nul(text.data() + held, got, file.path());
    held += got;
    text.resize(held);
    if (got == 0) break;
  }
  check_start(text, file.path());
  if (text.starts_with(utf8_mark)) text.erase(0, utf8_mark.size());
  return text;
}

}  // namespace

std::string read_text_file(const std::string& path) {
  text_file_pieces file(path);
  return file.read_whole();
}

text_file_pieces::text_file_pieces(const std::string& path) : file_(path) {
  // Without a buffer capacity_ stays 0 and fill() reads nothing, so next() is for regular files
  // only.
  if (!file_.regular()) return;
  capacity_ = block_size;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

void text_file_pieces::fail(const char* doing, const char* after) const {
  throw failure(std::string(doing) + " '" + file_.path() + "'" + after);
}

std::string text_file_pieces::read_whole(std::size_t most) { return read_rest(file_, most); }

std::size_t text_file_pieces::fill(std::size_t from) {
  while (from < capacity_) {
    const std::size_t got = file_.read_some(buffer_.get() + from, capacity_ - from);
    // A read may return less than was asked for, so only 0 bytes mean the end. A file that exactly
    // fills the buffer shows its end on the following call.
    if (got == 0) {
      at_end_ = true;
      break;
    }
    check_holds_no_nul(buffer_.get() + from, got, file_.path());
    from += got;
  }
  return from;
}

void text_file_pieces::drop_byte_order_mark() {
  at_start_ = false;
  const std::string_view start(buffer_.get(), held_);
  check_start(start, file_.path());
  if (!start.starts_with(utf8_mark)) return;
  held_ -= utf8_mark.size();
  std::memmove(buffer_.get(), buffer_.get() + utf8_mark.size(), held_);
}

bool text_file_pieces::next(std::string_view& piece) {
  // what the last piece left after its final '\n' moves to the front
  std::memmove(buffer_.get(), buffer_.get() + handed_, held_ - handed_);
  held_ -= handed_;
  handed_ = 0;
  std::size_t searched = 0;
  for (;;) {
    if (!at_end_) held_ = fill(held_);
    if (at_start_) drop_byte_order_mark();
    const auto* first = buffer_.get() + searched;
    // Bytes before `searched` are known to hold no newline. With "ab\ncd" held, handed_ becomes 3
    // and "cd" waits for the next call.
    const void* last_newline = ::memrchr(first, '\n', held_ - searched);
    if (last_newline) {
      handed_ = static_cast<std::size_t>(static_cast<const char*>(last_newline) - buffer_.get());
      ++handed_;  // the '\n' belongs to the piece
      break;
    }
    if (at_end_) {
      handed_ = held_;
      break;
    }
    // a line longer than the buffer: grow it and read on
    searched = held_;
    auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
    std::memcpy(larger.get(), buffer_.get(), held_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  if (handed_ == 0) return false;
  // The view points into the buffer, so it is good only until next() runs again.
  piece = std::string_view(buffer_.get(), handed_);
  return true;
}

void text_file_pieces::rewind() {
  if (::lseek(file_.descriptor(), 0, SEEK_SET) != 0) fail("cannot read file");
  at_end_ = false;
  // The file is read from its first byte again, so its mark must be dropped again.
  at_start_ = true;
  held_ = handed_ = 0;
}

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {  // skip plain ASCII eight bytes at a time
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    std::uint32_t code = 0;
    if ((c & 0xE0) == 0xC0)
      length = 2, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
      length = 3, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
      length = 4, code = c & 0x07;
    else
      return false;
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The smallest code is looked up by sequence length: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach, and is refused, while E2 82 AC gives 0x20AC and passes.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;  // overlong forms, beyond Unicode, surrogates
    p += length;
  }
  return true;
}

void write_text_file(const std::string& path, std::string_view text) { save_text_file(path, text); }

/*
 * Reads text files that must be valid UTF-8, either whole through a stream or in pieces of whole
 * lines through a descriptor the object owns. The piece reader takes regular files only and leaves
 * the rest to read_text_file. Its buffer holds held_ bytes, the first handed_ of them given out
 * last time; each next() drops those, refills, cuts after the last newline and checks the piece
 * before returning it. A byte-order mark is kept as part of the text.
 */
#include "graphic_05/text_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphic_05/failure.h"
#include "graphic_05/safe_save.h"

std::string read_text_file(const std::string& path) {
  // With an error code these tests return false instead of throwing, so a missing path falls
  // through to the open below, which reports the reason.
  std::error_code error;
  const std::string quoted = "'" + path + "'";
  if (std::filesystem::is_directory(path, error))
    throw failure(quoted + " is a folder, not a file");
  // A device such as /dev/zero never ends: reading it would fill the memory.
  if (std::filesystem::is_character_file(path, error) || std::filesystem::is_block_file(path, error))
    throw failure(quoted + " is a device, not a file");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw failure("cannot open file " + quoted + ": " + std::strerror(errno));
  std::string text;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    file.read(text.data(), size);
    // A file that shrank after its size was taken gives fewer bytes, and the unread tail is cut
    // off. Such a short read sets the end and fail bits but not the bad bit, so it is not reported
    // as an error.
    text.resize(static_cast<std::size_t>(file.gcount()));
  } else {  // a pipe or special file reports no size: read it as a stream
    // A failed seek makes tellg give -1 and leaves the fail bit set; these iterators read the
    // stream buffer directly, so that bit does not stop them. An empty file comes here too and
    // gives an empty text.
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (file.bad()) throw failure("cannot read file " + quoted);
  if (!is_valid_utf8(text)) throw failure("cannot decode file " + quoted + " as UTF-8 text");
  return text;
}

text_file_pieces::text_file_pieces(const std::string& path) : path_(path) {
  // Anything else is left to read_text_file: opening a pipe twice would wait for a second writer.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return;
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0)
    throw failure("cannot open file '" + path + "': " + std::strerror(errno));
  struct stat status {};
  // Asked again of the open descriptor, since the path may have come to name something else after
  // the first test.
  regular_ = ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
  if (!regular_) return;
  capacity_ = std::size_t{1} << 20;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

text_file_pieces::~text_file_pieces() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void text_file_pieces::fail(const char* doing, const char* after) const {
  throw failure(std::string(doing) + " '" + path_ + "'" + after);
}

std::size_t text_file_pieces::fill(std::size_t from) {
  while (from < capacity_) {
    const ssize_t got = ::read(descriptor_, buffer_.get() + from, capacity_ - from);
    // A signal interrupted the read before any byte arrived, so it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("cannot read file");
    if (got == 0) {
      at_end_ = true;
      break;
    }
    from += static_cast<std::size_t>(got);
  }
  return from;
}

bool text_file_pieces::next(std::string_view& piece) {
  // what the last piece left after its final '\n' moves to the front
  std::memmove(buffer_.get(), buffer_.get() + handed_, held_ - handed_);
  held_ -= handed_;
  handed_ = 0;
  std::size_t searched = 0;
  for (;;) {
    if (!at_end_) held_ = fill(held_);
    const auto* first = buffer_.get() + searched;
    const void* last_newline = ::memrchr(first, '\n', held_ - searched);
    if (last_newline) {
      handed_ = static_cast<std::size_t>(static_cast<const char*>(last_newline) - buffer_.get());
      ++handed_;  // the '\n' belongs to the piece
      break;
    }
    if (at_end_) {
      // The last line has no newline, so all that is left forms the final piece; when nothing is
      // left, handed_ stays 0 and next() returns false.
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
  piece = std::string_view(buffer_.get(), handed_);
  // Pieces can be checked one by one because a newline byte never occurs inside a multi-byte
  // character, so a cut after one splits no valid character.
  if (!is_valid_utf8(piece)) fail("cannot decode file", " as UTF-8 text");
  return true;
}

void text_file_pieces::rewind() {
  if (::lseek(descriptor_, 0, SEEK_SET) != 0) fail("cannot read file");
  at_end_ = false;
  held_ = handed_ = 0;
}

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {  // skip plain ASCII eight bytes at a time
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      // The mask picks the top bit of each of the eight bytes; all clear means all ASCII, whatever
      // the machine's byte order.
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
    if ((c & 0xE0) == 0xC0) length = 2, code = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) length = 3, code = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) length = 4, code = c & 0x07;
    else return false;
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 to 0x110000, past the last code
    // point; both are refused although their bytes are well formed.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;  // overlong forms, beyond Unicode, surrogates
    p += length;
  }
  return true;
}

void write_text_file(const std::string& path, std::string_view text) {
  save_text_file(path, text);
}

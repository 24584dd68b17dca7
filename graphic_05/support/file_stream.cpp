#include "graphic_05/support/file_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t chunk = std::size_t{1} << 20;

}  // namespace

file_stream::file_stream(const std::string& path, std::size_t most_bytes) : input_(path) {
  size_ = input_.regular() ? input_.size() : chunk;
  capacity_ = static_cast<std::size_t>(std::clamp<std::uint64_t>(size_, 64, chunk));
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  cur_ = end_ = buffer_.get();
  if (!input_.regular()) read_whole(most_bytes);  // a pipe can be read only once
}

void file_stream::fail(const char* doing) const {
  throw failure(std::string(doing) + " '" + input_.path() + "'");
}

// The buffer grows to at most one byte past `most_bytes`: that byte tells a pipe that holds
// too much from one that holds just enough.
void file_stream::read_whole(std::size_t most_bytes) {
  std::size_t held = 0;
  for (;;) {
    if (held > most_bytes) input_.refuse_more_than(most_bytes);
    if (held == capacity_) grow(held, std::min(2 * capacity_, most_bytes) + 1);
    const std::size_t got = input_.read_some(buffer_.get() + held, capacity_ - held);
    if (got == 0) break;
    held += got;
  }
  size_ = held;
  cur_ = buffer_.get();
  end_ = cur_ + held;
  input_.close();
}

void file_stream::grow(std::size_t kept, std::size_t capacity) {
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(larger.get(), cur_, kept);
  buffer_ = std::move(larger);
  capacity_ = capacity;
  cur_ = buffer_.get();
  end_ = cur_ + kept;
}

// Keeps the unread bytes at the front of the buffer and reads after them until `wanted` are
// there; the descriptor's offset is always start_ + (end_ - buffer_).
bool file_stream::refill(std::size_t wanted) {
  std::size_t held = static_cast<std::size_t>(end_ - cur_);
  // a hostile count asks for more than the file holds: refused before allocating
  if (input_.descriptor() < 0 || wanted > left()) return false;
  start_ = position();
  if (wanted > capacity_) {
    grow(held, std::max(wanted, 2 * capacity_));
  } else {
    std::memmove(buffer_.get(), cur_, held);
  }
  cur_ = buffer_.get();
  end_ = cur_ + held;
  while (held < wanted) {
    const std::size_t got = input_.read_some(buffer_.get() + held, capacity_ - held);
    if (got == 0) {  // the file shrank while it was read: it ends here
      size_ = start_ + held;
      return false;
    }
    held += got;
    end_ = cur_ + held;
  }
  return true;
}

bool file_stream::skip(std::uint64_t n) {
  if (n > left()) return false;
  seek(position() + n);
  return true;
}

void file_stream::seek(std::uint64_t offset) {
  const auto buffered = static_cast<std::uint64_t>(end_ - buffer_.get());
  if (offset >= start_ && offset - start_ <= buffered) {
    cur_ = buffer_.get() + (offset - start_);
    return;
  }
  if (::lseek(input_.descriptor(), static_cast<off_t>(offset), SEEK_SET) < 0)
    fail("cannot read file");
  start_ = offset;
  cur_ = end_ = buffer_.get();
}

bool file_stream::next_line(std::string_view& line) {
  std::size_t searched = 0;
  for (;;) {
    const auto held = static_cast<std::size_t>(end_ - cur_);
    const bool all_read = left() == held;
    if (held == 0 && all_read) return false;
    const char* found = nullptr;
    if (held > searched) {
      found = static_cast<const char*>(std::memchr(cur_ + searched, '\n', held - searched));
      const char* stop = found ? found : end_;
      const auto* cr = static_cast<const char*>(
          std::memchr(cur_ + searched, '\r', static_cast<std::size_t>(stop - cur_) - searched));
      if (cr) found = cr;
    }
    // a '\r' as the last byte held may be the first of "\r\n": read one more to know
    if ((found && (*found == '\n' || found + 1 < end_ || all_read)) || (!found && all_read)) {
      const char* stop = found ? found : end_;
      line = std::string_view(cur_, static_cast<std::size_t>(stop - cur_));
      cur_ =
          found ? found + ((*found == '\r' && found + 1 < end_ && found[1] == '\n') ? 2 : 1) : end_;
      return true;
    }
    searched = found ? static_cast<std::size_t>(found - cur_) : held;
    refill(held + 1);
  }
}

failure record_failure(const std::string& filename, std::string_view element, std::uint64_t index,
                       const std::string& message) {
  return failure(filename + ": " + printable_field(element) + " " + std::to_string(index) + ": " +
                 message);
}

std::string printable_field(std::string_view field) {
  constexpr std::size_t longest = 40;
  std::string out;
  for (const char c : field.substr(0, longest)) out.push_back(c >= ' ' && c <= '~' ? c : '?');
  if (field.size() > longest) out += "...";
  return out;
}

std::string quoted_field(std::string_view field) {
  std::string out(1, '\'');
  out += printable_field(field);
  out += '\'';
  return out;
}

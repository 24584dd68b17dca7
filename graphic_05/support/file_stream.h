// A file's bytes read in large chunks, never decoded: fixed-size pieces for binary records,
// and lines for text, whose fields a reader decodes only when it uses them. The whole file is
// never held; a pipe is read whole first, as it can be read only once, within the load's budget.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "graphic_05/support/failure.h"
#include "graphic_05/support/input_file.h"

class file_stream {
 public:
  // Throws `failure` for what input_file refuses, a file that cannot be opened or read, and a
  // pipe that holds more than `most_bytes`.
  file_stream(const std::string& path, std::size_t most_bytes);
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;

  bool regular() const { return input_.regular(); }  // false for a pipe, held whole
  std::uint64_t size() const { return size_; }
  std::uint64_t position() const {
    return start_ + static_cast<std::uint64_t>(cur_ - buffer_.get());
  }
  std::uint64_t left() const { return size_ - position(); }

  // The next n bytes, moved past; nullptr, moving nowhere, when fewer are left.
  const char* take(std::size_t n) {
    if (static_cast<std::size_t>(end_ - cur_) < n && !refill(n)) return nullptr;
    const char* piece = cur_;
    cur_ += n;
    return piece;
  }
  bool skip(std::uint64_t n);       // false, moving nowhere, when fewer are left
  void seek(std::uint64_t offset);  // offset <= size()
  // The next line without its end ("\n", "\r\n" or "\r"); false at the end of the file.
  bool next_line(std::string_view& line);

 private:
  bool refill(std::size_t wanted);  // at least `wanted` bytes from cur_, or false at the end
  void read_whole(std::size_t most_bytes);
  // Keeps `kept` bytes from cur_ at the front of a new buffer, where cur_ then points.
  void grow(std::size_t kept, std::size_t capacity);
  [[noreturn]] void fail(const char* doing) const;

  input_file input_;  // closed once a pipe has been read whole into the buffer
  std::uint64_t size_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::uint64_t start_ = 0;  // the file offset of buffer_[0]
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
};

// "model.ply: face 12: message", the place of a failure in binary data: the element (or
// record kind) and its index, counted from 0.
failure record_failure(const std::string& filename, std::string_view element, std::uint64_t index,
                       const std::string& message);

// A field of the file quoted for a message: bytes outside printable ASCII shown as '?', and
// a long field cut short, so that a binary file's bytes never reach a report.
std::string quoted_field(std::string_view field);
std::string printable_field(std::string_view field);  // the same without the quotes

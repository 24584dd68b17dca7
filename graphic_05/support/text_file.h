// Whole-file text reading and writing, and allocation-free splitting into lines and fields.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "graphic_05/support/failure.h"  // printable, for the readers' reports
#include "graphic_05/support/input_file.h"

// Reads the whole file, without a UTF-8 byte-order mark at its start. Throws `failure` for what
// input_file refuses (a folder, a device, a pipe that nothing writes to, ...), a file that
// cannot be opened or read, and one that is not text (it holds NUL bytes, as UTF-16 and UTF-32
// do, or starts with a UTF-16 mark).
// Whether the bytes are UTF-8 is left to the reader, which checks the fields it keeps.
std::string read_text_file(const std::string& path);

// Replaces the file's contents whole through save_file (graphic_05/safe_save.h), so the old
// contents stay intact when writing fails. Throws `failure`.
void write_text_file(const std::string& path, std::string_view text);

bool is_valid_utf8(std::string_view text);

// A regular file read in pieces of whole lines, each ending with '\n' but perhaps the last, so a
// large file never needs a copy of itself in memory. Failures as read_text_file's, each found
// in the first block of the file that shows it, so a large file that is not text fails at once.
class text_file_pieces {
 public:
  // Opens without waiting; false regular() for a pipe, which read_whole() then reads.
  explicit text_file_pieces(const std::string& path);

  bool regular() const { return file_.regular(); }
  bool next(std::string_view& piece);  // false at the end of the file
  void rewind();                       // back to the first piece
  // The whole text, as read_text_file gives it; refused when longer than `most` bytes.
  std::string read_whole(std::size_t most = std::string::npos);

 private:
  std::size_t fill(std::size_t from);  // reads into the buffer from `from`; the new end
  void drop_byte_order_mark();         // at the file's start: skips a UTF-8 mark
  // Throws "<doing> '<path>'<after>", the form every file report takes.
  [[noreturn]] void fail(const char* doing, const char* after = "") const;

  input_file file_;
  bool at_end_ = false;
  bool at_start_ = true;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t held_ = 0;    // bytes in the buffer
  std::size_t handed_ = 0;  // of which the last piece took these
};

// Walks the lines of a text (split at "\n", "\r\n" or "\r"), numbered from 1.
class line_reader {
 public:
  explicit line_reader(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line);  // false at the end of the text
  std::size_t line_number() const { return number_; }

 private:
  std::string_view rest_;
  std::size_t number_ = 0;
  bool done_ = false;
  const char* next_cr_ = nullptr;  // the next '\r' at or after rest_, or its end once known
};

// Walks the fields of one line, split at runs of blanks and tabs (and other white space).
class field_reader {
 public:
  explicit field_reader(std::string_view line) : rest_(line) {}
  bool next(std::string_view& field);  // false when no field is left
 private:
  std::string_view rest_;
};

// Both walks are inline: a scene file of millions of lines calls them for every line and field.

// memchr finds each '\n'; the next '\r' is looked up again only after a line has ended at one,
// so a text without any costs one search for it.
inline bool line_reader::next(std::string_view& line) {
  if (done_) return false;
  ++number_;
  const char* begin = rest_.data();
  const char* stop = begin + rest_.size();
  if (rest_.empty()) {  // an empty text is one empty line
    line = rest_;
    done_ = true;
    return true;
  }
  if (!next_cr_ || next_cr_ < begin) {
    next_cr_ = static_cast<const char*>(std::memchr(begin, '\r', rest_.size()));
    if (!next_cr_) next_cr_ = stop;
  }
  // search for '\n' only up to the next '\r', so a text of bare '\r' line ends stays linear
  const auto before_cr = static_cast<std::size_t>(next_cr_ - begin);
  const char* newline = static_cast<const char*>(std::memchr(begin, '\n', before_cr));
  const char* end = newline ? newline : next_cr_;
  if (end == stop) {
    line = rest_;
    done_ = true;
    return true;
  }
  line = std::string_view(begin, static_cast<std::size_t>(end - begin));
  const std::size_t skip = (*end == '\r' && end + 1 < stop && end[1] == '\n') ? 2 : 1;
  rest_.remove_prefix(static_cast<std::size_t>(end - begin) + skip);
  done_ = rest_.empty();  // a final line break ends the text; no blank line follows it
  return true;
}

inline bool field_reader::next(std::string_view& field) {
  // every white-space character is at most ' ', so most characters need one comparison
  const auto is_space = [](char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
  };
  std::size_t i = 0;
  while (i < rest_.size() && is_space(rest_[i])) ++i;
  if (i == rest_.size()) {
    rest_ = {};
    return false;
  }
  std::size_t j = i;
  while (j < rest_.size() && !is_space(rest_[j])) ++j;
  field = rest_.substr(i, j - i);
  rest_.remove_prefix(j);
  return true;
}

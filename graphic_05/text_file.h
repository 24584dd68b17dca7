// Whole-file text reading and allocation-free splitting into lines and fields.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file; throws `failure` when it cannot be opened, read or decoded as UTF-8.
std::string read_text_file(const std::string& path);

bool is_valid_utf8(std::string_view text);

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
};

// Walks the fields of one line, split at runs of blanks and tabs (and other white space).
class field_reader {
 public:
  explicit field_reader(std::string_view line) : rest_(line) {}
  bool next(std::string_view& field);  // false when no field is left
 private:
  std::string_view rest_;
};

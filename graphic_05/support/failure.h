// The one exception type of the program: a failed command, with a message for a person.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The message is kept printable (see `printable`), so a NUL byte from a file never cuts it short.
struct failure : std::runtime_error {
  explicit failure(const std::string& message);
  explicit failure(const char* message) : failure(std::string(message)) {}
};

// The text with control characters (C0, DEL, C1) and bytes that are not UTF-8 written as \xNN;
// everything else, valid UTF-8 included, as it is.
std::string printable(std::string_view text);

// The length of the well-formed UTF-8 character at the start of `text` (not empty), or 0.
std::size_t utf8_length(std::string_view text);
// Appends the code point `code` (at most U+10FFFF) as UTF-8.
void append_utf8(std::string& out, std::uint32_t code);

// A failure located in a text file, reported as "file:line: message".
failure file_failure(const std::string& filename, std::size_t line, const std::string& message);

// "<what> needs 3 numbers, found 2": the report for a record or entry short of numbers.
std::string needs_numbers(const std::string& what, std::size_t needed, std::size_t found);

// The one exception type of the program: a failed command, with a message for a person.
#pragma once

#include <stdexcept>
#include <string>

struct failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A failure located in a text file, reported as "file:line: message".
failure file_failure(const std::string& filename, std::size_t line, const std::string& message);

// "<what> needs 3 numbers, found 2": the report for a record or entry short of numbers.
std::string needs_numbers(const std::string& what, std::size_t needed, std::size_t found);

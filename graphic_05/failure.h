// The one exception type of the program: a failed command, with a message for a person.
#pragma once

#include <stdexcept>
#include <string>

struct failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A failure located in a text file, reported as "file:line: message".
failure file_failure(const std::string& filename, std::size_t line, const std::string& message);

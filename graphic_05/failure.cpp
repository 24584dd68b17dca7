/*
 * Words the messages of failed commands; file_failure returns its exception for the caller to
 * throw, and needs_numbers returns text alone.
 */
#include "graphic_05/failure.h"

failure file_failure(const std::string& filename, std::size_t line, const std::string& message) {
  return failure(filename + ":" + std::to_string(line) + ": " + message);
}

std::string needs_numbers(const std::string& what, std::size_t needed, std::size_t found) {
  return what + " needs " + std::to_string(needed) + (needed == 1 ? " number" : " numbers") +
         ", found " + std::to_string(found);
}

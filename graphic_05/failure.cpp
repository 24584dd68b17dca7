#include "graphic_05/failure.h"

failure file_failure(const std::string& filename, std::size_t line, const std::string& message) {
  return failure(filename + ":" + std::to_string(line) + ": " + message);
}

/*
 * Formats a limit in seconds with to_chars, whose shortest form has no trailing zeros: 1500 ms
 * gives "1.5 s".
 */
#include "graphic_05/support/read_time.h"

#include <charconv>

std::string time_limit_words(std::chrono::milliseconds limit) {
  char digits[32];
  const double seconds = static_cast<double>(limit.count()) / 1000;
  const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
  return std::string(digits, end) + " s";
}

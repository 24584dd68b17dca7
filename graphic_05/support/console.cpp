/*
 * Formats doubles as short text, and passes finished lines to standard output and to a single
 * listener. A real is first split into its shortest digits and a decimal exponent; the size of
 * that exponent then picks plain or exponent notation. The listener is one variable shared by the
 * functions that replace it, call it and write lines.
 */
#include "graphic_05/support/console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

console_listener listener_;

// Shortest round-trip digits and decimal exponent of a finite, non-zero |value|.
struct decimal_digits {
  std::string digits;  // without leading zeros
  int exponent;        // value = 0.d1d2d3... * 10^exponent
};

// With no precision given, to_chars yields the fewest digits that read back to the same double.
// Its exponent counts from d.ddd, so one is added for the 0.ddd form: 1234.5 gives "1.2345e+03",
// hence digits 12345 and exponent 4.
decimal_digits shortest_digits(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific);
  std::string_view text(buffer, result.ptr - buffer);  // d.ddde+XX
  auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(std::string(text.substr(e + 1))) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

std::string plain_notation(const decimal_digits& d) {
  const int n = static_cast<int>(d.digits.size());
  // Digits 5 with exponent -2 give "0.005".
  if (d.exponent <= 0) return "0." + std::string(-d.exponent, '0') + d.digits;
  // Digits 12 with exponent 4 give "1200.0".
  if (d.exponent >= n) return d.digits + std::string(d.exponent - n, '0') + ".0";
  return d.digits.substr(0, d.exponent) + "." + d.digits.substr(d.exponent);
}

std::string exponent_notation(const decimal_digits& d) {
  std::string mantissa = d.digits.substr(0, 1);
  if (d.digits.size() > 1) mantissa += "." + d.digits.substr(1);
  const int e = d.exponent - 1;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  return mantissa + buffer;
}

}  // namespace

std::string format_real(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Taken from the sign bit because negative zero does not compare below zero; it prints as
  // "-0.0".
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0) return sign + "0.0";
  const decimal_digits d = shortest_digits(value);
  const int decimal_exponent = d.exponent - 1;
  // So 0.0001 stays plain while 0.00001 becomes "1e-05", and 1e16 becomes "1e+16".
  if (decimal_exponent >= -4 && decimal_exponent < 16) return sign + plain_notation(d);
  return sign + exponent_notation(d);
}

std::string format_triple(double x, double y, double z) {
  return "[" + format_real(x) + ", " + format_real(y) + ", " + format_real(z) + "]";
}

void say(std::initializer_list<piece> pieces) {
  std::string line;
  for (const piece& p : pieces) {
    if (&p != pieces.begin()) line += ' ';
    line += p.text;
  }
  std::cout << line << std::endl;
  tell_console_listener(console_stream::out, line);
}

console_listener set_console_listener(console_listener listener) {
  return std::exchange(listener_, std::move(listener));
}

void tell_console_listener(console_stream stream, const std::string& line) {
  // Calling an empty std::function would throw.
  if (listener_) listener_(stream, line);
}

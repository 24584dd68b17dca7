// Console messages: pieces joined with single blanks, one line each, flushed at once.
// Reals print in the shortest form that reads back to the same double, whole reals with ".0".
#pragma once

#include <functional>
#include <string>
#include <string_view>

std::string format_real(double value);
std::string format_triple(double x, double y, double z);  // "[x, y, z]"

// What prints as a Point: anything with real components x, y and z.
template <class P>
concept point_like = requires(const P& p) {
  double(p.x);
  double(p.y);
  double(p.z);
};
template <point_like P> std::string format_point(const P& p) {
  return format_triple(p.x, p.y, p.z);
}

// One console piece: text, a real, a whole number or a point, already formatted.
struct piece {
  std::string text;
  piece(std::string_view s) : text(s) {}
  piece(const char* s) : text(s) {}
  piece(const std::string& s) : text(s) {}
  piece(double v) : text(format_real(v)) {}
  piece(int v) : text(std::to_string(v)) {}
  piece(long v) : text(std::to_string(v)) {}
  piece(long long v) : text(std::to_string(v)) {}
  template <point_like P> piece(const P& p) : text(format_point(p)) {}
};

// Writes the pieces joined with single blanks and a newline to standard output.
void say(std::initializer_list<piece> pieces);

// Told of every line after it has been written: the console messages of `say` and the failure
// reports that the window's dispatcher writes to standard error; also of notes that are shown
// and never printed (what a long piece of work is about to do, and an empty note when it has
// succeeded), and of outcomes, shown and never printed, that say what a finished piece of work
// found (what a load read). The window's status line listens.
enum class console_stream { out, err, note, outcome };
using console_listener = std::function<void(console_stream stream, const std::string& line)>;

// Makes `listener` the one listener (an empty function for none) and returns the one it replaces.
console_listener set_console_listener(console_listener listener);
void tell_console_listener(console_stream stream, const std::string& line);

// Readers of decimal reals and whole numbers from text; each throws `failure` on bad text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A decimal real: optional sign ("+" too), fraction, exponent; "inf", "infinity", "nan" in any
// case. Blanks around the field are allowed. The whole field must be consumed.
double read_real(std::string_view text);

// The same without surrounding blanks and without throwing: false when the text is no real.
bool parse_real(std::string_view text, double& out);

// A whole number of any size, read exactly; its sign and size decide what it means to a caller.
struct whole_number {
  bool negative = false;
  std::optional<long long> value;  // nothing when beyond the range of long long
  double real = 0;                 // the nearest double, infinite beyond the doubles
};

// A bare field of optional sign and decimal digits: false when it is not one.
bool parse_whole_number(std::string_view text, whole_number& out);
// The same with blanks around it; throws `failure` when the text is not a whole number.
whole_number read_whole_number(std::string_view text);

// A bare field read as a long long without throwing: false when it is not a whole number in
// that range.
bool parse_whole(std::string_view text, long long& out);
// The same for text that is not plain digits of a size that cannot overflow.
bool parse_whole_general(std::string_view text, long long& out);

// Inline: a scene file's face indices are plain digits, millions of them.
inline bool parse_whole(std::string_view text, long long& out) {
  if (text.empty() || text.size() > 18) return parse_whole_general(text, out);
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return parse_whole_general(text, out);
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

// A command argument given either as a number or as decimal text; read as a real when asked.
class real_arg {
 public:
  real_arg(double v) : value_(v) {}
  real_arg(int v) : value_(static_cast<double>(v)) {}
  real_arg(std::string text) : value_(std::move(text)) {}
  real_arg(const char* text) : value_(std::string(text)) {}
  double value() const;  // throws `failure` when text does not read as a real
 private:
  std::variant<double, std::string> value_;
};

// A command's Step count, any whole number: a negative count takes no step, and the count read
// as a real divides the total change.
struct step_count {
  step_count(long long count);  // implicit: the keys pass plain counts
  step_count(const whole_number& count);
  bool negative;
  std::uint64_t taken;  // 0 when negative; a count beyond long long saturates
  double real;
};

// Triple text: strip leading and trailing '[' and ']', split at ','; fields keep their blanks.
std::vector<std::string> split_triple_text(std::string_view text);

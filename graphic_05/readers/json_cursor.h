// A forward reader of JSON text that decodes only what it is asked for: it walks the members of
// an object and the elements of an array, reads whole numbers and strings, and skips any other
// value without recursion, so that nesting of any depth costs nothing. Text that is not JSON
// where the reader looks throws json_error, with the byte where it went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct json_error : std::runtime_error {
  json_error(std::size_t at, const std::string& what);
  std::size_t at;  // counted from 0
};

class json_cursor {
 public:
  explicit json_cursor(std::string_view text) : text_(text) {}

  bool at_object();  // the value at the cursor is an object
  bool at_array();
  bool at_text();  // a string
  // For each member of the object at the cursor, `member(key)` with the cursor at the member's
  // value, which it may read or leave: a value left is skipped. Any other value is skipped.
  template <class Member> void members(Member&& member);
  // The same for each element of an array, `element(index)`.
  template <class Element> void elements(Element&& element);
  // The value at the cursor, moved past: its number when it is a whole number written without
  // a sign, fraction or exponent that fits 64 bits, its decoded text when it is a string.
  std::optional<std::uint64_t> whole_number();
  std::optional<std::string> text();
  std::optional<std::string_view> text_as_written();  // its bytes between the quotes
  void skip();                                        // the value at the cursor

 private:
  char next();  // the first byte after blanks, not moved past; throws at the end
  void expect(char c);
  bool take_if(char c);
  bool more(char close);           // after an element: a comma, or `close` ending the container
  std::string_view string_body();  // moved past the string; its bytes between the quotes
  void skip_scalar();
  std::uint32_t code_unit(std::string_view digits, std::size_t at) const;
  [[noreturn]] void fail(const char* what) const;

  std::string_view text_;
  std::size_t at_ = 0;
};

template <class Member> void json_cursor::members(Member&& member) {
  if (!at_object()) return skip();
  expect('{');
  if (take_if('}')) return;
  do {
    if (next() != '"') fail("a member's name should come here");
    const std::string key = *text();
    expect(':');
    next();  // to the value's first byte, so that a value left unread is known
    const std::size_t value = at_;
    member(key);
    if (at_ == value) skip();
  } while (more('}'));
}

template <class Element> void json_cursor::elements(Element&& element) {
  if (!at_array()) return skip();
  expect('[');
  if (take_if(']')) return;
  std::size_t index = 0;
  do {
    next();
    const std::size_t value = at_;
    element(index++);
    if (at_ == value) skip();
  } while (more(']'));
}

// How a scene text's lines become records, for both passes over a scene file: each line that
// opens with a one-letter record is visited with its fields and its line number. A Wavefront OBJ
// file (named *.obj) follows OBJ's line rules: comments anywhere on a line, '\' joining lines.
// Templates, so each pass's visit is inlined into its own walk.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "graphic_05/support/text_file.h"

namespace scene_detail {

// Calls visit(record, fields, line number) when the line opens with a one-letter record, with
// `fields` at the record's first value.
template <class Visit> void visit_record(std::string_view line, std::size_t number, Visit& visit) {
  field_reader fields(line);
  std::string_view record;
  if (fields.next(record) && record.size() == 1) visit(record[0], fields, number);
}

// Visits each line of whole lines numbered on from `before`; returns the number of lines walked.
template <class Visit>
std::size_t for_each_record(std::string_view text, std::size_t before, Visit& visit) {
  line_reader lines(text);
  for (std::string_view line; lines.next(line);)
    visit_record(line, before + lines.line_number(), visit);
  return lines.line_number();
}

inline const char* find_byte(const char* from, const char* end, char c) {
  const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found ? static_cast<const char*>(found) : end;
}

// OBJ's own line rules: '#' starts a comment anywhere on a line, and a '\' that ends a line
// (blanks may follow it) joins the next line to it in its place. The comment goes first, so a
// '\' that ends one (a Windows folder, say) joins nothing. A joined record is numbered by its
// first line.
class obj_lines {
 public:
  template <class Visit> std::size_t walk(std::string_view text, std::size_t before, Visit& visit);
  template <class Visit> void finish(Visit& visit) {  // a '\' on the file's last line
    if (joining_) visit_record(joined_, first_line_, visit);
    joining_ = false;
  }

 private:
  template <class Visit> void take(std::string_view line, std::size_t number, Visit& visit);
  std::string joined_;
  std::size_t first_line_ = 0;
  bool joining_ = false;
};

// A line before the text's next '#' and next '\' is a plain line, as in any scene file; so a
// file without either costs two memchr over it.
template <class Visit>
std::size_t obj_lines::walk(std::string_view text, std::size_t before, Visit& visit) {
  const char* const end = text.data() + text.size();
  const char* hash = find_byte(text.data(), end, '#');
  const char* backslash = find_byte(text.data(), end, '\\');
  line_reader lines(text);
  for (std::string_view line; lines.next(line);) {
    const std::size_t number = before + lines.line_number();
    const char* const line_end = line.data() + line.size();
    if (!joining_ && hash >= line_end && backslash >= line_end) {
      visit_record(line, number, visit);
      continue;
    }
    take(line, number, visit);
    if (hash < line_end) hash = find_byte(line_end, end, '#');
    if (backslash < line_end) backslash = find_byte(line_end, end, '\\');
  }
  return lines.line_number();
}

template <class Visit>
void obj_lines::take(std::string_view line, std::size_t number, Visit& visit) {
  std::string_view body = line.substr(0, line.find('#'));
  const std::size_t last = body.find_last_not_of(" \t\v\f\r");
  const bool continues = last != std::string_view::npos && body[last] == '\\';
  if (continues) body = body.substr(0, last);
  if (joining_) {
    joined_ += ' ';
    joined_ += body;
  } else if (continues) {
    joined_.assign(body);
    first_line_ = number;
  }
  if (continues) {
    joining_ = true;
  } else if (joining_) {
    joining_ = false;
    visit_record(joined_, first_line_, visit);
  } else {
    visit_record(body, number, visit);
  }
}

// A scene text's records, a piece of whole lines at a time, by the scene format's rules or, for
// a Wavefront OBJ file, by OBJ's.
class record_walk {
 public:
  explicit record_walk(bool obj) : obj_(obj) {}
  template <class Visit> void lines(std::string_view text, Visit&& visit) {
    lines_ += obj_ ? obj_lines_.walk(text, lines_, visit) : for_each_record(text, lines_, visit);
  }
  template <class Visit> void end(Visit&& visit) {
    if (obj_) obj_lines_.finish(visit);
  }

 private:
  bool obj_;
  obj_lines obj_lines_;
  std::size_t lines_ = 0;
};

// ".obj" in any case ends the name of a Wavefront OBJ file.
inline bool names_obj_file(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending == ".obj";
}

}  // namespace scene_detail

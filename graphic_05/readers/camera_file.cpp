/*
 * Turns camera-file text into camera_values and back. The parser goes line by line, lets the first
 * field choose the value to set, and gathers values in one working record, which is stored when
 * the next "c" line or the end of the text closes it. Lines with an unknown first field are
 * ignored. The formatter starts each camera with its "c" line, because the parser clears the
 * working record there.
 */
#include "graphic_05/readers/camera_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace {

struct camera_file_reader {
  const std::string& filename;
  std::size_t line = 0;

  // Fields after the first n are ignored, and too few throw with the number found. The field
  // reader is a copy, so the caller's own position does not move.
  template <std::size_t n> std::array<double, n> reals(field_reader fields, std::string_view kind) {
    std::array<double, n> values{};
    std::string_view field;
    for (std::size_t i = 0; i < n; ++i) {
      if (!fields.next(field))
        throw file_failure(filename, line, needs_numbers("'" + std::string(kind) + "'", n, i));
      if (!parse_real(field, values[i]))
        throw file_failure(filename, line, "'" + printable(field) + "' is not a real number");
    }
    return values;
  }

  point triple(field_reader fields, std::string_view kind) {
    const auto v = reals<3>(fields, kind);
    return {v[0], v[1], v[2]};
  }

  // A name or a type is kept and shown, so it must be text; the rest of a file may hold any
  // bytes (comments in another encoding, say).
  void check_text(std::string_view field, const char* what) const {
    if (!is_valid_utf8(field))
      throw file_failure(filename, line,
                         std::string(what) + " '" + printable(field) + "' is not UTF-8 text");
  }
};

// Whatever separates the fields of a name becomes one space, and no fields give an empty name.
std::string join_fields(field_reader fields) {
  std::string name;
  std::string_view field;
  while (fields.next(field)) {
    if (!name.empty()) name += ' ';
    name += field;
  }
  return name;
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, so bytes above 127 have to go in
  // as unsigned char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

std::vector<camera_values> parse_cameras(std::string_view text, const std::string& filename) {
  std::vector<camera_values> cameras;
  camera_file_reader reader{filename};
  std::optional<std::string> name;  // a "c" line does not reset the name
  // False until the first "c" line, so closing a record there stores nothing.
  bool pending = false;
  camera_values values;
  const auto end_record = [&] {
    if (!pending) return;
    if (!name) throw file_failure(filename, reader.line, "the first camera has no name");
    values.camera_name = *name;
    cameras.push_back(values);
  };
  line_reader lines(text);
  std::string_view line;
  while (lines.next(line)) {
    reader.line = lines.line_number();
    field_reader fields(line);
    std::string_view kind;
    if (!fields.next(kind)) continue;
    if (kind == "c") {
      // The open camera has to be stored before its values are reset. Its name is looked up only
      // now, so an "i" line may stand anywhere in the record, and a camera without one takes the
      // name last read.
      end_record();
      pending = true;
      values = camera_values{};
    } else if (kind == "i") {
      std::string joined = join_fields(fields);
      reader.check_text(joined, "the name");
      name = std::move(joined);
    } else if (kind == "t") {
      std::string_view type;
      if (!fields.next(type))
        throw file_failure(filename, reader.line, "'t' needs a projection type");
      reader.check_text(type, "the projection type");
      values.projection_type = lower_case(type);
    } else if (kind == "r") {
      values.vrp = reader.triple(fields, kind);
    } else if (kind == "n") {
      values.vpn = reader.triple(fields, kind);
    } else if (kind == "u") {
      values.vup = reader.triple(fields, kind);
    } else if (kind == "p") {
      values.prp = reader.triple(fields, kind);
    } else if (kind == "w") {
      values.w = reader.reals<6>(fields, kind);
    } else if (kind == "s") {
      values.s = reader.reals<4>(fields, kind);
    }
  }
  // No "c" line follows the last camera, so it is closed here.
  end_record();
  return cameras;
}

namespace {

void append_reals(std::string& text, const char* kind, std::initializer_list<double> values) {
  text += kind;
  for (const double v : values) text += ' ' + format_real(v);
  text += '\n';
}

}  // namespace

std::string format_cameras(const std::vector<camera_values>& cameras) {
  std::string text;
  for (const camera_values& c : cameras) {
    text += "c\n";
    // An empty name still gets its "i" line: without it the parser would give this camera the name
    // of the one before, or throw if it is the first.
    text += c.camera_name.empty() ? "i\n" : "i " + c.camera_name + '\n';
    text += "t " + c.projection_type.word() + '\n';
    append_reals(text, "r", {c.vrp.x, c.vrp.y, c.vrp.z});
    append_reals(text, "n", {c.vpn.x, c.vpn.y, c.vpn.z});
    append_reals(text, "u", {c.vup.x, c.vup.y, c.vup.z});
    append_reals(text, "p", {c.prp.x, c.prp.y, c.prp.z});
    append_reals(text, "w", {c.w[0], c.w[1], c.w[2], c.w[3], c.w[4], c.w[5]});
    append_reals(text, "s", {c.s[0], c.s[1], c.s[2], c.s[3]});
  }
  return text;
}

void write_cameras_file(const std::string& path, const std::vector<camera_values>& cameras) {
  write_text_file(path, format_cameras(cameras));
}

// Reading the camera file: records c, i, t, r, n, u, p, w and s; a camera is created when its
// record ends, with the values in force then.
#include <algorithm>
#include <cctype>

#include "graphic_05/cl_world.h"
#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"
#include "graphic_05/text_file.h"

namespace {

// The values of one camera record, with the defaults a "c" line restores.
struct camera_record {
  std::string projection_type = "parallel";
  point vrp{0, 0, 0}, vpn{0, 0, 1}, vup{0, 1, 0}, prp{0, 0, 1};
  std::array<double, 6> w{-1, 1, -1, 1, -1, 1};
  std::array<double, 4> s{0.1, 0.1, 0.4, 0.4};
};

struct camera_file_reader {
  // Held by reference, so the string passed in must outlive the reader.
  const std::string& filename;
  // Advanced by the loading loop before a line's fields are parsed, so a failure names the line
  // being read.
  std::size_t line = 0;

  // Takes the reader by value, so the caller's position does not move. Exactly n fields are read
  // and further ones ignored; "w -1 1 -1" fails with "'w' needs 6 numbers, found 3".
  template <std::size_t n> std::array<double, n> reals(field_reader fields, std::string_view kind) {
    std::array<double, n> values{};
    std::string_view field;
    for (std::size_t i = 0; i < n; ++i) {
      if (!fields.next(field))
        throw file_failure(filename, line, "'" + std::string(kind) + "' needs " +
                                               std::to_string(n) + " numbers, found " +
                                               std::to_string(i));
      if (!parse_real(field, values[i]))
        throw file_failure(filename, line, "'" + std::string(field) + "' is not a real number");
    }
    return values;
  }

  point triple(field_reader fields, std::string_view kind) {
    const auto v = reals<3>(fields, kind);
    return {v[0], v[1], v[2]};
  }
};

// Joins the remaining fields with single spaces, whatever separated them. With no fields left the
// name is empty, which still counts as a name.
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
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which bytes above 127 can become.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

void cl_world::load_cameras_file() {
  // Read before the old cameras are deleted, so they survive if reading throws.
  const std::string text = read_text_file(camera_file_path);
  del_cameras();
  camera_file_reader reader{camera_file_path};
  std::optional<std::string> name;  // a "c" line does not reset the name
  // Serves only as a mark that a "c" line has been seen; the fields being filled in are those of
  // `values`.
  std::optional<camera_record> pending;
  camera_record values;
  // Runs when a record ends, so an "i" line anywhere before the next "c" names the current camera,
  // and a record without one reuses the previous name.
  const auto create_pending = [&] {
    if (!pending) return;
    if (!name) throw file_failure(camera_file_path, reader.line, "the first camera has no name");
    add_camera(*name, values.projection_type, values.vrp, values.vpn, values.vup, values.prp,
               values.w, values.s, canvases.empty() ? nullptr : canvases.front());
  };
  line_reader lines(text);
  std::string_view line;
  while (lines.next(line)) {
    reader.line = lines.line_number();
    field_reader fields(line);
    std::string_view kind;
    if (!fields.next(kind)) continue;
    if (kind == "c") {
      // Must come before the reset below, which wipes the finished record's values. Values given
      // ahead of the first "c" are dropped by that same reset.
      create_pending();
      pending = camera_record{};
      values = camera_record{};
    } else if (kind == "i") {
      name = join_fields(fields);
    } else if (kind == "t") {
      std::string_view type;
      if (!fields.next(type)) throw file_failure(camera_file_path, reader.line, "'t' needs a projection type");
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
  // No "c" line follows the last record, so it is created here.
  create_pending();
  take_pictures();
}

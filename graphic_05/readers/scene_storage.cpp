/*
 * Sizes the arrays for a scene text without building any geometry. Lines given to read_lines, and
 * then end, pass through the record walk to read_record, which tallies vertices and faces and
 * keeps the resolution, face kind and control point count that later records depend on. Record
 * order therefore matters: a patch is sized by the state in force when its last control point
 * arrives. total joins the separate tallies.
 */
#include "graphic_05/readers/scene_storage.h"

#include <algorithm>

namespace scene_detail {

namespace {

// The first field read as a whole number, or nothing; the reader reports what does not read.
std::optional<whole_number> first_whole_number(field_reader& fields) {
  std::string_view field;
  whole_number number;
  if (!fields.next(field) || !parse_whole_number(field, number)) return std::nullopt;
  return number;
}

}  // namespace

storage larger(const storage& a, const storage& b) {
  return {std::max(a.vertices, b.vertices), std::max(a.offsets, b.offsets),
          std::max(a.indices, b.indices)};
}

storage patch_storage(long long r, bool quadrilaterals) {
  // For r = 3 a side has 4 points: 16 vertices and 9 cells, so 18 triangles with 54 indices, or 9
  // quadrilaterals with 36.
  const std::uint64_t side = static_cast<std::uint64_t>(r) + 1;
  const std::uint64_t cells = saturating_mul(side - 1, side - 1);
  return {saturating_mul(side, side), saturating_mul(cells, quadrilaterals ? 1 : 2),
          saturating_mul(cells, quadrilaterals ? 4 : 6)};
}

std::optional<resolution_fields> after_resolution_record(long long f, long long increment) {
  long long r = 0;
  const bool overflow = __builtin_add_overflow(f, increment, &r);
  // Overflow with a positive f means the sum is too large, which no increment can mend; with a
  // negative f it is handled like a resolution below 1.
  if (overflow && f > 0) return std::nullopt;
  if (overflow || r < 1) {
    // The new increment is 1 - f, so that f plus it is exactly 1: f = -5 with increment 3 gives
    // -2, so the increment becomes 6.
    if (__builtin_sub_overflow(1LL, f, &increment)) return std::nullopt;
    r = 1;
  }
  return resolution_fields{increment, r};
}

bool names_quadrilaterals(const whole_number& kind) { return kind.value == 4; }

void storage_estimate::read_record(char record, field_reader& fields) {
  switch (record) {
    case 'v':
      ++vertices_;
      break;
    case 'f':
      // Past the sample, faces are still counted but their fields are no longer split.
      if (++faces_ > sampled_lines) break;
      for (std::string_view index; fields.next(index);) ++sampled_indices_;
      break;
    case 'n':
      read_resolution(fields);
      break;
    case 'e':
      if (const auto kind = first_whole_number(fields))
        quadrilaterals_ = names_quadrilaterals(*kind);
      break;
    case 'b':
      read_control_point();
      break;
    case 'l':
    case 'p':
      if (obj_) read_obj_faces(record, fields);
      break;
    default:
      break;
  }
}

// An OBJ polyline of k points makes k - 1 faces of two indices; k points make k faces of one.
void storage_estimate::read_obj_faces(char record, field_reader& fields) {
  std::uint64_t k = 0;
  for (std::string_view index; fields.next(index);) ++k;
  const std::uint64_t faces = record == 'p' ? k : (k > 0 ? k - 1 : 0);
  obj_faces_ = obj_faces_ + storage{0, faces, record == 'p' ? faces : 2 * faces};
}

void storage_estimate::read_resolution(field_reader& fields) {
  const auto f = first_whole_number(fields);
  if (!f || !f->value) return;
  if (const auto next = after_resolution_record(*f->value, resolution_.resolution_increment))
    resolution_ = *next;
}

void storage_estimate::read_control_point() {
  if (++control_points_ < 16) return;
  control_points_ = 0;
  if (resolution_.resolution)
    patches_ = patches_ + patch_storage(*resolution_.resolution, quadrilaterals_);
}

storage storage_estimate::total() const {
  // The extra offset is the leading one, which stands even without faces.
  storage mesh{vertices_, 1 + faces_, 0};
  if (faces_ > 0) {
    const std::uint64_t sampled = std::min(faces_, sampled_lines);
    // Scales the sample up to every f record, rounding up: 1025 faces whose first 1024 hold 3073
    // indices give 3077.
    mesh.indices = saturating_add(saturating_mul(faces_, sampled_indices_), sampled - 1) / sampled;
  }
  return mesh + patches_ + obj_faces_;
}

void storage_estimate::read_lines(std::string_view text) {
  const auto visit = [this](char record, field_reader& fields, std::size_t line) {
    read_record(record, fields);
    // vertices are made in file order, so the first line past the wanted one made it
    if (wanted_vertex_ && !found_line_ && vertices_ + patches_.vertices > *wanted_vertex_)
      found_line_ = line;
  };
  walk_.lines(text, visit);
}

void storage_estimate::end() {
  walk_.end(
      [this](char record, field_reader& fields, std::size_t) { read_record(record, fields); });
}

}  // namespace scene_detail

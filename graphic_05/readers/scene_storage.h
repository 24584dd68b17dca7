// What a scene's arrays hold and cost while a scene file loads: element counts of vertex
// columns, face offsets and face indices, their bytes with what drawing them takes, what one
// Bezier patch adds; the n and e records' rules that both passes share; and the first pass,
// which reads the text without keeping it to size the arrays (and to find the line that made a
// given vertex).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphic_05/mesh/scene_data.h"
#include "graphic_05/readers/scene_lines.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace scene_detail {

// What one element of each of the load's arrays costs, with what drawing it takes: a face index
// is one edge, and so one line in every camera's pool.
struct unit_bytes {
  std::uint64_t vertex = sizeof(hpoint);
  std::uint64_t offset = sizeof(std::uint64_t);
  std::uint64_t index = sizeof(std::uint32_t);
  explicit unit_bytes(const drawing_cost& drawing)
      : vertex(sizeof(hpoint) + drawing.per_vertex),
        index(sizeof(std::uint32_t) + drawing.per_edge) {}
};

// Element counts of the load's arrays: vertex columns, face offsets and face indices.
struct storage {
  std::uint64_t vertices = 0;
  std::uint64_t offsets = 0;
  std::uint64_t indices = 0;

  std::uint64_t bytes(const unit_bytes& unit) const {
    return saturating_add(
        saturating_add(saturating_mul(vertices, unit.vertex), saturating_mul(offsets, unit.offset)),
        saturating_mul(indices, unit.index));
  }
  friend storage operator+(const storage& a, const storage& b) {
    return {saturating_add(a.vertices, b.vertices), saturating_add(a.offsets, b.offsets),
            saturating_add(a.indices, b.indices)};
  }
};

// Each count the larger of the two.
storage larger(const storage& a, const storage& b);

// What one patch adds: (r + 1)^2 vertices and r^2 cells of one quadrilateral or two triangles.
storage patch_storage(long long r, bool quadrilaterals);

// The fields after an n record of `f`: the increment rises so that the resolution is at least
// 1. Nothing when the increment or the resolution would leave the range of long long.
std::optional<resolution_fields> after_resolution_record(long long f, long long increment);

// An e record's face kind: 4, however it is written, makes quadrilaterals; any other whole
// number, of any size, triangles.
bool names_quadrilaterals(const whole_number& kind);

// What the text makes, so that an ordinary scene file allocates its arrays once: v and f
// records are counted (indices per face sampled from the first f lines), and each patch is
// sized by the n and e records in force at its 16th b record, read as the reader reads them.
class storage_estimate {
 public:
  storage_estimate(long long increment, bool obj)
      : resolution_{increment, std::nullopt}, obj_(obj), walk_(obj) {}
  void read_lines(std::string_view text);  // whole lines, following the previous call's
  void end();                              // after the last line
  storage total() const;
  // Notes the line that makes vertex `index` (from 0) of the file, which line_found() gives.
  void look_for_vertex(std::uint64_t index) { wanted_vertex_ = index; }
  std::optional<std::size_t> line_found() const { return found_line_; }

 private:
  static constexpr std::uint64_t sampled_lines = 1024;
  void read_record(char record, field_reader& fields);
  void read_resolution(field_reader& fields);
  void read_control_point();
  void read_obj_faces(char record, field_reader& fields);

  storage patches_{}, obj_faces_{};
  std::uint64_t vertices_ = 0, faces_ = 0, sampled_indices_ = 0;
  resolution_fields resolution_;
  bool obj_;
  bool quadrilaterals_ = false;
  int control_points_ = 0;
  record_walk walk_;
  std::optional<std::uint64_t> wanted_vertex_;
  std::optional<std::size_t> found_line_;
};

}  // namespace scene_detail

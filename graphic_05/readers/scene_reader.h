// The second pass over a scene text: v, f, n, e and b records into one vertex list and one face
// list, tessellating each Bezier patch as soon as its 16th control point is read, within the
// load's memory budget; in an OBJ file, l records (a face of two indices per segment) and p
// records (a face of one index per point) too, and a file of vertices alone gets a face of one
// index per vertex. Face fields may be "i", "i/t", "i/t/n" or "i//n", and a negative index
// counts back from the last vertex made so far. Failures name the file and the line.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/mesh/scene_data.h"
#include "graphic_05/readers/scene_lines.h"
#include "graphic_05/readers/scene_storage.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace scene_detail {

// An f index that names no vertex when it is read, kept for the check after the last line.
struct pending_index {
  std::uint64_t key;  // the vertex it names, or never_a_vertex
  std::size_t line;
  std::string given;  // the field as the file gives it
  char record;        // f, or an OBJ file's l or p
};

class scene_reader {
 public:
  scene_reader(const std::string& filename, resolution_fields& resolution,
               std::size_t memory_budget, const drawing_cost& drawing)
      : filename_(filename),
        resolution_(resolution),
        budget_(memory_budget),
        unit_(drawing),
        counts_lines_(drawing.per_edge > 0),
        obj_(names_obj_file(filename)),
        walk_(obj_) {}

  void reserve_for(const storage& estimate);
  // Whole lines, numbered on from the previous call's.
  void read_lines(std::string_view text);
  scene_data finish();

 private:
  void read_record(char record, field_reader& fields);
  void read_vertex(field_reader& fields);
  void read_face(field_reader& fields);
  void read_polyline(field_reader& fields);
  void read_points(field_reader& fields);
  void add_face(std::initializer_list<std::uint32_t> indices);
  void add_point_faces();
  void read_resolution(field_reader& fields);
  void read_face_kind(field_reader& fields);
  void read_control_point(field_reader& fields);
  void complete_patch();

  template <std::size_t count>
  std::array<std::string_view, count> take_fields(field_reader& fields, char record) const;
  point point_fields(field_reader& fields, char record) const;
  long long whole_part(std::string_view part, std::string_view field, char record,
                       const char* what) const;
  whole_number whole_number_field(std::string_view field, char record, const char* what) const;

  long long vertex_number(std::string_view field) const;
  void check_references(std::string_view field, std::size_t slash) const;
  std::uint32_t face_index(long long value, std::string_view given);
  std::uint64_t counted_back(long long value, std::string_view given) const;
  std::uint64_t index_key(long long value) const;
  void check_face_indices();
  [[noreturn]] void report_unnamed_vertex(const pending_index& index);

  storage sizes() const;
  storage capacities() const;
  std::optional<std::string> shortage(const storage& extra) const;
  void make_room(const storage& extra);
  void grow(const storage& extra);
  void reserve(const storage& capacity);

  [[noreturn]] void fail(const std::string& message) const;

  const std::string& filename_;
  resolution_fields& resolution_;
  std::uint64_t budget_;
  unit_bytes unit_;
  bool counts_lines_;  // the budget covers the cameras' lines too
  bool obj_;           // a Wavefront OBJ file: its l and p records are faces too
  record_walk walk_;
  char record_ = 'f';  // the record whose indices are being read
  std::size_t line_ = 0;

  scene_data data_;
  // While every face is a triangle the faces keep no offsets: these are the offsets and the
  // room for them that the budget counts meanwhile, as if they were there.
  std::uint64_t implicit_offsets_ = 1, offset_room_ = 1;
  void end_face(std::uint64_t corners);  // of the last `corners` indices
  std::vector<std::uint64_t>& keep_offsets(std::uint64_t corners_after);
  std::uint64_t v_pointer_ = 0;
  int b_counter_ = 0;
  bool quadrilaterals_ = false;  // the last e record's face kind was 4
  bool patches_may_complete_ = false;
  std::array<point, 16> control_points_{};
  // Keys strictly increase, so the first index of the file that names no vertex is among them.
  std::vector<pending_index> pending_;
};

}  // namespace scene_detail

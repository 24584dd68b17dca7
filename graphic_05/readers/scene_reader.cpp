#include "graphic_05/readers/scene_reader.h"

#include <algorithm>

#include "graphic_05/mesh/bezier.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"

namespace scene_detail {

namespace {

// The key of a face index that can never name a vertex (negative, or beyond 32 bits).
constexpr std::uint64_t never_a_vertex = u64_max;

// A field as a report quotes it; bytes that are not text show escaped.
std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(printable(text)).push_back('\'');
  return out;
}

}  // namespace

void scene_reader::reserve_for(const storage& estimate) {
  if (estimate.vertices <= max_vertices && estimate.bytes(unit_) <= budget_) reserve(estimate);
}

void scene_reader::read_lines(std::string_view text) {
  walk_.lines(text, [this](char record, field_reader& fields, std::size_t line) {
    line_ = line;
    read_record(record, fields);
  });
}

scene_data scene_reader::finish() {
  walk_.end([this](char record, field_reader& fields, std::size_t line) {
    line_ = line;
    read_record(record, fields);
  });
  check_face_indices();
  if (obj_ && data_.faces.size() == 0) add_point_faces();
  data_.faces.compact();
  return std::move(data_);
}

// An OBJ file of vertices alone is a cloud of points: each vertex a face of one index.
void scene_reader::add_point_faces() {
  const std::uint64_t n = data_.vertices.size();
  if (n == 0) return;
  make_room({0, n, n});
  for (std::uint64_t v = 0; v < n; ++v) add_face({static_cast<std::uint32_t>(v)});
}

void scene_reader::read_record(char record, field_reader& fields) {
  switch (record) {
    case 'v':
      return read_vertex(fields);
    case 'f':
      return read_face(fields);
    case 'n':
      return read_resolution(fields);
    case 'e':
      return read_face_kind(fields);
    case 'b':
      return read_control_point(fields);
    case 'l':
      return obj_ ? read_polyline(fields) : void();
    case 'p':
      return obj_ ? read_points(fields) : void();
    default:
      return;
  }
}

void scene_reader::read_vertex(field_reader& fields) {
  const point p = point_fields(fields, 'v');
  auto& columns = data_.vertices.columns;
  if (columns.size() == columns.capacity()) grow({1, 0, 0});
  columns.push_back({p.x, p.y, p.z, 1});
}

void scene_reader::read_face(field_reader& fields) {
  record_ = 'f';
  std::uint64_t count = 0;
  auto& index = data_.faces.index;
  for (std::string_view field; fields.next(field); ++count) {
    const long long value = vertex_number(field);
    if (index.size() == index.capacity()) grow({0, 0, 1});
    index.push_back(face_index(value, field));
  }
  end_face(count);
  data_.number_of_edges += count;
}

// An OBJ polyline: a face of two indices for each of its segments.
void scene_reader::read_polyline(field_reader& fields) {
  record_ = 'l';
  std::string_view field;
  if (!fields.next(field)) return;
  std::uint32_t from = face_index(vertex_number(field), field);
  while (fields.next(field)) {
    const std::uint32_t to = face_index(vertex_number(field), field);
    add_face({from, to});
    from = to;
  }
}

// OBJ points: a face of one index for each, drawn as the one-index face of an f record.
void scene_reader::read_points(field_reader& fields) {
  record_ = 'p';
  for (std::string_view field; fields.next(field);)
    add_face({face_index(vertex_number(field), field)});
}

void scene_reader::add_face(std::initializer_list<std::uint32_t> indices) {
  auto& index = data_.faces.index;
  for (const std::uint32_t i : indices) {
    if (index.size() == index.capacity()) grow({0, 0, 1});
    index.push_back(i);
  }
  end_face(indices.size());
  data_.number_of_edges += indices.size();
}

void scene_reader::end_face(std::uint64_t corners) {
  if (data_.faces.implicit_offsets() && corners == 3) {
    if (implicit_offsets_ == offset_room_) grow({0, 1, 0});
    ++implicit_offsets_;
    return;
  }
  auto& offset = keep_offsets(corners);
  if (offset.size() == offset.capacity()) grow({0, 1, 0});
  offset.push_back(data_.faces.index.size());
}

// The faces' offsets from now on, written for the faces before the last `corners_after`
// indices, in the room counted for them.
std::vector<std::uint64_t>& scene_reader::keep_offsets(std::uint64_t corners_after) {
  if (!data_.faces.implicit_offsets()) return data_.faces.explicit_offsets();
  std::vector<std::uint64_t>& offset =
      data_.faces.explicit_offsets((data_.faces.index.size() - corners_after) / 3, offset_room_);
  implicit_offsets_ = offset_room_ = 0;
  return offset;
}

void scene_reader::read_resolution(field_reader& fields) {
  const auto [field] = take_fields<1>(fields, 'n');
  const whole_number f = whole_number_field(field, 'n', "resolution");
  if (!f.value) fail("'n' resolution " + quoted(field) + " is out of range");
  const auto next = after_resolution_record(*f.value, resolution_.resolution_increment);
  if (!next) fail("'n' resolution " + quoted(field) + " makes the resolution out of range");
  resolution_ = *next;
  patches_may_complete_ = true;
  say({"Resolution = ", *resolution_.resolution});
}

void scene_reader::read_face_kind(field_reader& fields) {
  const auto [field] = take_fields<1>(fields, 'e');
  quadrilaterals_ = names_quadrilaterals(whole_number_field(field, 'e', "face kind"));
}

void scene_reader::read_control_point(field_reader& fields) {
  control_points_[b_counter_] = point_fields(fields, 'b');
  if (++b_counter_ == 16) complete_patch();
}

void scene_reader::complete_patch() {
  if (!patches_may_complete_) fail("'b' completes a patch before the file's first 'n' record");
  const long long r = *resolution_.resolution;
  const storage extra = patch_storage(r, quadrilaterals_);
  if (const auto reason = shortage(extra)) {
    fail("a patch at resolution " + std::to_string(r) + " would need " + *reason);
  }
  make_room(extra);
  if (quadrilaterals_) keep_offsets(0);
  // A patch that fits 32-bit indices has a resolution below 2^16.
  data_.number_of_edges +=
      tessellate_patch(control_points_, static_cast<int>(r), quadrilaterals_ ? 4 : 3,
                       static_cast<std::uint32_t>(v_pointer_), data_.vertices, data_.faces);
  v_pointer_ += extra.vertices;
  if (data_.faces.implicit_offsets()) implicit_offsets_ = data_.faces.size() + 1;
  b_counter_ = 0;
}

template <std::size_t count>
std::array<std::string_view, count> scene_reader::take_fields(field_reader& fields,
                                                              char record) const {
  std::array<std::string_view, count> taken;
  for (std::size_t found = 0; found < count; ++found) {
    if (!fields.next(taken[found])) {
      fail(needs_numbers(quoted({&record, 1}), count, found));
    }
  }
  return taken;
}

point scene_reader::point_fields(field_reader& fields, char record) const {
  const auto taken = take_fields<3>(fields, record);
  std::array<double, 3> xyz;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!parse_real(taken[i], xyz[i])) {
      fail(quoted({&record, 1}) + " coordinate " + quoted(taken[i]) + " is not a number");
    }
  }
  return {xyz[0], xyz[1], xyz[2]};
}

// Reads `part` of `field` as a whole number; a failure quotes the field as the file gives it.
long long scene_reader::whole_part(std::string_view part, std::string_view field, char record,
                                   const char* what) const {
  long long value = 0;
  if (parse_whole(part, value)) return value;
  whole_number number;
  fail(quoted({&record, 1}) + " " + what + " " + quoted(field) +
       (parse_whole_number(part, number) ? " is out of range" : " is not a whole number"));
}

whole_number scene_reader::whole_number_field(std::string_view field, char record,
                                              const char* what) const {
  whole_number number;
  if (!parse_whole_number(field, number))
    fail(quoted({&record, 1}) + " " + what + " " + quoted(field) + " is not a whole number");
  return number;
}

// An f field is "i", "i/t", "i/t/n" or "i//n": the vertex number before the first '/', then
// texture and normal references that are whole numbers or empty, and are not used.
long long scene_reader::vertex_number(std::string_view field) const {
  const std::size_t slash = field.find('/');
  const long long value = whole_part(field.substr(0, slash), field, record_, "index");
  if (slash != std::string_view::npos) check_references(field, slash);
  return value;
}

void scene_reader::check_references(std::string_view field, std::size_t slash) const {
  std::string_view rest = field.substr(slash + 1);
  for (int references = 1;; ++references) {
    const std::size_t next = rest.find('/');
    const std::string_view reference = rest.substr(0, next);
    whole_number unused;
    if (!reference.empty() && !parse_whole_number(reference, unused)) {
      fail(quoted({&record_, 1}) + " index " + quoted(field) + " has a reference " +
           quoted(reference) + " that is not a whole number");
    }
    if (next == std::string_view::npos) return;
    if (references == 2)
      fail(quoted({&record_, 1}) + " index " + quoted(field) + " has more than 3 parts");
    rest.remove_prefix(next + 1);
  }
}

// The vertex that v_pointer + value - 1 names, or for a negative value the one counted back from
// the last vertex made so far. Whether a positive one exists is known only after the last line,
// so an index beyond the vertices made so far is remembered.
std::uint32_t scene_reader::face_index(long long value, std::string_view given) {
  if (given.front() == '-') return static_cast<std::uint32_t>(counted_back(value, given));
  const std::uint64_t key = index_key(value);
  if (key >= data_.vertices.size() && (pending_.empty() || key > pending_.back().key)) {
    pending_.push_back({key, line_, std::string(given), record_});
  }
  return static_cast<std::uint32_t>(key);  // a key beyond 32 bits fails the load at the end
}

// -1 is the vertex made last before this line, -2 the one before it; "-0" names none.
std::uint64_t scene_reader::counted_back(long long value, std::string_view given) const {
  const std::uint64_t made = data_.vertices.size();
  if (value == 0)
    fail(quoted({&record_, 1}) + " index " + quoted(given) +
         " names no vertex; -1 is the last one");
  const std::uint64_t back = static_cast<std::uint64_t>(-(value + 1)) + 1;
  if (back > made) {
    fail(quoted({&record_, 1}) + " index " + quoted(given) +
         " counts back past the first vertex; " + std::to_string(made) +
         (made == 1 ? " vertex comes" : " vertices come") + " before it");
  }
  return made - back;
}

std::uint64_t scene_reader::index_key(long long value) const {
  constexpr auto limit = static_cast<long long>(max_vertices);
  if (value <= -limit || value > limit) return never_a_vertex;
  const long long index = static_cast<long long>(v_pointer_) + value - 1;
  return index < 0 || index >= limit ? never_a_vertex : static_cast<std::uint64_t>(index);
}

void scene_reader::check_face_indices() {
  const std::uint64_t count = data_.vertices.size();
  const auto first_bad = std::partition_point(
      pending_.begin(), pending_.end(), [count](const pending_index& p) { return p.key < count; });
  if (first_bad != pending_.end()) report_unnamed_vertex(*first_bad);
}

void scene_reader::report_unnamed_vertex(const pending_index& index) {
  line_ = index.line;
  const std::uint64_t count = data_.vertices.size();
  fail(quoted({&index.record, 1}) + " index " + quoted(index.given) +
       " names no vertex; the scene has " + std::to_string(count) +
       (count == 1 ? " vertex" : " vertices"));
}

storage scene_reader::sizes() const {
  const bool implicit = data_.faces.implicit_offsets();
  return {data_.vertices.columns.size(),
          implicit ? implicit_offsets_ : data_.faces.stored_offsets().size(),
          data_.faces.index.size()};
}

storage scene_reader::capacities() const {
  const bool implicit = data_.faces.implicit_offsets();
  return {data_.vertices.columns.capacity(),
          implicit ? offset_room_ : data_.faces.stored_offsets().capacity(),
          data_.faces.index.capacity()};
}

// Why the arrays cannot take `extra` more elements, or nothing when they can.
std::optional<std::string> scene_reader::shortage(const storage& extra) const {
  const storage needed = sizes() + extra;
  if (needed.vertices > max_vertices) {
    return "more than " + std::to_string(max_vertices) +
           " vertices, which 32-bit indices cannot name";
  }
  if (larger(capacities(), needed).bytes(unit_) > budget_) {
    return "more than the " + std::to_string(budget_) + " bytes of memory a load may use" +
           (counts_lines_ ? ", counting every camera's lines" : "");
  }
  return std::nullopt;
}

void scene_reader::make_room(const storage& extra) {
  const storage needed = sizes() + extra;
  const storage held = capacities();
  if (needed.vertices > held.vertices || needed.offsets > held.offsets ||
      needed.indices > held.indices) {
    grow(extra);
  }
}

// Grows geometrically; near the budget, the arrays that grow share what the budget has left.
void scene_reader::grow(const storage& extra) {
  if (const auto reason = shortage(extra)) fail("the scene would need " + *reason);
  const storage held = capacities();
  const storage exact = larger(held, sizes() + extra);
  const auto doubled = [](std::uint64_t had, std::uint64_t need) {
    return need <= had ? had : std::max(need, saturating_mul(had, 2));
  };
  storage target{std::min(doubled(held.vertices, exact.vertices), max_vertices),
                 doubled(held.offsets, exact.offsets), doubled(held.indices, exact.indices)};
  if (target.bytes(unit_) > budget_) {
    const bool v = exact.vertices > held.vertices, o = exact.offsets > held.offsets,
               i = exact.indices > held.indices;
    const std::uint64_t bytes_per_share =
        (v ? unit_.vertex : 0) + (o ? unit_.offset : 0) + (i ? unit_.index : 0);
    const std::uint64_t share = (budget_ - exact.bytes(unit_)) / bytes_per_share;
    target = {v ? std::min(exact.vertices + share, max_vertices) : held.vertices,
              o ? exact.offsets + share : held.offsets, i ? exact.indices + share : held.indices};
  }
  reserve(target);
}

void scene_reader::reserve(const storage& capacity) {
  data_.vertices.columns.reserve(capacity.vertices);
  if (data_.faces.implicit_offsets())
    offset_room_ = std::max(offset_room_, capacity.offsets);  // as a reserve would
  else
    data_.faces.explicit_offsets().reserve(capacity.offsets);
  data_.faces.index.reserve(capacity.indices);
}

void scene_reader::fail(const std::string& message) const {
  throw file_failure(filename_, line_, message);
}

}  // namespace scene_detail

#include "graphic_05/scene_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "graphic_05/bezier.h"
#include "graphic_05/console.h"
#include "graphic_05/counts.h"
#include "graphic_05/failure.h"
#include "graphic_05/numbers.h"
#include "graphic_05/text_file.h"

namespace {

// The key of a face index that can never name a vertex (negative, or beyond 32 bits).
constexpr std::uint64_t never_a_vertex = u64_max;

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
    return saturating_add(saturating_add(saturating_mul(vertices, unit.vertex),
                                         saturating_mul(offsets, unit.offset)),
                          saturating_mul(indices, unit.index));
  }
  friend storage operator+(const storage& a, const storage& b) {
    return {saturating_add(a.vertices, b.vertices), saturating_add(a.offsets, b.offsets),
            saturating_add(a.indices, b.indices)};
  }
};

storage larger(const storage& a, const storage& b) {
  return {std::max(a.vertices, b.vertices), std::max(a.offsets, b.offsets),
          std::max(a.indices, b.indices)};
}

// What one patch adds: (r + 1)^2 vertices and r^2 cells of one quadrilateral or two triangles.
storage patch_storage(long long r, bool quadrilaterals) {
  const std::uint64_t side = static_cast<std::uint64_t>(r) + 1;
  const std::uint64_t cells = saturating_mul(side - 1, side - 1);
  return {saturating_mul(side, side), saturating_mul(cells, quadrilaterals ? 1 : 2),
          saturating_mul(cells, quadrilaterals ? 4 : 6)};
}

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

const char* find_byte(const char* from, const char* end, char c) {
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
bool names_obj_file(std::string_view path) {
  if (path.size() < 4) return false;
  std::string ending(path.substr(path.size() - 4));
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending == ".obj";
}

// The fields after an n record of `f`: the increment rises so that the resolution is at least
// 1. Nothing when the increment or the resolution would leave the range of long long.
std::optional<resolution_fields> after_resolution_record(long long f, long long increment) {
  long long r = 0;
  const bool overflow = __builtin_add_overflow(f, increment, &r);
  if (overflow && f > 0) return std::nullopt;
  if (overflow || r < 1) {
    if (__builtin_sub_overflow(1LL, f, &increment)) return std::nullopt;
    r = 1;
  }
  return resolution_fields{increment, r};
}

// An e record's face kind: 4, however it is written, makes quadrilaterals; any other whole
// number, of any size, triangles.
bool names_quadrilaterals(const whole_number& kind) { return kind.value == 4; }

// The first field read as a whole number, or nothing; the reader reports what does not read.
std::optional<whole_number> first_whole_number(field_reader& fields) {
  std::string_view field;
  whole_number number;
  if (!fields.next(field) || !parse_whole_number(field, number)) return std::nullopt;
  return number;
}

// What the text makes, so that an ordinary scene file allocates its arrays once: v and f
// records are counted (indices per face sampled from the first f lines), and each patch is
// sized by the n and e records in force at its 16th b record, read as the reader reads them.
class storage_estimate {
 public:
  storage_estimate(long long increment, bool obj)
      : resolution_{increment, std::nullopt}, walk_(obj) {}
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

  storage patches_{};
  std::uint64_t vertices_ = 0, faces_ = 0, sampled_indices_ = 0;
  resolution_fields resolution_;
  bool quadrilaterals_ = false;
  int control_points_ = 0;
  record_walk walk_;
  std::optional<std::uint64_t> wanted_vertex_;
  std::optional<std::size_t> found_line_;
};

void storage_estimate::read_record(char record, field_reader& fields) {
  switch (record) {
    case 'v': ++vertices_; break;
    case 'f':
      if (++faces_ > sampled_lines) break;
      for (std::string_view index; fields.next(index);) ++sampled_indices_;
      break;
    case 'n': read_resolution(fields); break;
    case 'e':
      if (const auto kind = first_whole_number(fields))
        quadrilaterals_ = names_quadrilaterals(*kind);
      break;
    case 'b': read_control_point(); break;
    default: break;
  }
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
  storage mesh{vertices_, 1 + faces_, 0};
  if (faces_ > 0) {
    const std::uint64_t sampled = std::min(faces_, sampled_lines);
    mesh.indices = saturating_add(saturating_mul(faces_, sampled_indices_), sampled - 1) / sampled;
  }
  return mesh + patches_;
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

// A field as a report quotes it; bytes that are not text show escaped.
std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(printable(text)).push_back('\'');
  return out;
}

// An f index that names no vertex when it is read, kept for the check after the last line.
struct pending_index {
  std::uint64_t key;  // the vertex it names, or never_a_vertex
  std::size_t line;
  std::string given;  // the field as the file gives it
};

class scene_reader {
 public:
  scene_reader(const std::string& filename, resolution_fields& resolution,
               std::size_t memory_budget, const drawing_cost& drawing)
      : filename_(filename), resolution_(resolution), budget_(memory_budget), unit_(drawing),
        counts_lines_(drawing.per_edge > 0), walk_(names_obj_file(filename)) {}

  void reserve_for(const storage& estimate);
  // Whole lines, numbered on from the previous call's.
  void read_lines(std::string_view text);
  scene_data finish();

 private:
  void read_record(char record, field_reader& fields);
  void read_vertex(field_reader& fields);
  void read_face(field_reader& fields);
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
  record_walk walk_;
  std::size_t line_ = 0;

  scene_data data_;
  std::uint64_t v_pointer_ = 0;
  int b_counter_ = 0;
  bool quadrilaterals_ = false;  // the last e record's face kind was 4
  bool patches_may_complete_ = false;
  std::array<point, 16> control_points_{};
  // Keys strictly increase, so the first index of the file that names no vertex is among them.
  std::vector<pending_index> pending_;
};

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
  return std::move(data_);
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
  std::uint64_t count = 0;
  auto& index = data_.faces.index;
  for (std::string_view field; fields.next(field); ++count) {
    const long long value = vertex_number(field);
    if (index.size() == index.capacity()) grow({0, 0, 1});
    index.push_back(face_index(value, field));
  }
  auto& offset = data_.faces.offset;
  if (offset.size() == offset.capacity()) grow({0, 1, 0});
  offset.push_back(index.size());
  data_.number_of_edges += count;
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
  // A patch that fits 32-bit indices has a resolution below 2^16.
  data_.number_of_edges +=
      tessellate_patch(control_points_, static_cast<int>(r), quadrilaterals_ ? 4 : 3,
                       static_cast<std::uint32_t>(v_pointer_), data_.vertices, data_.faces);
  v_pointer_ += extra.vertices;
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
  const long long value = whole_part(field.substr(0, slash), field, 'f', "index");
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
      fail("'f' index " + quoted(field) + " has a reference " + quoted(reference) +
           " that is not a whole number");
    }
    if (next == std::string_view::npos) return;
    if (references == 2) fail("'f' index " + quoted(field) + " has more than 3 parts");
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
    pending_.push_back({key, line_, std::string(given)});
  }
  return static_cast<std::uint32_t>(key);  // a key beyond 32 bits fails the load at the end
}

// -1 is the vertex made last before this line, -2 the one before it; "-0" names none.
std::uint64_t scene_reader::counted_back(long long value, std::string_view given) const {
  const std::uint64_t made = data_.vertices.size();
  if (value == 0) fail("'f' index " + quoted(given) + " names no vertex; -1 is the last one");
  const std::uint64_t back = static_cast<std::uint64_t>(-(value + 1)) + 1;
  if (back > made) {
    fail("'f' index " + quoted(given) + " counts back past the first vertex; " +
         std::to_string(made) + (made == 1 ? " vertex comes" : " vertices come") +
         " before it");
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
  fail("'f' index " + quoted(index.given) + " names no vertex; the scene has " +
       std::to_string(count) + (count == 1 ? " vertex" : " vertices"));
}

storage scene_reader::sizes() const {
  return {data_.vertices.columns.size(), data_.faces.offset.size(), data_.faces.index.size()};
}

storage scene_reader::capacities() const {
  return {data_.vertices.columns.capacity(), data_.faces.offset.capacity(),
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
  data_.faces.offset.reserve(capacity.offsets);
  data_.faces.index.reserve(capacity.indices);
}

void scene_reader::fail(const std::string& message) const {
  throw file_failure(filename_, line_, message);
}

}  // namespace

scene_data parse_scene(std::string_view text, const std::string& filename,
                       resolution_fields& resolution, std::size_t memory_budget,
                       const drawing_cost& drawing) {
  storage_estimate estimate(resolution.resolution_increment, names_obj_file(filename));
  estimate.read_lines(text);
  estimate.end();
  scene_reader reader(filename, resolution, memory_budget, drawing);
  reader.reserve_for(estimate.total());
  reader.read_lines(text);
  return reader.finish();
}

// Two passes over the file, a piece at a time: the first checks that it is text and sizes the
// arrays, the second reads it; so the file's text is never held whole. A pipe is read whole.
scene_data load_scene_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing) {
  text_file_pieces file(path);
  // The second pass needs a rewind, which a pipe cannot do, so parse_scene makes both passes over
  // the text held in memory.
  if (!file.regular())
    return parse_scene(file.read_whole(memory_budget), path, resolution, memory_budget, drawing);
  // Takes the increment before the reader's n records change it.
  storage_estimate estimate(resolution.resolution_increment, names_obj_file(path));
  for (std::string_view piece; file.next(piece);) estimate.read_lines(piece);
  estimate.end();
  file.rewind();
  scene_reader reader(path, resolution, memory_budget, drawing);
  reader.reserve_for(estimate.total());
  for (std::string_view piece; file.next(piece);) reader.read_lines(piece);
  return reader.finish();
}

std::optional<std::size_t> line_of_vertex(const std::string& path, long long resolution_increment,
                                          std::uint64_t index) {
  try {
    text_file_pieces file(path);
    if (!file.regular()) return std::nullopt;
    storage_estimate estimate(resolution_increment, names_obj_file(path));
    estimate.look_for_vertex(index);
    for (std::string_view piece; file.next(piece) && !estimate.line_found();)
      estimate.read_lines(piece);
    return estimate.line_found();
  } catch (const failure&) {
    return std::nullopt;  // the file no longer reads
  }
}

std::size_t default_scene_memory_budget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::size_t{1} << 31;  // unknown machine: 2 GiB
  // Halving the pages before multiplying keeps the product small: 4194304 pages of 4096 bytes give
  // 8 GiB. An odd page is dropped.
  return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(page_size);
}

std::size_t address_space_left() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::size_t>::max();
  // The first number in statm is the process's whole size in pages. If it cannot be read, pages
  // stays 0 and the full limit counts as left.
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
  return used >= limit.rlim_cur ? 0 : static_cast<std::size_t>(limit.rlim_cur - used);
}

// Saturation matters because 2^61 offsets of 8 bytes would otherwise wrap to 0 and pass a budget
// check.
std::uint64_t scene_bytes(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices) {
  return saturating_add(saturating_add(saturating_mul(vertices, sizeof(hpoint)),
                                       saturating_mul(offsets, sizeof(std::uint64_t))),
                        saturating_mul(indices, sizeof(std::uint32_t)));
}

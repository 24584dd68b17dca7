#include "graphic_05/readers/stl_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphic_05/mesh/mesh_builder.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/file_stream.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"
#include "graphic_05/support/worker_pool.h"

namespace {

constexpr std::uint64_t header_size = 84;  // 80 bytes of anything, then the triangle count
constexpr std::uint64_t record_size = 50;  // normal, three corners, two attribute bytes

std::uint32_t little_u32(const char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

float little_float(const char* p) { return std::bit_cast<float>(little_u32(p)); }

bool same_word(std::string_view field, std::string_view word) {
  return field.size() == word.size() &&
         std::equal(field.begin(), field.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool starts_with_solid(std::string_view start) {
  field_reader fields(start);
  std::string_view first;
  return fields.next(first) && first.size() >= 5 && same_word(first.substr(0, 5), "solid");
}

// A corner that cannot be drawn: the viewing pipeline maps no infinity or NaN to a pixel.
template <class Real> std::optional<std::string> not_finite(const Real (&xyz)[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isfinite(xyz[axis])) continue;
    return std::string("'") + char('x' + axis) + "' is " + std::to_string(xyz[axis]) +
           ", not a finite number";
  }
  return std::nullopt;
}

// ---- binary ----

constexpr std::uint32_t batch = 128;  // triangles hashed ahead of their lookups
// Triangles whose corners are decoded, checked and hashed at once, in parts on the workers,
// before they are numbered here one batch after another.
constexpr std::uint32_t decoded_at_once = 16 * 1024;  // 800 KB of records, the file's chunk
constexpr std::uint32_t decoded_per_part = 4 * 1024;

using corner = vertex_merger<float>::corner;

// Where the first corner that cannot be drawn lies, and why.
struct corner_fault {
  std::uint32_t corner = ~0u;  // among those decoded at once; ~0u: none
  std::string why;
};

// Corners [from, to) of the triangles at `records` into `corners`, hashed; stops at the first
// that cannot be drawn.
corner_fault decode_corners(const char* records, std::uint32_t from, std::uint32_t to,
                            corner* corners) {
  for (std::uint32_t k = from; k < to; ++k) {
    const char* xyz = records + (k / 3) * record_size + 12 * (k % 3 + 1);
    corners[k] = vertex_merger<float>::corner_at(little_float(xyz), little_float(xyz + 4),
                                                 little_float(xyz + 8));
    if (const auto fault = not_finite(corners[k].xyz))
      return {k, "corner " + std::to_string(k % 3) + ": " + *fault};
  }
  return {};
}

void number_batch(const corner* corners, std::uint32_t size, vertex_merger<float>& merger,
                  mesh_builder& mesh);

// The corners of `count` triangles from `records`, on the workers, then numbered here: what
// one thread decoding and numbering batch by batch gives, up to the batch that holds the first
// corner that cannot be drawn, whose failure it then throws.
void read_triangles(const std::string& filename, std::uint32_t first, const char* records,
                    std::uint32_t count, std::vector<corner>& corners,
                    std::vector<corner_fault>& faults, vertex_merger<float>& merger,
                    mesh_builder& mesh, worker_pool* workers) {
  const std::uint32_t parts = (count + decoded_per_part - 1) / decoded_per_part;
  const auto part = [&](std::uint64_t p) {
    const std::uint32_t from = static_cast<std::uint32_t>(p) * decoded_per_part;
    const std::uint32_t to = std::min(count, from + decoded_per_part);
    faults[p] = decode_corners(records, 3 * from, 3 * to, corners.data());
  };
  if (workers) {
    workers->run(parts, part);
  } else {
    for (std::uint32_t p = 0; p < parts; ++p) part(p);
  }
  std::uint32_t end = count;  // the triangles before the first fault's batch are numbered
  const corner_fault* fault = nullptr;
  for (std::uint32_t p = 0; p < parts && !fault; ++p)
    if (faults[p].corner != ~0u) fault = &faults[p];
  if (fault) end = fault->corner / 3 / batch * batch;
  for (std::uint32_t at = 0; at < end; at += batch)
    number_batch(corners.data() + 3 * at, std::min(batch, end - at), merger, mesh);
  if (fault) throw record_failure(filename, "triangle", first + fault->corner / 3, fault->why);
}

void read_binary(file_stream& file, const std::string& filename, std::uint32_t count,
                 mesh_builder& mesh, worker_pool* workers) {
  const std::uint64_t room = (file.size() - header_size) / record_size;
  if (count > room) {
    throw record_failure(filename, "triangle", room,
                         "the file ends before this record's end; the header declares " +
                             std::to_string(count) + " triangles");
  }
  // a closed triangle mesh has about half as many vertices as triangles
  const std::uint64_t vertices = std::uint64_t{count} / 2 + 4;
  mesh.reserve(vertices, count, 3 * std::uint64_t{count}, std::to_string(count) + " triangles");
  vertex_merger<float> merger(mesh);
  merger.expect(vertices);
  const std::uint32_t at_once = std::min(count, decoded_at_once);
  std::vector<corner> corners(3 * std::size_t{at_once});
  std::vector<corner_fault> faults((at_once + decoded_per_part - 1) / decoded_per_part);
  file.seek(header_size);
  for (std::uint32_t first = 0; first < count; first += decoded_at_once) {
    const std::uint32_t size = std::min(decoded_at_once, count - first);
    const char* records = file.take(std::size_t{size} * record_size);
    if (!records)
      throw record_failure(filename, "triangle", first, "the file ends before this record's end");
    read_triangles(filename, first, records, size, corners, faults, merger, mesh, workers);
  }
}

// A batch's corners, hashed, are looked up among the recent ones, then numbered, each step
// starting the memory loads of the next, so that their waits overlap.
void number_batch(const corner* corners, std::uint32_t size, vertex_merger<float>& merger,
                  mesh_builder& mesh) {
  std::array<std::uint32_t, 3 * batch> numbers;
  std::array<bool, 3 * batch> known;
  for (std::uint32_t k = 0; k < 3 * size; ++k) merger.prefetch_recent(corners[k]);
  for (std::uint32_t k = 0; k < 3 * size; ++k) {
    known[k] = merger.recall(corners[k], numbers[k]);
    if (!known[k]) merger.prefetch(corners[k]);
  }
  for (std::uint32_t k = 0; k < 3 * size; ++k) {
    mesh.add_index(known[k] ? numbers[k] : merger.number_of(corners[k]));
    if (k % 3 == 2) mesh.end_face();
  }
}

// ---- ascii ----

// solid, then facets of "facet normal ...", "outer loop", vertex lines, "endloop",
// "endfacet", then endsolid; several solids one after another. Keywords in any case.
class ascii_reader {
 public:
  ascii_reader(file_stream& file, const std::string& filename, mesh_builder& mesh)
      : file_(file), filename_(filename), mesh_(mesh), merger_(mesh) {}
  void read();

 private:
  enum class place { outside, in_solid, in_facet, in_loop, after_loop };
  void read_line(std::string_view keyword, field_reader& fields);
  void read_vertex(field_reader& fields);
  void end_loop();
  void expect(std::string_view keyword, const char* wanted) const;
  [[noreturn]] void fail(const std::string& message) const {
    throw file_failure(filename_, line_, message);
  }

  file_stream& file_;
  const std::string& filename_;
  mesh_builder& mesh_;
  vertex_merger<double> merger_;
  std::size_t line_ = 0;
  place place_ = place::outside;
  std::vector<std::uint32_t> loop_;  // the corners of the facet being read
};

void ascii_reader::read() {
  for (std::string_view line; file_.next_line(line);) {
    ++line_;
    field_reader fields(line);
    std::string_view keyword;
    if (fields.next(keyword)) read_line(keyword, fields);
  }
  if (place_ != place::outside) fail("the file ends inside a solid; 'endsolid' is missing");
}

void ascii_reader::expect(std::string_view keyword, const char* wanted) const {
  fail(std::string("expected ") + wanted + ", found " + quoted_field(keyword));
}

void ascii_reader::read_line(std::string_view keyword, field_reader& fields) {
  switch (place_) {
    case place::outside:
      if (!same_word(keyword, "solid")) expect(keyword, "'solid'");
      place_ = place::in_solid;
      return;
    case place::in_solid:
      if (same_word(keyword, "facet"))
        place_ = place::in_facet;
      else if (same_word(keyword, "endsolid"))
        place_ = place::outside;
      else
        expect(keyword, "'facet' or 'endsolid'");
      return;
    case place::in_facet:
      if (!same_word(keyword, "outer")) expect(keyword, "'outer loop'");
      place_ = place::in_loop;
      return;
    case place::in_loop:
      if (same_word(keyword, "vertex"))
        read_vertex(fields);
      else if (same_word(keyword, "endloop"))
        end_loop();
      else
        expect(keyword, "'vertex' or 'endloop'");
      return;
    case place::after_loop:
      if (!same_word(keyword, "endfacet")) expect(keyword, "'endfacet'");
      for (const std::uint32_t corner : loop_) mesh_.add_index(corner);
      mesh_.end_face();
      loop_.clear();
      place_ = place::in_solid;
      return;
  }
}

void ascii_reader::read_vertex(field_reader& fields) {
  double xyz[3];
  for (int axis = 0; axis < 3; ++axis) {
    std::string_view field;
    if (!fields.next(field)) fail(needs_numbers("'vertex'", 3, static_cast<std::size_t>(axis)));
    if (!parse_real(field, xyz[axis]))
      fail("'vertex' coordinate " + quoted_field(field) + " is not a number");
  }
  if (const auto fault = not_finite(xyz)) fail("'vertex' " + *fault);
  loop_.push_back(merger_.number_of(xyz[0], xyz[1], xyz[2]));
}

void ascii_reader::end_loop() {
  if (loop_.size() < 3)
    fail("a facet needs at least 3 vertices, this one has " + std::to_string(loop_.size()));
  place_ = place::after_loop;
}

}  // namespace

// Binary when the size is exactly what the count says; otherwise ASCII when the file begins
// with "solid", as an ASCII file must (and some binary files' headers do too).
scene_data read_stl_file(const std::string& path, std::size_t memory_budget, worker_pool* workers) {
  file_stream file(path);
  const std::size_t head_size = static_cast<std::size_t>(std::min(file.size(), header_size));
  const std::string_view head(file.take(head_size), head_size);
  mesh_builder mesh(path, memory_budget);
  const bool solid = starts_with_solid(head);
  if (head.size() == header_size) {
    const std::uint32_t count = little_u32(head.data() + 80);
    if (!solid || file.size() == header_size + record_size * count) {
      read_binary(file, path, count, mesh, workers);
      return mesh.finish();
    }
  }
  if (!solid) {
    throw failure(path + ": not an STL file: it does not begin with 'solid', and its " +
                  std::to_string(file.size()) + " bytes are too few for a binary STL's " +
                  std::to_string(header_size) + "-byte header");
  }
  file.seek(0);
  ascii_reader(file, path, mesh).read();
  return mesh.finish();
}

#include "graphic_05/readers/ply_binary_body.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "graphic_05/readers/ply_binary_values.h"
#include "graphic_05/readers/ply_records.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"
#include "graphic_05/support/worker_pool.h"

namespace {

using namespace ply_binary;

std::string quoted(std::string_view text) { return quoted_field(text); }

// Records are decoded in batches of at most this many bytes (so that the file's buffer keeps
// its size), each batch in parts of these many records, which the worker threads share.
constexpr std::uint64_t batch_bytes = std::uint64_t{1} << 20;
constexpr std::uint64_t vertices_per_part = 4096;
constexpr std::uint64_t faces_per_block = 4096;

// part(i) for parts 0 .. count - 1, on the workers when there are any.
template <class Part> void in_parts(worker_pool* workers, std::uint64_t count, Part&& part) {
  if (workers) return workers->run(count, part);
  for (std::uint64_t i = 0; i < count; ++i) part(i);
}

// Two walks over the data: the first, which allocates nothing but a note of where each block of
// faces starts, checks that the file holds every record the header declares and counts the face
// indices; the second reads the mesh into arrays reserved exactly, decoding records in parts on
// the worker threads. Each part stops at its first fault, and the fault of the first part that
// has one is thrown: the one reading record by record would meet first.
class binary_body {
 public:
  binary_body(file_stream& file, const ply_header& header, const std::string& filename,
              worker_pool* workers)
      : file_(file),
        header_(header),
        filename_(filename),
        big_endian_(header.format == ply_format::binary_big_endian),
        offsets_(header.elements.size()),
        workers_(workers) {}
  void read(mesh_builder& mesh);

 private:
  void lay_out();
  void lay_out(std::size_t e);
  std::uint64_t list_count(const ply_element& element, std::uint64_t index,
                           const ply_property& list, std::uint64_t count_bytes);
  std::uint64_t list_count(const ply_element& element, std::uint64_t index,
                           const ply_property& list) {
    return list_count(element, index, list, size_of(*list.count_type));
  }
  bool pass(std::uint64_t bytes);
  void skip_list(const ply_element& element, std::uint64_t index, const ply_property& list,
                 std::uint64_t count);
  void read_vertices(mesh_builder& mesh);
  void decode_vertices(const char* records, std::uint64_t first, std::uint64_t count,
                       hpoint* out) const;
  void read_vertex_with_lists(mesh_builder& mesh, const ply_element& vertex, std::uint64_t index);
  void add_vertex(mesh_builder& mesh, std::uint64_t index, const double (&xyz)[3]);
  void read_face_records(mesh_builder& mesh);
  void decode_face_block(std::size_t block, const char* records,
                         const mesh_builder::appended_faces& room, std::size_t first_block) const;
  const char* read_indices(std::uint64_t face, const ply_property& list, const char* at,
                           std::uint32_t*& out) const;
  const char* take(const ply_element& element, std::uint64_t index, std::uint64_t bytes);
  [[noreturn]] void cut_short(const ply_element& element, std::uint64_t index) const;
  std::uint64_t vertex_count() const {
    return header_.vertex == ply_header::npos ? 0 : header_.elements[header_.vertex].count;
  }

  file_stream& file_;
  const ply_header& header_;
  const std::string& filename_;
  bool big_endian_;
  std::vector<std::uint64_t> offsets_;  // where each element's first record starts
  std::uint64_t face_indices_ = 0;
  bool triangles_ = true;  // every face a triangle: the mesh needs no offsets
  struct face_block {      // faces_per_block faces from `offset`, after `indices` face indices
    std::uint64_t offset, indices;
  };
  std::vector<face_block> face_blocks_;  // and one more where the last block ends
  worker_pool* workers_;
};

void binary_body::read(mesh_builder& mesh) {
  lay_out();
  const std::uint64_t vertices =
      header_.vertex == ply_header::npos ? 0 : header_.elements[header_.vertex].count;
  const std::uint64_t faces =
      header_.face == ply_header::npos ? 0 : header_.elements[header_.face].count;
  mesh.reserve(vertices, faces, face_indices_,
               std::to_string(vertices) + " vertices and " + std::to_string(faces) + " faces",
               faces > 0 && triangles_);
  mesh.populate(workers_);
  if (header_.vertex != ply_header::npos) read_vertices(mesh);
  if (header_.face != ply_header::npos) read_face_records(mesh);
}

void binary_body::cut_short(const ply_element& element, std::uint64_t index) const {
  throw record_failure(filename_, element.name, index,
                       "the file ends before this record's end; the header declares " +
                           std::to_string(element.count) + " " + quoted(element.name) + " records");
}

const char* binary_body::take(const ply_element& element, std::uint64_t index,
                              std::uint64_t bytes) {
  const char* piece = bytes <= file_.left() ? file_.take(bytes) : nullptr;
  if (!piece) cut_short(element, index);
  return piece;
}

void binary_body::lay_out() {
  for (std::size_t e = 0; e < header_.elements.size(); ++e) {
    offsets_[e] = file_.position();
    lay_out(e);
  }
}

// Records without lists are skipped at once; others one by one, reading only list counts.
void binary_body::lay_out(std::size_t e) {
  const ply_element& element = header_.elements[e];
  if (!element.has_lists()) {
    const std::uint64_t size = element.fixed_size();
    if (!file_.skip(saturating_mul(element.count, size))) cut_short(element, file_.left() / size);
    return;
  }
  // each property's bytes, looked up once: a scalar's, or a list's count and each item
  struct bytes_of {
    std::uint64_t scalar, count, item;
  };
  std::vector<bytes_of> bytes;
  for (const ply_property& p : element.properties)
    bytes.push_back(p.is_list() ? bytes_of{0, size_of(*p.count_type), size_of(p.type)}
                                : bytes_of{size_of(p.type), 0, 0});
  const bool faces = e == header_.face;
  for (std::uint64_t i = 0; i < element.count; ++i) {
    if (faces && i % faces_per_block == 0)
      face_blocks_.push_back({file_.position(), face_indices_});
    for (std::size_t p = 0; p < element.properties.size(); ++p) {
      const bytes_of& b = bytes[p];
      if (b.count == 0) {
        if (!pass(b.scalar)) cut_short(element, i);
        continue;
      }
      const std::uint64_t count = list_count(element, i, element.properties[p], b.count);
      if (faces && p == header_.vertex_indices) {
        face_indices_ += count;
        triangles_ = triangles_ && count == 3;
      }
      if (!pass(saturating_mul(count, b.item))) cut_short(element, i);
    }
  }
  if (faces) face_blocks_.push_back({file_.position(), face_indices_});
}

// Past `bytes` of the file; a few bytes as a take, which stays inline while the buffer has them.
bool binary_body::pass(std::uint64_t bytes) {
  if (bytes > 256) return file_.skip(bytes);
  return bytes == 0 || file_.take(static_cast<std::size_t>(bytes)) != nullptr;
}

std::uint64_t binary_body::list_count(const ply_element& element, std::uint64_t index,
                                      const ply_property& list, std::uint64_t count_bytes) {
  const ply_scalar type = *list.count_type;
  std::int64_t count = 0;
  const bool whole = whole_at(take(element, index, count_bytes), type, big_endian_, count);
  if (!whole || count < 0) {
    throw record_failure(filename_, element.name, index,
                         "the list " + quoted(list.name) + " has a count that is " +
                             (whole ? "negative" : "not a whole number"));
  }
  return static_cast<std::uint64_t>(count);
}

void binary_body::skip_list(const ply_element& element, std::uint64_t index,
                            const ply_property& list, std::uint64_t count) {
  if (!file_.skip(saturating_mul(count, size_of(list.type)))) cut_short(element, index);
}

void binary_body::read_vertices(mesh_builder& mesh) {
  const ply_element& vertex = header_.elements[header_.vertex];
  file_.seek(offsets_[header_.vertex]);
  if (vertex.has_lists()) {
    for (std::uint64_t i = 0; i < vertex.count; ++i) read_vertex_with_lists(mesh, vertex, i);
    return;
  }
  const std::uint64_t size = vertex.fixed_size();
  const std::uint64_t per_batch =
      std::max<std::uint64_t>(1, batch_bytes / size / vertices_per_part) * vertices_per_part;
  for (std::uint64_t first = 0; first < vertex.count; first += per_batch) {
    const std::uint64_t count = std::min(per_batch, vertex.count - first);
    const char* records = take(vertex, first, count * size);
    hpoint* const out = mesh.append_vertices(count);
    in_parts(workers_, (count + vertices_per_part - 1) / vertices_per_part, [&](std::uint64_t p) {
      const std::uint64_t from = p * vertices_per_part;
      const std::uint64_t n = std::min(vertices_per_part, count - from);
      decode_vertices(records + from * size, first + from, n, out + from);
    });
  }
}

// Vertices `first` .. `first + count - 1` from their records, each of the vertex element's
// fixed size, into `out`.
void binary_body::decode_vertices(const char* records, std::uint64_t first, std::uint64_t count,
                                  hpoint* out) const {
  const ply_element& vertex = header_.elements[header_.vertex];
  std::uint64_t at[3] = {0, 0, 0};  // the byte offsets of x, y and z in a record
  for (std::size_t p = 0, offset = 0; p < vertex.properties.size(); ++p) {
    for (int axis = 0; axis < 3; ++axis)
      if (header_.xyz[axis] == p) at[axis] = offset;
    offset += size_of(vertex.properties[p].type);
  }
  ply_scalar types[3];
  for (int axis = 0; axis < 3; ++axis) types[axis] = vertex.properties[header_.xyz[axis]].type;
  const std::uint64_t size = vertex.fixed_size();
  for (std::uint64_t i = 0; i < count; ++i) {
    const char* record = records + i * size;
    const double xyz[3] = {real_at(record + at[0], types[0], big_endian_),
                           real_at(record + at[1], types[1], big_endian_),
                           real_at(record + at[2], types[2], big_endian_)};
    if (const auto fault = not_finite(xyz))
      throw record_failure(filename_, "vertex", first + i, *fault);
    out[i] = {xyz[0], xyz[1], xyz[2], 1};
  }
}

void binary_body::add_vertex(mesh_builder& mesh, std::uint64_t index, const double (&xyz)[3]) {
  if (const auto fault = not_finite(xyz)) throw record_failure(filename_, "vertex", index, *fault);
  mesh.add_vertex(xyz[0], xyz[1], xyz[2]);
}

// A record whose lists make its size vary: property by property.
void binary_body::read_vertex_with_lists(mesh_builder& mesh, const ply_element& vertex,
                                         std::uint64_t index) {
  double xyz[3] = {0, 0, 0};
  for (std::size_t p = 0; p < vertex.properties.size(); ++p) {
    const ply_property& property = vertex.properties[p];
    if (property.is_list()) {
      skip_list(vertex, index, property, list_count(vertex, index, property));
      continue;
    }
    const char* value = take(vertex, index, size_of(property.type));
    for (int axis = 0; axis < 3; ++axis)
      if (header_.xyz[axis] == p) xyz[axis] = real_at(value, property.type, big_endian_);
  }
  add_vertex(mesh, index, xyz);
}

// Blocks of faces in batches, each block a part of its own: lay_out noted where each starts
// and how many indices come before it.
void binary_body::read_face_records(mesh_builder& mesh) {
  const std::size_t blocks = face_blocks_.size() - 1;
  file_.seek(face_blocks_.front().offset);
  for (std::size_t first = 0; first < blocks;) {
    std::size_t end = first + 1;
    while (end < blocks && face_blocks_[end + 1].offset - face_blocks_[first].offset <= batch_bytes)
      ++end;
    const std::uint64_t faces =
        std::min<std::uint64_t>((end - first) * faces_per_block,
                                header_.elements[header_.face].count - first * faces_per_block);
    const char* records = take(header_.elements[header_.face], first * faces_per_block,
                               face_blocks_[end].offset - face_blocks_[first].offset);
    const mesh_builder::appended_faces room =
        mesh.append_faces(faces, face_blocks_[end].indices - face_blocks_[first].indices);
    in_parts(workers_, end - first, [&](std::uint64_t k) {
      const std::size_t block = first + k;
      decode_face_block(block, records + (face_blocks_[block].offset - face_blocks_[first].offset),
                        room, first);
    });
    first = end;
  }
}

// The faces of one block from its records into the room made for the batch of blocks from
// `first_block` on.
void binary_body::decode_face_block(std::size_t block, const char* records,
                                    const mesh_builder::appended_faces& room,
                                    std::size_t first_block) const {
  const ply_element& face = header_.elements[header_.face];
  const std::uint64_t begin = block * faces_per_block;
  const std::uint64_t end = std::min(face.count, begin + faces_per_block);
  const std::uint64_t before = face_blocks_[first_block].indices;
  std::uint32_t* out = room.indices + (face_blocks_[block].indices - before);
  std::uint64_t* ends = room.ends ? room.ends + (begin - first_block * faces_per_block) : nullptr;
  const char* at = records;
  for (std::uint64_t i = begin; i < end; ++i) {
    for (std::size_t p = 0; p < face.properties.size(); ++p) {
      const ply_property& property = face.properties[p];
      if (p == header_.vertex_indices) {
        at = read_indices(i, property, at, out);
      } else if (property.is_list()) {
        std::int64_t count = 0;  // lay_out found it whole and not negative
        whole_at(at, *property.count_type, big_endian_, count);
        at += size_of(*property.count_type) +
              static_cast<std::uint64_t>(count) * size_of(property.type);
      } else {
        at += size_of(property.type);
      }
    }
    if (ends) *ends++ = room.first_index + static_cast<std::uint64_t>(out - room.indices);
  }
}

// The indices of face `face`'s list at `at` into `out`, which moves past them; returns where
// the record goes on.
const char* binary_body::read_indices(std::uint64_t face, const ply_property& list, const char* at,
                                      std::uint32_t*& out) const {
  std::int64_t count = 0;  // lay_out found it whole and not negative
  whole_at(at, *list.count_type, big_endian_, count);
  const char* items = at + size_of(*list.count_type);
  const std::uint64_t vertices = vertex_count();
  return with_type(list.type, [&](auto t) {
    using T = decltype(t);
    for (std::int64_t k = 0; k < count; ++k) {
      std::int64_t index = 0;
      const char* item = items + k * sizeof(T);
      if (!whole_value<T>(item, big_endian_, index)) {
        throw record_failure(filename_, "face", face,
                             "vertex index " + std::to_string(load<T>(item, big_endian_)) +
                                 " is not a whole number");
      }
      if (index < 0 || static_cast<std::uint64_t>(index) >= vertices)
        throw record_failure(filename_, "face", face,
                             names_no_vertex(std::to_string(index), vertices));
      *out++ = static_cast<std::uint32_t>(index);
    }
    return items + count * sizeof(T);
  });
}

}  // namespace

void read_ply_binary_body(file_stream& file, const ply_header& header, const std::string& filename,
                          mesh_builder& mesh, worker_pool* workers) {
  binary_body(file, header, filename, workers).read(mesh);
}

// The binary PLY and STL readers decode their records in parts on the worker threads: for any
// number of threads they give the scene one thread gives, and the same first failure, whether
// the fault lies in the first part or a later one, with another fault after it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/ply_file.h"
#include "graphic_05/readers/stl_file.h"
#include "graphic_05/support/worker_pool.h"
#include "world_fixture.h"

namespace {

using test_support::failure_message;

constexpr std::size_t budget = std::size_t{1} << 31;

// A wavy grid of side x side vertices, two triangles a cell: several batches of records for
// both readers.
struct grid {
  // A side of n gives n * n vertices and 2 * (n - 1) * (n - 1) triangles: for 600 that is 360,000
  // and 717,602. The side must be at least 2 for there to be a triangle at all.
  int side;
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<std::uint32_t, 3>> triangles;
  explicit grid(int side) : side(side) {
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j)
        vertices.push_back({0.01f * static_cast<float>(j), 0.01f * static_cast<float>(i),
                            0.05f * std::sin(0.1f * static_cast<float>(i * j))});
    for (int i = 0; i + 1 < side; ++i) {
      for (int j = 0; j + 1 < side; ++j) {
        // Vertices are numbered row by row, matching the order in which the loops above push them.
        // The two triangles of a cell share the diagonal from (r, c) to (r + 1, c + 1).
        const auto at = [&](int r, int c) { return static_cast<std::uint32_t>(r * side + c); };
        triangles.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
        triangles.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
      }
    }
  }
};

// Appends the value's bytes in the host's own order, with no padding between fields. That is the
// order both file formats need when the host is little-endian.
template <class T> void put(std::string& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  out.append(raw, sizeof(T));
}

// Little-endian, with properties beside x, y and z and beside the faces' lists, and an element
// of lists between vertices and faces.
std::string ply_bytes(const grid& g) {
  // The header fixes the record sizes that the tests use to find a field: a vertex is 4 + 1 + 8 +
  // 4 = 17 bytes, and a face is 1 + 3 * 4 + 4 = 17. Changing a property here means changing those
  // offsets too.
  std::string text = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                     std::to_string(g.vertices.size()) +
                     "\nproperty float x\nproperty uchar red\nproperty double y\n"
                     "property float z\nelement note 2\nproperty list uchar int words\n"
                     "element face " +
                     std::to_string(g.triangles.size()) +
                     "\nproperty list uchar int vertex_indices\nproperty float quality\n"
                     "end_header\n";
  for (const auto& v : g.vertices) {
    put(text, v[0]);
    put(text, std::uint8_t{200});
    // Widening a float to double is exact, so y can still be compared without tolerance after
    // reading.
    put(text, double{v[1]});
    put(text, v[2]);
  }
  // Each note is a count byte and one four-byte integer, five bytes in all. Lists can vary in
  // length, so the header alone does not tell where the faces begin.
  for (int note = 0; note < 2; ++note) {
    put(text, std::uint8_t{1});
    put(text, std::int32_t{note});
  }
  for (const auto& t : g.triangles) {
    put(text, std::uint8_t{3});
    // The indices are written as signed integers, as the header declares, which lets a test put -1
    // in one.
    for (const std::uint32_t i : t) put(text, static_cast<std::int32_t>(i));
    put(text, 0.5f);
  }
  return text;
}

// A binary STL: 80 header bytes, a four-byte count, then 50 bytes for each triangle, made of a
// normal (12), three corners (36) and two attribute bytes. Corners are written out in full for
// each triangle, so shared ones repeat and the reader has to merge them.
std::string stl_bytes(const grid& g) {
  std::string text(80, ' ');
  put(text, static_cast<std::uint32_t>(g.triangles.size()));
  for (const auto& t : g.triangles) {
    for (int n = 0; n < 3; ++n) put(text, n == 2 ? 1.0f : 0.0f);
    for (const std::uint32_t i : t)
      for (const float c : g.vertices[i]) put(text, c);
    // The attribute bytes are not zero, so a reader that took them for part of the next triangle
    // would get wrong numbers.
    text += "ab";
  }
  return text;
}

// What one read gave, in a form that can be compared whole. After a failure the three lists stay
// empty, because they are filled only once the reader has returned.
struct read_result {
  std::string failure;
  std::vector<hpoint> vertices;
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint32_t> indices;
  bool operator==(const read_result&) const = default;
};

using reader = scene_data (*)(const std::string&, std::size_t, worker_pool*);

read_result read_on(reader read, const std::string& path, worker_pool* workers) {
  read_result r;
  r.failure = failure_message([&] {
    const scene_data scene = read(path, budget, workers);
    r.vertices = scene.vertices.columns;
    // The stored offsets are taken as they are, so a scene of triangles alone leaves this list
    // empty, and two reads that differ in the form of their offsets do not compare equal.
    r.offsets = scene.faces.stored_offsets();
    r.indices = scene.faces.index;
  });
  return r;
}

// The file read on this thread alone, then on 1, 2, 3 and 8 threads, all alike.
read_result same_on_every_thread_count(reader read, const std::string& path) {
  // A null pool makes the reference that the reads with a pool are measured against.
  const read_result alone = read_on(read, path, nullptr);
  for (const std::size_t threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    // A new pool for each count; it is declared before the read, so it outlives the work handed to
    // it.
    worker_pool workers(threads);
    const read_result shared = read_on(read, path, &workers);
    // Compared on its own first, so that a differing message is printed. The comparison of the
    // whole result says only that something differs.
    EXPECT_EQ(shared.failure, alone.failure);
    EXPECT_TRUE(shared == alone);  // hundreds of thousands of numbers: no printout
  }
  return alone;
}

// Four bytes of a float at `offset` replaced.
std::string with_float(std::string bytes, std::size_t offset, float value) {
  // The bytes are taken by value, so the caller's good file stays intact and calls can be nested
  // to plant two faults. The four bytes from the offset on must lie within the string.
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

std::string with_int(std::string bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

TEST(BinaryReadersThreads, APlyGivesTheSameSceneAndFirstFailureOnEveryThreadCount) {
  temp_folder folder;
  const grid g(600);  // 360,000 vertices in two batches, 718,802 faces in three
  const std::string good = ply_bytes(g);
  // The 11 is the length of "end_header" and its newline; the first vertex record begins right
  // after them.
  const std::size_t header = good.find("end_header\n") + 11;
  const std::size_t vertex_size = 17, note_bytes = 2 * 5, face_size = 17;
  const std::size_t faces_at = header + g.vertices.size() * vertex_size + note_bytes;
  // z follows x (4 bytes), red (1) and y (8), hence 13 bytes into the record.
  const auto vertex_z = [&](std::size_t v) { return header + v * vertex_size + 13; };
  // The 1 skips the count byte of the face's list, and each corner before k takes four bytes.
  const auto face_corner = [&](std::size_t f, int k) {
    return faces_at + f * face_size + 1 + 4 * k;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Where a case plants two faults, the one that comes first in the file must be reported, even if
  // another thread meets the later one sooner. Index 360000 is the smallest that names no vertex,
  // since the last is 359999. In the last case the bad vertex is the final one and the bad face
  // nearly the first, yet the vertex wins because its element precedes the faces.
  const struct {
    const char* name;
    std::string bytes;
    const char* failure;  // "" for none
  } cases[] = {
      {"whole", good, ""},
      {"a vertex in the second batch, then another",
       with_float(with_float(good, vertex_z(300007), inf), vertex_z(340000), inf),
       "grid.ply: vertex 300007: 'z' is inf, not a finite number"},
      {"a vertex in the first part",
       with_float(with_float(good, vertex_z(5), inf), vertex_z(250000), inf),
       "grid.ply: vertex 5: 'z' is inf, not a finite number"},
      {"a face in a later block, then another",
       with_int(with_int(good, face_corner(500003, 2), 360000), face_corner(700000, 0), -1),
       "grid.ply: face 500003: vertex index 360000 names no vertex (the file has 360000 "
       "vertices)"},
      {"a bad vertex comes before a bad face",
       with_int(with_float(good, vertex_z(359999), inf), face_corner(1, 1), 360001),
       "grid.ply: vertex 359999: 'z' is inf, not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const read_result r =
        same_on_every_thread_count(read_ply_file, folder.write("grid.ply", c.bytes));
    // Messages start with the file's full path, so the folder is put before the text. An empty
    // text stands for a read that succeeds.
    const std::string expected = *c.failure ? folder.path("") + c.failure : "no failure";
    EXPECT_EQ(r.failure, expected);
    // A failed read leaves no scene to look at.
    if (*c.failure) continue;
    ASSERT_EQ(r.vertices.size(), g.vertices.size());
    // Vertex 601 is row 1, column 1 of the grid (1 * 600 + 1), so both i and j are 1. It is worked
    // out in float as the grid does it, which allows an exact comparison.
    EXPECT_EQ(r.vertices[601], (hpoint{0.01f, 0.01f, 0.05f * std::sin(0.1f), 1}));
    EXPECT_TRUE(r.offsets.empty());  // triangles alone: their offsets are implicit
    ASSERT_EQ(r.indices.size(), 3 * g.triangles.size());
    // The last triangle shows that the final part of the records landed at the end of the indices.
    EXPECT_EQ((std::vector<std::uint32_t>(r.indices.end() - 3, r.indices.end())),
              (std::vector<std::uint32_t>(g.triangles.back().begin(), g.triangles.back().end())));
  }
}

TEST(BinaryReadersThreads, AnStlGivesTheSameSceneAndFirstFailureOnEveryThreadCount) {
  temp_folder folder;
  const grid g(300);  // 178,802 triangles: three batches decoded at once
  const std::string good = stl_bytes(g);
  // Skips the header and count (84), the triangles before t (50 each), the normal and the corners
  // before k (12 each), then x (4). For triangle 3, corner 2 that is 84 + 150 + 36 + 4 = 274.
  const auto corner_y = [](std::size_t t, int k) { return 84 + 50 * t + 12 * (k + 1) + 4; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::string bytes;
    const char* failure;
  } cases[] = {
      {"whole", good, ""},
      {"a corner in the second batch, then another",
       with_float(with_float(good, corner_y(70005, 1), nan), corner_y(150000, 0), nan),
       "grid.stl: triangle 70005: corner 1: 'y' is nan, not a finite number"},
      {"a corner in the first batch of 128", with_float(good, corner_y(3, 2), nan),
       "grid.stl: triangle 3: corner 2: 'y' is nan, not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda captures nothing, so it converts to the plain function pointer that reader is. It
    // fits read_stl_file, which is called with a path and a budget, to that signature.
    const read_result r =
        same_on_every_thread_count([](const std::string& path, std::size_t budget,
                                      worker_pool*) { return read_stl_file(path, budget); },
                                   folder.write("grid.stl", c.bytes));
    const std::string expected = *c.failure ? folder.path("") + c.failure : "no failure";
    EXPECT_EQ(r.failure, expected);
    if (*c.failure) continue;
    EXPECT_EQ(r.vertices.size(), g.vertices.size());  // every shared corner merged
    // Merging lowers the number of vertices but not of indices: 178,802 triangles keep 536,406
    // indices onto 90,000 vertices.
    EXPECT_EQ(r.indices.size(), 3 * g.triangles.size());
    // numbered in order of first appearance: the first triangle's corners are 0, 1 and 2
    EXPECT_EQ((std::vector<std::uint32_t>(r.indices.begin(), r.indices.begin() + 3)),
              (std::vector<std::uint32_t>{0, 1, 2}));
  }
}

}  // namespace

// What a file read by the mesh library can need, found before the library reads it: a glTF's
// node tree as the library builds it and the buffers it names, an archive's directory, and the
// files refused for asking more than a load may use. No library runs here.
#include "graphic_05/readers/library_need.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/gltf_outline.h"
#include "graphic_05/readers/json_cursor.h"
#include "graphic_05/readers/zip_directory.h"
#include "graphic_05/support/counts.h"
#include "world_fixture.h"

namespace {

// A glTF 2 file's JSON with these nodes, the scene's roots and one mesh of `primitives`.
std::string gltf_with(const std::string& nodes, const std::string& roots = "[0]",
                      int primitives = 1) {
  std::string list;
  for (int p = 0; p < primitives; ++p) list += std::string(p ? "," : "") + R"({"attributes": {}})";
  // The attributes are empty and there are no accessors or buffers, because the outline only
  // counts nodes and primitives.
  return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": )" + roots + R"(}], "nodes": [)" +
         nodes + R"(], "meshes": [{"primitives": [)" + list + "]}]}";
}

// `levels` nodes, each listing the next twice; the last places the mesh.
std::string doubling_nodes(int levels) {
  // With 2 levels, nodes 0 and 1 list 1, 1 and 2, 2, and node 2 holds the mesh: 1 + 2 + 4 = 7
  // nodes are built and the mesh is placed 4 times. In general that is 2^(levels + 1) - 1 nodes
  // and 2^levels placements.
  std::string nodes;
  for (int i = 0; i < levels; ++i)
    nodes += R"({"children": [)" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
  return nodes + R"({"mesh": 0})";
}

// nodes_built counts a node once for each way down to it from a root. meshes_placed counts
// primitives, not meshes: two nodes placing a mesh of 3 primitives make 6. repeat and loop stay
// empty when the tree has neither.
struct tree_case {
  const char* name;
  std::string json;
  std::uint64_t nodes_built, meshes_placed;
  std::string repeat, loop;
};

TEST(LibraryNeed, AGltfNodeTreeCountsEveryWayDownToANode) {
  std::string deep;  // deeper than any recursion would go
  for (int i = 0; i < 100000; ++i) deep += R"({"children": [)" + std::to_string(i + 1) + "]},";
  // Deep nesting in the JSON itself, put into extras below: the outline needs nothing from it but
  // still has to get past 200,000 open arrays to reach the end.
  const std::string nested(200000, '[');
  const std::vector<tree_case> cases{
      {"a tree", gltf_with(R"({"children": [1, 2]}, {"mesh": 0}, {"mesh": 0})", "[0]", 3), 3, 6, "",
       ""},
      {"listed twice by one node", gltf_with(R"({"children": [1, 1]}, {"mesh": 0})"), 3, 2,
       "node 0 lists node 1 twice", ""},
      {"listed by two nodes",
       gltf_with(R"({"children": [2]}, {"children": [2]}, {"mesh": 0})", "[0, 1]"), 4, 2,
       "node 0 and node 1 both list node 2", ""},
      {"a root listed twice", gltf_with(R"({"mesh": 0})", "[0, 0]"), 2, 2,
       "the scene lists node 0 twice", ""},
      {"40 doublings", gltf_with(doubling_nodes(40)), (std::uint64_t{1} << 41) - 1,
       std::uint64_t{1} << 40, "node 39 lists node 40 twice", ""},
      {"70 doublings stop at the largest count", gltf_with(doubling_nodes(70)), u64_max, u64_max,
       "node 69 lists node 70 twice", ""},
      {"a loop", gltf_with(R"({"children": [1]}, {"children": [2]}, {"children": [0]})"), u64_max,
       u64_max, "", "node 2 lists node 0, which holds it"},
      {"100,000 deep", gltf_with(deep + R"({"mesh": 0})"), 100001, 1, "", ""},
      {"the scene it names; a missing node or mesh is the library's to report",
       R"({"scene": 1, "scenes": [{"nodes": [0]}, {"nodes": [1, 7]}],
           "nodes": [{"mesh": 0}, {"children": [0, 9], "mesh": 4}],
           "meshes": [{"primitives": [{}, {}]}], "extras": )" +
           nested + std::string(200000, ']') + "}",
       2, 2, "", ""},
      {"glTF 1 names its objects",
       R"({"sce\u006ee": "s", "scenes": {"t": {"nodes": []}, "s": {"nodes": ["a"]}},
           "nodes": {"a": {"children": ["b", "b"]}, "b": {"meshes": ["m", "m"]}},
           "meshes": {"m": {"primitives": [{}]}}})",
       3, 4, "node 'a' lists node 'b' twice", ""},
  };
  for (const tree_case& c : cases) {
    SCOPED_TRACE(c.name);
    const gltf_outline outline = outline_gltf(c.json);
    EXPECT_EQ(outline.nodes_built, c.nodes_built);
    EXPECT_EQ(outline.meshes_placed, c.meshes_placed);
    EXPECT_EQ(outline.repeat, c.repeat);
    EXPECT_EQ(outline.loop, c.loop);
  }
}

TEST(LibraryNeed, TheBuffersOfAGltfInFilesOfTheirOwnAreCounted) {
  // Buffer 1 carries its data in its uri and buffer 2 has no uri, so neither is external. The two
  // that remain keep the number of their place in the file's list, which is why the second result
  // is "buffer 3".
  const gltf_outline outline = outline_gltf(R"({"buffers": [
      {"byteLength": 6000000000, "uri": "big.bin"}, {"byteLength": 36, "uri": "data:,abc"},
      {"byteLength": 12}, {"byteLength": 6e9, "uri": "b\"c.bin"}]})");
  ASSERT_EQ(outline.external_buffers.size(), 2u);
  EXPECT_EQ(outline.external_buffers[0].name, "buffer 0");
  EXPECT_EQ(outline.external_buffers[0].uri, "big.bin");
  EXPECT_EQ(outline.external_buffers[0].declared, 6000000000u);
  EXPECT_EQ(outline.external_buffers[1].name, "buffer 3");
  EXPECT_EQ(outline.external_buffers[1].uri, R"(b\"c.bin)");  // as written
  EXPECT_EQ(outline.external_buffers[1].declared, 0u);  // not a whole number: the library's too
}

TEST(LibraryNeed, JsonThatBreaksOffIsAnErrorWithItsPlace) {
  // In order: a comma with no value after it, an end inside an array, a key without its colon, an
  // escape JSON does not have, and a string that is never closed.
  for (const char* broken :
       {R"({"nodes": [{"children": [1,]}]})", R"({"nodes": [)", R"({"nodes" [])",
        R"({"no\qdes": []})", R"({"nodes": [{"children": "1]})"}) {
    SCOPED_TRACE(broken);
    EXPECT_THROW(outline_gltf(broken), json_error);
  }
}

// Appends the value with its lowest byte first, as zip and binary glTF store numbers, whatever the
// machine's own byte order. The type named at the call sets the field's width:
// put<std::uint32_t>(bytes, 100) adds 64 00 00 00 in hex.
template <class Number> void put(std::string& bytes, Number value) {
  for (std::size_t i = 0; i < sizeof(Number); ++i) bytes += static_cast<char>(value >> (8 * i));
}

struct zip_entry_spec {
  std::string name;
  std::uint64_t inflated;
};

// An archive's directory and end records, after a local header's signature: only the directory
// is read, so the entries hold no data. Sizes past 32 bits go into zip64 fields, and `zip64`
// adds the zip64 end record, with the end record's counts left to it.
std::string zip_of(const std::vector<zip_entry_spec>& entries, bool zip64 = false,
                   const std::string& comment = "", std::size_t listed = 0) {
  // A local header is 30 bytes without its name: 4 of signature and 26 more, left at zero. The
  // directory therefore starts at offset 30.
  std::string bytes = "PK\x03\x04" + std::string(26, '\0');
  const std::uint64_t directory_at = bytes.size();
  for (const auto& entry : entries) {
    // 0xFFFFFFFF in the 32-bit field means that the size is in a zip64 field, so a size of exactly
    // that value has to go there too.
    const bool wide = entry.inflated >= 0xFFFFFFFF;
    // The 16 zero bytes cover the versions, flags, method, time, date and checksum, which puts the
    // compressed size at its offset of 20.
    bytes += "PK\x01\x02" + std::string(16, '\0');
    put<std::uint32_t>(bytes, 100);  // compressed
    put<std::uint32_t>(bytes, wide ? 0xFFFFFFFF : static_cast<std::uint32_t>(entry.inflated));
    put<std::uint16_t>(bytes, static_cast<std::uint16_t>(entry.name.size()));
    // The length of the extra data: a 2-byte tag, a 2-byte length and the 8-byte size make 12. It
    // must agree with what is appended after the name, or the next entry would be looked for in
    // the wrong place.
    put<std::uint16_t>(bytes, wide && entry.inflated != u64_max ? 12 : 0);
    // These 14 zero bytes are the comment length, disk number, attributes and local header offset;
    // they complete the 46 fixed bytes that come before the name.
    bytes += std::string(14, '\0') + entry.name;
    if (wide && entry.inflated != u64_max) {  // u64_max: a header that names no zip64 field
      // Tag 1 marks a zip64 field. Its 8 bytes hold the inflated size alone, since that is the
      // only field above set to 0xFFFFFFFF.
      put<std::uint16_t>(bytes, 1);
      put<std::uint16_t>(bytes, 8);
      put<std::uint64_t>(bytes, entry.inflated);
    }
  }
  const std::uint64_t directory_size = bytes.size() - directory_at;
  // A nonzero `listed` makes the end records claim that many entries, whatever the directory
  // really holds.
  const std::uint64_t count = listed ? listed : entries.size();
  if (zip64) {
    const std::uint64_t record_at = bytes.size();
    bytes += "PK\x06\x06";
    // The record's size without its signature and this field: 12 bytes of versions and disk
    // numbers, then four 8-byte numbers, 12 + 32 = 44.
    put<std::uint64_t>(bytes, 44);
    bytes += std::string(12, '\0');
    put<std::uint64_t>(bytes, count);
    put<std::uint64_t>(bytes, count);
    put<std::uint64_t>(bytes, directory_size);
    put<std::uint64_t>(bytes, directory_at);
    // The locator, which sits just before the end record and gives the offset of the zip64 record;
    // the final 1 is the number of disks.
    bytes += "PK\x06\x07" + std::string(4, '\0');
    put<std::uint64_t>(bytes, record_at);
    put<std::uint32_t>(bytes, 1);
  }
  bytes += "PK\x05\x06" + std::string(4, '\0');
  put<std::uint16_t>(bytes, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
  put<std::uint16_t>(bytes, zip64 ? 0xFFFF : static_cast<std::uint16_t>(count));
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(directory_size));
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(directory_at));
  // The comment follows the end record, so a reader searching from the end of the file has to go
  // back over the whole comment to find the signature.
  put<std::uint16_t>(bytes, static_cast<std::uint16_t>(comment.size()));
  return bytes + comment;
}

struct zip_case {
  const char* name;
  std::string bytes;
  std::uint64_t entries, inflated;
  std::string largest;
};

TEST(LibraryNeed, AnArchivesDirectoryIsReadAsAnUnzipperReadsIt) {
  const std::vector<zip_entry_spec> two{{"_rels/.rels", 300}, {"3D/3dmodel.model", 5'000'000'000}};
  // The directory cut short claims 5 entries and holds 2; the 2 found are still counted, and
  // nothing fails. In the last case the size field points to a zip64 field that is absent, so the
  // size counts as the largest there is, and adding the 1 byte of "a" must not wrap the sum to 0.
  const std::vector<zip_case> cases{
      {"sizes in zip64 fields", zip_of(two), 2, 5'000'000'300, "3D/3dmodel.model"},
      {"a comment after the end record", zip_of(two, false, std::string(60000, 'c')), 2,
       5'000'000'300, "3D/3dmodel.model"},
      {"a zip64 end record", zip_of(two, true), 2, 5'000'000'300, "3D/3dmodel.model"},
      {"a directory cut short", zip_of(two, false, "", 5), 2, 5'000'000'300, "3D/3dmodel.model"},
      {"a size it gives nowhere", zip_of({{"a", 1}, {"b", u64_max}}), 2, u64_max, "b"},
  };
  temp_folder folder;
  for (const zip_case& c : cases) {
    SCOPED_TRACE(c.name);
    file_stream file(folder.write("a.zip", c.bytes), c.bytes.size());
    const auto directory = read_zip_directory(file);
    ASSERT_TRUE(directory.has_value());
    EXPECT_EQ(directory->entries, c.entries);
    EXPECT_EQ(directory->inflated, c.inflated);
    EXPECT_EQ(directory->largest, c.largest);
  }
  // It starts like an archive but has no end record. The answer is then an empty optional, not an
  // exception.
  file_stream no_end(folder.write("b.zip", "PK\x03\x04 and no directory"), 100);
  EXPECT_FALSE(read_zip_directory(no_end).has_value());
}

struct refusal_case {
  const char* name;
  std::string file_name, contents;
  std::uint64_t budget;
  std::string why;  // after "cannot read '<path>': ", with <size> for the file's size
};

// Wraps the JSON as a binary glTF with a single chunk. The total length counts 12 bytes of file
// header and 8 of chunk header, hence 20 + json.size().
std::string glb_of(const std::string& json) {
  std::string bytes = "glTF";
  put<std::uint32_t>(bytes, 2);
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(20 + json.size()));
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(json.size()));
  return bytes + "JSON" + json;
}

// Each refusal says what the file asks for and where, before any library runs.
TEST(LibraryNeed, AFileAskingMoreThanTheBudgetIsRefusedWithTheReason) {
  const std::uint64_t gib = std::uint64_t{1} << 30;
  const std::string doubling = gltf_with(doubling_nodes(40));
  // The two archives trip different limits. bomb.3mf is 30 + 56 + 22 = 108 bytes long, so it may
  // inflate to 10800, and 50000 is too much although far below the budget. large.3mf is 146 bytes
  // long and may inflate to 14600, so its 5000 passes that limit and fails on the budget of 4000.
  // In two.gltf each buffer would fit in 1000 bytes; only their sum of 1300 does not, and the
  // larger one is named.
  const std::vector<refusal_case> cases{
      {"node copies", "doubling.gltf", doubling, gib,
       "node 39 lists node 40 twice, so the library would build 2199023255551 nodes, more "
       "than the 1073741824 bytes of memory a load may use can hold"},
      {"node copies in a binary glTF of more than a read's first block", "doubling.glb",
       glb_of(doubling + std::string(3 << 20, ' ')), gib,
       "node 39 lists node 40 twice, so the library would build 2199023255551 nodes, more "
       "than the 1073741824 bytes of memory a load may use can hold"},
      {"a loop", "loop.gltf", gltf_with(R"({"children": [1]}, {"children": [0]})"), gib,
       "node 1 lists node 0, which holds it, so its node tree never ends"},
      {"a buffer", "big.gltf", R"({"buffers": [{"byteLength": 6000000000, "uri": "big.bin"}]})",
       gib,
       "buffer 0 ('big.bin') declares 6000000000 bytes: with the file's own <size>, more than "
       "the 1073741824 bytes of memory a load may use"},
      {"buffers in all", "two.gltf",
       R"({"buffers": [{"byteLength": 600, "uri": "a.bin"}, {"byteLength": 700, "uri": "b"}]})",
       1000,
       "its 2 buffers declare 1300 bytes, buffer 1 ('b') 700 of them: with the file's own "
       "<size>, more than the 1000 bytes of memory a load may use"},
      {"an archive that inflates like no model", "bomb.3mf", zip_of({{"3D/m.model", 50'000}}), gib,
       "its entries would inflate to 50000 bytes ('3D/m.model' to 50000), more than the 100 "
       "times its own <size> bytes that a model's archive may inflate to"},
      {"an archive past the budget", "large.3mf", zip_of({{"a", 2000}, {"b", 3000}}), 4000,
       "its entries would inflate to 5000 bytes ('b' to 3000): with the archive's own <size> "
       "bytes, more than the 4000 bytes of memory a load may use"},
  };
  temp_folder folder;
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.file_name, c.contents);
    file_stream file(path, c.budget);
    std::string why = c.why;
    // The file's size depends on what the helpers above build, so it is filled in here instead of
    // being written into the expected text.
    if (const auto size = why.find("<size>"); size != std::string::npos)
      why.replace(size, 6, std::to_string(c.contents.size()));
    EXPECT_EQ(test_support::failure_message([&] { need_of_library_file(path, file, c.budget); }),
              "cannot read '" + path + "': " + why);
  }
}

// Honest instancing gets room for the nodes the library builds, each more than its kilobyte
// of name; the stream is back at its start for the library.
TEST(LibraryNeed, TheNeedGrowsWithTheNodesTheLibraryBuilds) {
  temp_folder folder;
  const std::string ten = gltf_with(doubling_nodes(10));
  std::string plain = gltf_with(R"({"mesh": 0})");
  // Spaces after the JSON bring the plain file to the same size as the other. The part of the need
  // that grows with the file's size is then equal for both, and the difference comes from the
  // nodes alone.
  plain.resize(ten.size(), ' ');
  const auto need_of = [&](const std::string& name, const std::string& json) {
    file_stream file(folder.write(name, json), json.size());
    const library_need need = need_of_library_file(folder.path(name), file, 1 << 30);
    EXPECT_EQ(file.position(), 0u);
    return need;
  };
  const library_need doubled = need_of("ten.gltf", ten), single = need_of("one.gltf", plain);
  // Ten doublings build 2^11 - 1 = 2047 nodes, 2046 more than the plain file's single one.
  EXPECT_EQ(doubled.nodes_built, 2047u);
  EXPECT_EQ(single.nodes_built, 1u);
  EXPECT_GE(single.bytes(), library_floor_bytes + library_bytes_per_byte * ten.size());
  EXPECT_GE(doubled.bytes() - single.bytes(), 2046u * 1024);
}

}  // namespace

// Small files that would take the machine's memory, read by the real reader program: each is
// refused before the library builds anything, or stopped at what a file of its size can need,
// and the reader's memory stays small; honest instancing and archives still load. The archives
// are made by Python's zipfile, as a person's tools would make them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/mesh_library_file.h"
#include "isolated_run.h"
#include "world_fixture.h"

namespace {

using test_support::contains;

constexpr std::size_t budget = std::size_t{1} << 30;
constexpr long room_kb = 96 << 10;  // the library's floor and the file: what any read may add

// A glTF of these nodes with one triangle as mesh 0, its buffer a data URI unless given.
std::string gltf_of(const std::string& nodes, const std::string& buffers = "") {
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)" +
         nodes + R"(], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 4}]}],
"accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
"min": [0, 0, 0], "max": [1, 1, 0]}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
"buffers": )" +
         (buffers.empty() ? R"([{"byteLength": 36, "uri":
"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}])"
                          : buffers) +
         "}";
}

// `levels` nodes, each listing the next twice; the last places the triangle.
std::string doubling_nodes(int levels) {
  std::string nodes;
  for (int i = 0; i < levels; ++i)
    nodes += R"({"children": [)" + std::to_string(i + 1) + ", " + std::to_string(i + 1) + "]}, ";
  return nodes + R"({"mesh": 0})";
}

std::string padded(std::string text, std::size_t size) {
  text.insert(text.size() - 1, size - text.size(), ' ');
  return text;
}

// The same doubling in Collada's own instancing, which only the library's memory limit sees.
std::string doubling_collada(int levels) {
  std::string nodes;
  for (int i = 0; i < levels; ++i) {
    const std::string next = R"(<instance_node url="#n)" + std::to_string(i + 1) + R"("/>)";
    nodes += R"(<node id="n)" + std::to_string(i) + R"(">)" + next + next + "</node>";
  }
  nodes += R"(<node id="n)" + std::to_string(levels) + R"("><instance_geometry url="#g"/></node>)";
  return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
<library_geometries><geometry id="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>
<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
</source><vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries><library_nodes>)" +
         nodes + R"(</library_nodes>
<library_visual_scenes><visual_scene id="s"><node id="root"><instance_node url="#n0"/></node>
</visual_scene></library_visual_scenes><scene><instance_visual_scene url="#s"/></scene>
</COLLADA>)";
}

// A 3MF archive of one triangle; with `zeros`, its model is that many zero bytes instead.
const char* three_mf_maker = R"(import sys, zipfile
path, zeros = sys.argv[1], int(sys.argv[2])
model = ('<?xml version="1.0" encoding="UTF-8"?><model unit="millimeter" '
         'xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02"><resources>'
         '<object id="1" type="model"><mesh><vertices><vertex x="0" y="0" z="0"/>'
         '<vertex x="1" y="0" z="0"/><vertex x="0" y="1" z="0"/></vertices><triangles>'
         '<triangle v1="0" v2="1" v3="2"/></triangles></mesh></object></resources>'
         '<build><item objectid="1"/></build></model>')
types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
         'package/2006/content-types"><Default Extension="rels" ContentType="application/'
         'vnd.openxmlformats-package.relationships+xml"/><Default Extension="model" ContentType='
         '"application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/></Types>')
rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.'
        'openxmlformats.org/package/2006/relationships"><Relationship Target="/3D/3dmodel.model"'
        ' Id="rel0" Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/>'
        '</Relationships>')
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
    archive.writestr('[Content_Types].xml', types)
    archive.writestr('_rels/.rels', rels)
    if zeros == 0:
        archive.writestr('3D/3dmodel.model', model)
    else:
        with archive.open('3D/3dmodel.model', 'w', force_zip64=True) as entry:
            block = bytes(1 << 24)
            for _ in range(zeros // len(block)):
                entry.write(block)
)";

std::string three_mf(const temp_folder& folder, const std::string& name, std::uint64_t zeros) {
  const std::string maker = folder.write("make_3mf.py", three_mf_maker);
  const std::string path = folder.path(name);
  const std::string command =
      std::string(PYTHON3) + " '" + maker + "' '" + path + "' " + std::to_string(zeros);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

struct limit_case {
  const char* name;
  std::function<std::string(temp_folder&)> make;  // the model's path
  std::vector<std::string> report;  // parts of what follows "cannot read '<path>': "; none: loads
  std::uint64_t faces = 0;
};

// Reads in a process of its own, which sees how far its reader's memory grew.
std::optional<isolated::outcome> read_alone(const limit_case& c) {
  return isolated::run_isolated([&] {
    temp_folder folder;
    const std::string path = c.make(folder);
    isolated::outcome o;
    try {
      o.faces = read_mesh_library_file(path, budget).faces.size();
    } catch (const failure& e) {
      o.threw = true;
      o.message = e.what();
      const std::string prefix = "cannot read '" + path + "': ";
      if (o.message.starts_with(prefix)) o.message.erase(0, prefix.size());
    }
    return o;
  });
}

TEST(MeshLibraryLimits, SmallFilesAskingForTheMachinesMemoryAreRefusedEarlyWithTheirReason) {
  const std::vector<limit_case> cases{
      {"a 2 KB glTF whose 40 nodes each list the next twice",
       [](temp_folder& f) {
         return f.write("doubling.gltf", padded(gltf_of(doubling_nodes(40)), 2048));
       },
       {"node 39 lists node 40 twice, so the library would build 2199023255551 nodes, more than "
        "the 1073741824 bytes of memory a load may use can hold"}},
      {"a 513-byte glTF naming a 6 GB buffer",
       [](temp_folder& f) {
         const std::string buffer = f.write("big.bin", "");
         EXPECT_EQ(::truncate(buffer.c_str(), 6'000'000'000), 0);  // sparse: no disk taken
         return f.write(
             "big.gltf",
             padded(gltf_of(R"({"mesh": 0})", R"([{"byteLength": 6000000000, "uri": "big.bin"}])"),
                    513));
       },
       {"buffer 0 ('big.bin') declares 6000000000 bytes: with the file's own 513, more than the "
        "1073741824 bytes of memory a load may use"}},
      {"a 3MF whose model inflates to a gigabyte",
       [](temp_folder& f) { return three_mf(f, "bomb.3mf", std::uint64_t{1} << 30); },
       {"its entries would inflate to ",
        "('3D/3dmodel.model' to 1073741824), more than the 100 "
        "times its own ",
        " bytes that a model's archive may inflate to"}},
      {"10 doublings of a node: 1,024 triangles",
       [](temp_folder& f) { return f.write("ten.gltf", gltf_of(doubling_nodes(10))); },
       {},
       1024},
      {"a 3MF of one triangle", [](temp_folder& f) { return three_mf(f, "one.3mf", 0); }, {}, 1},
  };
  const auto small = read_alone(cases.back());
  ASSERT_TRUE(small && !small->threw) << (small ? small->message : "");
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto seen = read_alone(c);
    if (!seen) continue;
    EXPECT_EQ(seen->threw, !c.report.empty()) << seen->message;
    for (const std::string& part : c.report) EXPECT_PRED2(contains, seen->message, part);
    if (c.report.empty()) EXPECT_EQ(seen->faces, c.faces);
    EXPECT_LE(seen->children_peak_kb, small->children_peak_kb + room_kb);
  }
}

// A file no count sees through still cannot take more than a file of its size may need: the
// library stops there, and the report says so.
TEST(MeshLibraryLimits, AFileNoCountSeesIsStoppedAtWhatItsSizeMayNeed) {
  if (isolated::under_asan) GTEST_SKIP() << "the sanitizer's reader has no memory limit";
  const limit_case small{
      "a triangle", [](temp_folder& f) { return f.write("one.gltf", gltf_of(R"({"mesh": 0})")); }};
  const std::string collada = doubling_collada(40);
  const limit_case doubling{"a Collada node tree that doubles 40 times",
                            [&](temp_folder& f) { return f.write("doubling.dae", collada); }};
  const auto baseline = read_alone(small), seen = read_alone(doubling);
  ASSERT_TRUE(baseline && seen);
  EXPECT_PRED2(contains, seen->message, "out of memory: the library took more than the ");
  EXPECT_PRED2(contains, seen->message,
               "bytes that a file of " + std::to_string(collada.size()) + " bytes may need");
  EXPECT_LE(seen->children_peak_kb, baseline->children_peak_kb + room_kb);
}

}  // namespace

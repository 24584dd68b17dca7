#include "graphic_05/readers/mesh_library_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "failure_message.h"
#include "fifo_writer.h"
#include "graphic_05/readers/model_file.h"
#include "graphic_05/support/failure.h"
#include "isolated_run.h"
#include "reader_processes.h"
#include "tests/core/test_support.h"
#include "world_fixture.h"

namespace {

constexpr std::size_t roomy_budget = std::size_t{1} << 30;

// Each face as the points of its corners, in order: what a wireframe draws, whether or not the
// library shares vertices between faces.
using corners_t = std::vector<std::vector<point>>;

corners_t corners(const scene_data& scene) {
  corners_t out;
  for (const auto& face : test_support::face_vectors(scene.faces)) {
    std::vector<point> points;
    for (std::uint32_t i : face) {
      const hpoint& p = scene.vertices.columns.at(i);
      points.push_back({p.x, p.y, p.z});
    }
    out.push_back(points);
  }
  return out;
}

// What every scene holds whatever its source: w = 1, and one edge per face corner.
void expect_well_formed(const scene_data& scene) {
  for (const hpoint& p : scene.vertices.columns) EXPECT_EQ(p.w, 1.0);
  EXPECT_EQ(scene.number_of_edges, scene.faces.index.size());
  EXPECT_EQ(scene.faces.end_offset(), scene.faces.index.size());
}

// Reads quietly: the library must print nothing of its own.
scene_data read_quietly(const std::string& path, std::size_t budget = roomy_budget) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    scene_data scene = read_mesh_library_file(path, budget);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return scene;
  } catch (...) {
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    throw;
  }
}

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t n = bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                            (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += digits[n >> 18 & 63];
    out += digits[n >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

template <class T> void append(std::vector<unsigned char>& bytes, const std::vector<T>& values) {
  const std::size_t at = bytes.size();
  bytes.resize(at + values.size() * sizeof(T));
  std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

// One triangle (0,0,0) (1,0,0) (0,1,0) as mesh 0, placed by two nodes: one moved by +10 in x,
// and one under a parent that scales by 2, itself moved by +1 in z. Then a line mesh placed by
// a third node, unmoved.
std::string gltf_buffer() {
  std::vector<unsigned char> buffer;
  append<float>(buffer, {0, 0, 0, 1, 0, 0, 0, 1, 0});  // triangle positions, 36 bytes
  append<std::uint16_t>(buffer, {0, 1, 2, 0});         // its indices and padding, 8 bytes
  append<float>(buffer, {0, 0, 5, 0, 0, 6});           // line positions, 24 bytes
  return std::string(buffer.begin(), buffer.end());
}

std::string gltf_scene() {
  const std::string bytes = gltf_buffer();
  const std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
  return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1, 3]}],
  "nodes": [
    {"mesh": 0, "translation": [10, 0, 0]},
    {"children": [2], "scale": [2, 2, 2]},
    {"mesh": 0, "translation": [0, 0, 1]},
    {"mesh": 1}
  ],
  "meshes": [
    {"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "mode": 4}]},
    {"primitives": [{"attributes": {"POSITION": 2}, "mode": 1}]}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
     "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},
    {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3",
     "min": [0, 0, 5], "max": [0, 0, 6]}
  ],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 6},
    {"buffer": 0, "byteOffset": 44, "byteLength": 24}
  ],
  "buffers": [{"byteLength": 68, "uri": "data:application/octet-stream;base64,)" +
         base64(buffer) + R"("}]
})";
}

// A quadrilateral and a triangle, in that order, in a node scaled by (1, 2, 3) inside a node
// moved by +5 in x.
const char* collada_scene = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="shape" name="shape">
      <mesh>
        <source id="shape-positions">
          <float_array id="shape-positions-array" count="15">
            0 0 0  1 0 0  1 1 0  0 1 0  2 2 2
          </float_array>
          <technique_common>
            <accessor source="#shape-positions-array" count="5" stride="3">
              <param name="X" type="float"/>
              <param name="Y" type="float"/>
              <param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="shape-vertices">
          <input semantic="POSITION" source="#shape-positions"/>
        </vertices>
        <polylist count="2">
          <input semantic="VERTEX" source="#shape-vertices" offset="0"/>
          <vcount>4 3</vcount>
          <p>0 1 2 3 0 1 4</p>
        </polylist>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="moved" name="moved">
        <translate>5 0 0</translate>
        <node id="inner" name="inner">
          <scale>1 2 3</scale>
          <instance_geometry url="#shape"/>
        </node>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// The same two faces as an OFF file: no transform.
const char* off_scene = "OFF\n5 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 2 2\n4 0 1 2 3\n3 0 1 4\n";

TEST(MeshLibraryFile, OffKeepsTheQuadrilateralAndTheFaceOrder) {
  temp_folder folder;
  const scene_data scene = read_quietly(folder.write("two.off", off_scene));
  expect_well_formed(scene);
  EXPECT_EQ(corners(scene), (corners_t{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                       {{0, 0, 0}, {1, 0, 0}, {2, 2, 2}}}));
  EXPECT_EQ(scene.number_of_edges, 7u);
}

TEST(MeshLibraryFile, ColladaAppliesTheNestedNodeTransformsAndKeepsPolygons) {
  temp_folder folder;
  const scene_data scene = read_quietly(folder.write("two.dae", collada_scene));
  expect_well_formed(scene);
  EXPECT_EQ(corners(scene), (corners_t{{{5, 0, 0}, {6, 0, 0}, {6, 2, 0}, {5, 2, 0}},
                                       {{5, 0, 0}, {6, 0, 0}, {7, 4, 6}}}));
}

// A mesh that two nodes place comes twice, each copy moved by its own node and its parents, in
// the order of the node tree; a line primitive gives a face of two corners.
TEST(MeshLibraryFile, GltfPlacesAMeshOncePerNodeInTreeOrder) {
  temp_folder folder;
  const scene_data scene = read_quietly(folder.write("three.gltf", gltf_scene()));
  expect_well_formed(scene);
  EXPECT_EQ(corners(scene), (corners_t{{{10, 0, 0}, {11, 0, 0}, {10, 1, 0}},
                                       {{0, 0, 2}, {2, 0, 2}, {0, 2, 2}},
                                       {{0, 0, 5}, {0, 0, 6}}}));
  EXPECT_EQ(scene.number_of_edges, 8u);
}

// A pipe is read whole and handed to the library from memory; a glTF's own files are found
// beside it.
TEST(MeshLibraryFile, AFileFromAPipeLoadsAsTheSameFileDoes) {
  std::string external = gltf_scene();
  const std::string embedded = external.substr(external.find("data:"));
  external.replace(external.find("data:"), embedded.find('"'), "triangle.bin");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"two.off", off_scene}, {"two.dae", collada_scene}, {"three.gltf", external}};
  temp_folder folder;
  const std::string bin = gltf_buffer();
  folder.write("triangle.bin", bin);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scene_data expected = read_quietly(folder.write(c.name, c.text));
    const std::string pipe = folder.path(std::string("pipe_") + c.name);
    const fifo_writer writer(pipe, c.text);
    ASSERT_TRUE(writer.made());
    const scene_data seen = read_quietly(pipe);
    EXPECT_EQ(corners(seen), corners(expected));
    EXPECT_GT(seen.faces.size(), 0u);
  }
}

// A glTF whose buffer is a FIFO that nothing writes to: the library waits in its open for ever.
std::string gltf_with_fifo_buffer(const std::string& folder_path) {
  std::string text = gltf_scene();
  const std::size_t uri = text.find("data:");
  text.replace(uri, text.find('"', uri) - uri, "waits.bin");
  ::mkfifo((folder_path + "/waits.bin").c_str(), 0600);
  return text;
}

// The reader is killed at its time limit, or when the window stops the load; either way the
// scene that was there stays, and no reader is left running.
TEST(MeshLibraryFile, AReaderThatWaitsForEverEndsAtItsLimitOrWhenStopped) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "at the time limit");
    const auto seen = isolated::run_isolated([&] {
      ::alarm(30);  // a load that waited for ever would end here, failing the case
      world_on_canvas w;
      w.world.load_file(w.scene("triangle.txt", one_triangle));
      const std::string path = w.scene("waits.gltf", gltf_with_fifo_buffer(w.folder.path("")));
      int asked = 0;
      if (stop) w.world.while_reading = [&] { return ++asked < 3; };
      w.world.reader_time_limit = std::chrono::milliseconds(stop ? 60'000 : 200);
      isolated::outcome o;
      o.message =
          stop ? test_support::failure_message<read_stopped>([&] { w.world.load_file(path); })
               : test_support::failure_message([&] { w.world.load_file(path); });
      const std::string expected =
          stop ? "reading '" + path + "' was stopped"
               : "cannot read '" + path + "': the reader took longer than 0.2 s";
      o.threw = o.message == expected && asked == (stop ? 3 : 0);
      o.same_object = reader_processes::naming(path).empty();
      o.vertices = w.world.number_of_vertices;
      return o;
    });
    if (!seen) continue;
    EXPECT_TRUE(seen->threw) << seen->message;
    EXPECT_TRUE(seen->same_object) << "a reader is left running";
    EXPECT_EQ(seen->vertices, 3u);
  }
}

std::string failure_of(const std::string& path, std::size_t budget) {
  return test_support::failure_message([&] { read_quietly(path, budget); });
}

// The file itself must fit, and then the arrays: bytes of vertex columns, face offsets and face
// indices, counted as the scene-file reader counts them.
TEST(MeshLibraryFile, RefusesAScenePastTheMemoryBudgetBeforeBuildingIt) {
  temp_folder folder;
  const std::string path = folder.write("two.off", off_scene);
  const scene_data scene = read_quietly(path);
  const std::size_t needed = scene.vertices.size() * sizeof(hpoint) +
                             scene.faces.stored_offsets().size() * sizeof(std::uint64_t) +
                             scene.faces.index.size() * sizeof(std::uint32_t);
  const std::size_t file_bytes = std::filesystem::file_size(path);
  ASSERT_GT(needed, file_bytes);

  EXPECT_EQ(failure_of(path, needed), test_support::no_failure);
  EXPECT_EQ(failure_of(path, needed - 1),
            "cannot read '" + path + "': the scene would need more than the " +
                std::to_string(needed - 1) + " bytes of memory a load may use");
  EXPECT_EQ(failure_of(path, file_bytes - 1),
            "cannot read '" + path + "': the file is larger than the " +
                std::to_string(file_bytes - 1) + " bytes of memory a load may use");
}

// A Collada node that instances itself, which the library follows until its stack runs out.
std::string self_instancing_collada() {
  std::string text = collada_scene;
  const std::string geometry = R"(<instance_geometry url="#shape"/>)";
  text.replace(text.find(geometry), geometry.size(), geometry + R"(<instance_node url="#moved"/>)");
  return text;
}

// A glTF node tree 20,000 nodes deep, deeper than the library's recursion goes.
std::string deep_gltf() {
  std::string nodes;
  for (int i = 0; i < 20000; ++i) nodes += R"({"children": [)" + std::to_string(i + 1) + "]},";
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)" +
         nodes + "{}]}";
}

std::string without(std::string text, const std::string& part) {
  return text.erase(text.find(part), part.size());
}

struct broken_file {
  const char* name;
  std::string contents;
  std::string report;  // in what follows "cannot read '<path>': "
};

// Each broken file fails the load with the file's name and the reason, prints nothing, and the
// scene loaded before stays.
TEST(MeshLibraryFile, BrokenFilesAreRefusedWithTheirNameAndTheSceneStays) {
  const std::string glb_header("glTF\x02\0\0\0\xe8\x03\0\0", 12);  // 1000 bytes, none follow
  const std::vector<broken_file> cases{
      {"cut.glb", glb_header, "No suitable reader found for the file format of file \""},
      {"cut.dae", std::string(collada_scene).substr(0, 700), ""},
      {"garbage.3ds", std::string("MM\xff\xff\xff\x7f==\x10\0\0\0garbage", 19),
       "Chunk is too large"},
      {"cut.off", "OFF\n5 2 0\n0 0 0\n1 0 0\n",
       "the file is malformed: its header declares 5 vertices and 2 faces"},
      {"cut after the last vertex.off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
       "Validation failed: "},
      {"empty.gltf", "", ""},
      {"no_mesh.dae", without(collada_scene, R"(<instance_geometry url="#shape"/>)"),
       "the file holds no mesh"},
      {"loop.dae", self_instancing_collada(), "the reader stopped on it with "},
      {"deep.gltf", deep_gltf(), "the reader stopped on it with "},
  };
  world_on_canvas w;
  w.world.load_file(w.scene("triangle.txt", one_triangle));
  const cl_object_3D* loaded = w.world.objects.at(0).get();
  for (const broken_file& broken : cases) {
    SCOPED_TRACE(broken.name);
    const std::string path = w.scene(broken.name, broken.contents);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string message = test_support::failure_message([&] { w.world.load_file(path); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string prefix = "cannot read '" + path + "': ";
    EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
    EXPECT_GT(message.size(), prefix.size()) << message;
    EXPECT_NE(message.find(broken.report, prefix.size()), std::string::npos) << message;
    EXPECT_EQ(w.world.objects.at(0).get(), loaded);
    EXPECT_EQ(w.world.number_of_vertices, 3u);
  }
}

// A triangle as a 3ds Max ASCII export; the library turns its z-up axes.
const char* ase_triangle = R"(*3DSMAX_ASCIIEXPORT	200
*GEOMOBJECT {
	*NODE_NAME "tri"
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_NUMFACES 1
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0 0.0 0.0 0.0
			*MESH_VERTEX 1 1.0 0.0 0.0
			*MESH_VERTEX 2 0.0 1.0 0.0
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1
		}
	}
}
)";

// The text as UTF-16 with its byte-order mark, as some exporters write it.
std::string utf16(const std::string& ascii, bool little_endian) {
  std::string out = little_endian ? "\xff\xfe" : "\xfe\xff";
  for (const char c : ascii) {
    out += little_endian ? c : '\0';
    out += little_endian ? '\0' : c;
  }
  return out;
}

// A triangle and a light, which the library makes twice over and places once.
const char* opengex_triangle_and_light = R"(Metric (key = "distance") {float {1.0}}
GeometryNode $node1 {Name {string {"tri"}} ObjectRef {ref {$geometry1}}}
LightNode $node2 {Name {string {"Lamp"}} ObjectRef {ref {$light1}}}
LightObject $light1 (type = "point") {Color (attrib = "light") {float[3] {{1.0, 1.0, 1.0}}}}
GeometryObject $geometry1
{
	Mesh (primitive = "triangles")
	{
		VertexArray (attrib = "position") {float[3] {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}}}
		IndexArray {unsigned_int32[3] {{0, 1, 2}}}
	}
}
)";

// An AC3D object of three vertices and no surface: a mesh of points that no node places.
const char* ac_points =
    "AC3Db\nOBJECT world\nkids 1\nOBJECT poly\nname \"dots\"\n"
    "numvert 3\n0 0 0\n1 0 0\n0 1 0\nkids 0\n";

// Three points as a glTF primitive of mode 0.
std::string gltf_points() {
  std::vector<unsigned char> buffer;
  append<float>(buffer, {0, 0, 0, 2, 0, 0, 0, 3, 0});
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 0}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [2, 3, 0]}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
         base64(buffer) + R"("}]})";
}

// Two cameras and a light in a node tree, and nothing else.
const char* collada_cameras = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <library_cameras><camera id="eye" name="eye"><optics><technique_common><perspective>
    <yfov>40</yfov><znear>0.1</znear><zfar>100</zfar></perspective></technique_common></optics>
  </camera></library_cameras>
  <library_lights><light id="lamp" name="lamp"><technique_common><point><color>1 1 1</color>
  </point></technique_common></light></library_lights>
  <library_visual_scenes><visual_scene id="scene" name="scene">
    <node id="a" name="a"><instance_camera url="#eye"/></node>
    <node id="b" name="b"><translate>0 0 5</translate><instance_camera url="#eye"/></node>
    <node id="c" name="c"><instance_light url="#lamp"/></node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

// Motion capture: a skeleton of two joints and its motion, no geometry.
const char* bvh_motion =
    "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 0 0\n\tCHANNELS 6 Xposition "
    "Yposition Zposition Zrotation Xrotation Yrotation\n\tJOINT Chest\n\t{\n"
    "\t\tOFFSET 0 5 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 0 5 0\n\t\t}\n\t}\n}\nMOTION\n"
    "Frames: 2\nFrame Time: 0.033333\n0 0 0 0 0 0 0 0 0\n0 1 0 0 0 0 0 10 0\n";

// Files the library reads that hold a model, each drawn; files without one, each refused with
// what it holds or why it is not read.
TEST(MeshLibraryFile, EveryModelTheLibraryReadsIsDrawnAndTheRestSayWhy) {
  temp_folder folder;
  const corners_t ase = corners(read_quietly(folder.write("plain.ase", ase_triangle)));
  ASSERT_EQ(ase.size(), 1u);
  struct model_case {
    const char* name;
    std::string contents;
    corners_t drawn;
  };
  const std::vector<model_case> models{
      {"utf16le.ase", utf16(ase_triangle, true), ase},
      {"utf16be.ase", utf16(ase_triangle, false), ase},
      {"light.ogex", opengex_triangle_and_light, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}},
      {"dots.ac", ac_points, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}},
      {"dots.gltf", gltf_points(), {{{0, 0, 0}}, {{2, 0, 0}}, {{0, 3, 0}}}},
  };
  for (const model_case& m : models) {
    SCOPED_TRACE(m.name);
    const scene_data scene = read_quietly(folder.write(m.name, m.contents));
    expect_well_formed(scene);
    EXPECT_EQ(corners(scene), m.drawn);
  }
  struct refused_case {
    const char* name;
    std::string contents;
    std::string why;  // after "cannot read '<path>': "
  };
  const std::string off_header = "OFF\n353535235358 3 0\n";
  const std::string huge_off = off_header + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
  const std::vector<refused_case> refused{
      {"cameras.dae", collada_cameras, "the file holds no mesh, only 2 cameras and 1 light"},
      {"walk.bvh", bvh_motion, "the file holds no mesh, only 1 animation of 2 nodes"},
      {"empty.dae", "", "the file is empty"},
      {"empty.off", "", "the file is empty"},
      {"huge.off", huge_off,
       "the file is malformed: its header declares 353535235358 vertices and 3 faces, more "
       "than its " +
           std::to_string(huge_off.size()) + " bytes can hold"},
  };
  for (const refused_case& r : refused) {
    SCOPED_TRACE(r.name);
    const std::string path = folder.write(r.name, r.contents);
    EXPECT_EQ(failure_of(path, roomy_budget), "cannot read '" + path + "': " + r.why);
  }
}

// A folder is refused as every reader refuses special files (input_file.h).
TEST(MeshLibraryFile, AMissingFileOrAFolderIsRefusedBeforeTheLibrarySeesIt) {
  temp_folder folder;
  const std::string missing = folder.path("missing.glb");
  const std::string directory = folder.path("folder.dae");
  std::filesystem::create_directory(directory);
  EXPECT_EQ(failure_of(missing, roomy_budget),
            "cannot open file '" + missing + "': No such file or directory");
  EXPECT_EQ(failure_of(directory, roomy_budget), "'" + directory + "' is a folder, not a file");
}

// Scene text, OBJ, PLY and STL have readers of their own; the library's formats go to it.
TEST(MeshLibraryFile, TheLibraryReadsItsOwnFormatsOnly) {
  for (const char* name : {"a.gltf", "a.GLB", "a.dae", "a.3ds", "a.off", "a.fbx", "x/y.Off"}) {
    EXPECT_EQ(model_format_of(name), model_format::mesh_library) << name;
  }
  EXPECT_EQ(model_format_of("a.obj"), model_format::scene_text);
  EXPECT_EQ(model_format_of("a.txt"), model_format::scene_text);
  EXPECT_EQ(model_format_of("a.unknown"), model_format::scene_text);
  EXPECT_EQ(model_format_of("a.PLY"), model_format::ply);
  EXPECT_EQ(model_format_of("a.stl"), model_format::stl);
  EXPECT_TRUE(mesh_library_imports("gltf"));
  EXPECT_FALSE(mesh_library_imports("txt"));

  const std::vector<std::string> extensions = model_extensions();
  ASSERT_GE(extensions.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(extensions.begin(), extensions.begin() + 3),
            (std::vector<std::string>{"obj", "ply", "stl"}));
  for (const char* wanted : {"gltf", "glb", "dae", "3ds", "off", "fbx"}) {
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), wanted), 1) << wanted;
  }
  for (const char* once : {"obj", "ply", "stl"}) {
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), once), 1) << once;
  }
  EXPECT_EQ(std::count(extensions.begin(), extensions.end(), "txt"), 0);
  EXPECT_TRUE(std::is_sorted(extensions.begin() + 3, extensions.end()));
}

}  // namespace

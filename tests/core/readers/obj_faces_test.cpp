// Wavefront OBJ meshes: faces with texture and normal references, negative (relative) indices,
// the records such files carry besides v and f, polylines and points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/failure.h"
#include "world_fixture.h"

namespace {

using faces_t = std::vector<std::vector<std::uint32_t>>;

// One GiB, far above what the short texts here need, so a failure in these tests comes from the
// text and not from the memory limit.
constexpr std::size_t roomy_budget = std::size_t{1} << 30;

// Unpacks the flat face list into one vector per face, so that a mismatch prints readable corners.
// Face k owns the indices from offset(k) up to but not including offset(k + 1); for the last face
// that reads one offset past the face count, which must be the end of the index array. Offsets 0,
// 3, 7 would give a face of three corners and one of four.
faces_t face_vectors(const face_list& faces) {
  faces_t out;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    out.emplace_back(faces.index.begin() + static_cast<std::ptrdiff_t>(faces.offset(k)),
                     faces.index.begin() + static_cast<std::ptrdiff_t>(faces.offset(k + 1)));
  }
  return out;
}

// Parses under the name "model.obj", which both selects the OBJ rules and leads the expected
// messages, as in "model.obj:4:". Printed output is captured and dropped, and the resolution
// fields are discarded.
scene_data parse(const std::string& text) {
  resolution_fields fields;
  testing::internal::CaptureStdout();
  try {
    scene_data scene = parse_scene(text, "model.obj", fields, roomy_budget);
    testing::internal::GetCapturedStdout();
    return scene;
  } catch (...) {
    // The capture has to end on this path too: GoogleTest allows one stdout capturer at a time, so
    // leaving it open would abort the next parse call.
    testing::internal::GetCapturedStdout();
    throw;
  }
}

// Returns the message of the failure that parse throws; parse rethrows it after closing its
// capture, so many bad texts can be tried in one test.
std::string failure_of(const std::string& text) {
  return test_support::failure_message([&] { parse(text); });
}

// A square pyramid: the apex, then the base corners; four triangles and the base quadrilateral.
const std::string pyramid_vertices = "v 0 1 0\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n";
// The reference form: bare positive indices, counted from 1 in the file and from 0 in the scene,
// so "f 1 2 3" becomes {0, 1, 2}.
const std::string plain_pyramid =
    pyramid_vertices + "f 1 2 3\nf 1 3 4\nf 1 4 5\nf 1 5 2\n" + "f 2 5 4 3\n";

TEST(ObjFaces, EveryFaceFormLoadsTheSameObject) {
  const std::string extras =  // what exporters write around the mesh; none of it is a record
      "mtllib pyramid.mtl\no pyramid\ng sides\ns 1\nusemtl stone\n"
      "vt 0 0\nvt 1 0\nvt 0.5 1\nvn 0 1 0\nvn 0 -1 0\nvp 0.5\n";
  // Each text must give the pyramid's faces in the same order and with the same first corner,
  // since the comparison is exact. Where negative indices stand between the vertices, they count
  // back from the vertices read so far: "f -4 -2 -1" after four of them gives {0, 2, 3}, the same
  // as "f 1 3 4". The last case shows that a reference too large for 64 bits is accepted, as it is
  // checked for form and not for range.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"v/t/n", extras + pyramid_vertices +
                    "f 1/3/1 2/1/1 3/2/1\nf 1/3/1 3/1/1 4/2/1\nf 1/3/1 4/1/1 5/2/1\n"
                    "f 1/3/1 5/1/1 2/2/1\nf 2/1/2 5/2/2 4/3/2 3/1/2\n"},
      {"v//n", pyramid_vertices + extras +
                   "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\nf 1//1 4//1 5//1\nf 1//1 5//1 2//1\n"
                   "f 2//2 5//2 4//2 3//2\n"},
      {"v/t", pyramid_vertices + "f 1/1 2/2 3/3\nf 1/1 3/2 4/3\nf 1/1 4/2 5/3\nf 1/1 5/2 2/3\n"
                                 "f 2/1 5/2 4/3 3/1\n"},
      {"negative after all vertices",
       pyramid_vertices + "f -5 -4 -3\nf -5 -3 -2\nf -5 -2 -1\nf -5 -1 -4\nf -4 -1 -2 -3\n"},
      {"negative between the vertices",
       "v 0 1 0\nv -1 0 -1\nv 1 0 -1\nf -3 -2 -1\nv 1 0 1\nf -4 -2 -1\nv -1 0 1\n"
       "f -5 -2 -1\nf 1 -1 2\nf 2/1/1 -1/2/1 -2//1 3\n"},
      {"signs, empty and unused huge references, tabs",
       pyramid_vertices + "f +1/ 2// 3/-1/+2\nf\t1/1/\t3 4\r\nf 1/99999999999999999999 4 5\n"
                          "f 1 5 2\nf 2 5 4 3\n"},
  };
  const scene_data plain = parse(plain_pyramid);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scene_data scene = parse(c.text);
    EXPECT_EQ(scene.vertices.columns, plain.vertices.columns);
    EXPECT_EQ(face_vectors(scene.faces), face_vectors(plain.faces));
    // Edges are counted per face corner, not shared between neighbours: four triangles and a
    // quadrilateral give 4 * 3 + 4 = 16.
    EXPECT_EQ(scene.number_of_edges, 16u);
  }
}

TEST(ObjFaces, NegativeIndicesCountPatchSamplesAndMeshVerticesAlike) {
  std::string patch = "n 1\n";
  // Sixteen control points on a 4 by 4 grid, x running fastest: n = 6 writes "b 2 1 0".
  for (int n = 0; n < 16; ++n)
    patch += "b " + std::to_string(n % 4) + " " + std::to_string(n / 4) + " 0\n";
  // The patch makes vertices 0 to 3; the v record makes vertex 4. Positive indices still count
  // from the patch vertices, so 1 names vertex 4 here as before.
  const scene_data scene = parse(patch + "f -1\nv 9 9 9\nf -1 -5 1\nf -2/1/1\n");
  // The first two triangles come from the patch. With four vertices present, "f -1" is 4 - 1 = 3;
  // after the v record there are five, so "-1 -5 1" gives 4, 0 and 4, and -2 gives 3.
  EXPECT_EQ(face_vectors(scene.faces), (faces_t{{3, 0, 1}, {3, 0, 2}, {3}, {4, 0, 4}, {3}}));
}

TEST(ObjFaces, BadFormsFailWithTheLineAndTheFieldAsWritten) {
  const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // Negative indices are judged on their own line against the vertices read so far, so "f -1"
  // before three vertices fails with a count of 0. Positive ones wait until the last line, when
  // the total is known, yet are still reported at the line that holds them. The lowest 64-bit
  // number is included because negating it would overflow.
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"texture reference a word", three + "f 1 2/x 3\n",
       "model.obj:4: 'f' index '2/x' has a reference 'x' that is not a whole number"},
      {"normal reference a word", three + "f 1//n1 2 3\n",
       "model.obj:4: 'f' index '1//n1' has a reference 'n1' that is not a whole number"},
      {"reference a real", three + "f 1/1.5/1\n",
       "model.obj:4: 'f' index '1/1.5/1' has a reference '1.5' that is not a whole number"},
      {"no vertex number", three + "f /1 2 3\n",
       "model.obj:4: 'f' index '/1' is not a whole number"},
      {"vertex number a word", three + "f a/1/1\n",
       "model.obj:4: 'f' index 'a/1/1' is not a whole number"},
      {"vertex number beyond 64 bits", three + "f 99999999999999999999/1\n",
       "model.obj:4: 'f' index '99999999999999999999/1' is out of range"},
      {"four parts", three + "f 1/2/3/4\n",
       "model.obj:4: 'f' index '1/2/3/4' has more than 3 parts"},
      {"trailing slash after three parts", three + "f 1/2/3/\n",
       "model.obj:4: 'f' index '1/2/3/' has more than 3 parts"},
      {"minus zero", three + "f 1 -0 2\n",
       "model.obj:4: 'f' index '-0' names no vertex; -1 is the last one"},
      {"minus zero with references", three + "f -0/1/1\n",
       "model.obj:4: 'f' index '-0/1/1' names no vertex; -1 is the last one"},
      {"counting back past the first vertex", three + "f -1 -4\n",
       "model.obj:4: 'f' index '-4' counts back past the first vertex; 3 vertices come before it"},
      {"negative before any vertex, though vertices follow", "f -1\n" + three,
       "model.obj:1: 'f' index '-1' counts back past the first vertex; 0 vertices come before it"},
      {"negative before enough vertices", "v 0 0 0\nf -1 -2\n" + three,
       "model.obj:2: 'f' index '-2' counts back past the first vertex; 1 vertex comes before it"},
      {"lowest whole number", three + "f -9223372036854775808\n",
       "model.obj:4: 'f' index '-9223372036854775808' counts back past the first vertex; "
       "3 vertices come before it"},
      {"a positive index with references is checked after the last line", "f 1/1/1 4/4/4\n" + three,
       "model.obj:1: 'f' index '4/4/4' names no vertex; the scene has 3 vertices"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.text), c.expected);
  }
}

// In an OBJ file a polyline is a face of two indices per segment and each point a face of one,
// their indices read as f indices are; a file of vertices alone is a cloud of points. Other
// scene files skip such records, as they skip every record they do not know.
TEST(ObjFaces, PolylinesAndPointsAreFacesOfTwoAndOneIndices) {
  const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  struct record_case {
    const char* name;
    std::string text;
    faces_t obj;    // the faces an OBJ file gives
    faces_t other;  // and the same text in a plain scene file
  };
  // A polyline of n vertices gives n - 1 faces: "l 1 2 3 1" makes {0, 1}, {1, 2}, {2, 0}, and a
  // single vertex makes none. In "p 3 -3" the second index is 3 - 3 = 0.
  const std::vector<record_case> cases{
      {"a polyline", three + "l 1 2 3 1\n", {{0, 1}, {1, 2}, {2, 0}}, {}},
      {"a polyline with texture references and counted back", three + "l 1/1 -1/2\n", {{0, 2}}, {}},
      {"a polyline of one vertex draws nothing",
       three + "l 2\nf 1 2 3\n",
       {{0, 1, 2}},
       {{0, 1, 2}}},
      {"points", three + "p 3 -3\np 2\n", {{2}, {0}, {1}}, {}},
      {"faces, lines and points in file order",
       three + "f 1 2 3\nl 3 2\np 1\n",
       {{0, 1, 2}, {2, 1}, {0}},
       {{0, 1, 2}}},
      {"vertices alone", three, {{0}, {1}, {2}}, {}},
  };
  for (const record_case& c : cases) {
    SCOPED_TRACE(c.name);
    resolution_fields fields;
    const scene_data obj = parse(c.text);
    EXPECT_EQ(face_vectors(obj.faces), c.obj);
    // The count follows the corners here as well, so a segment adds two edges and a point adds
    // one.
    EXPECT_EQ(obj.number_of_edges, obj.faces.index.size());
    // Calls parse_scene directly because parse fixes the name; the .txt name alone makes the
    // difference between the two results.
    const scene_data other = parse_scene(c.text, "model.txt", fields, roomy_budget);
    EXPECT_EQ(face_vectors(other.faces), c.other);
  }
  // Line and point records share the index checks of f, and the message names the record that was
  // read.
  EXPECT_EQ(failure_of(three + "l 1 4\n"),
            "model.obj:4: 'l' index '4' names no vertex; the scene has 3 vertices");
  EXPECT_EQ(failure_of(three + "p 1 x\n"), "model.obj:4: 'p' index 'x' is not a whole number");
  EXPECT_EQ(failure_of(three + "l 1 -4\n"),
            "model.obj:4: 'l' index '-4' counts back past the first vertex; 3 vertices come "
            "before it");
}

TEST(ObjFaces, AFailedObjLoadKeepsTheScene) {
  world_on_canvas w;
  w.world.load_file(w.scene("pyramid.obj", plain_pyramid));
  // The address is kept to tell the original object from an equal one built again by a failed
  // load.
  const cl_object_3D* before = w.world.objects[0].get();
  for (const char* bad :
       {"f 1/x\n", "f /1\n", "f 1/2/3/4\n", "v 0 0 0\nf -0\n", "f -1\nv 0 0 0\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(w.world.load_file(w.scene("bad.obj", bad)), failure);
    // Stops the test if the object is gone, since the next line indexes the list.
    ASSERT_EQ(w.world.objects.size(), 1u);
    EXPECT_EQ(w.world.objects[0].get(), before);
    EXPECT_EQ(w.world.number_of_vertices, 5u);
    EXPECT_EQ(w.world.number_of_edges, 16u);
    EXPECT_EQ(w.world.number_of_faces, 5u);
  }
}

}  // namespace

/*
 * Renders small scenes through one or more cameras onto a canvas model and compares the items left
 * there, pixel by pixel, with values worked out by hand. A rendering first places a camera's
 * rectangle and two texts, then draws its pool of lines, one for each edge of each face. Loading a
 * scene replaces the pools, while a resize or a camera move reuses them. The later tests make a
 * rendering or a load fail and check which parts of the world and the canvas stay as they were.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "graphic_05/support/failure.h"
#include "world_fixture.h"

namespace {

// A text has a single anchor point, which comes back as both pairs.
std::array<int, 4> corners(const canvas_model& canvas, item_handle item) {
  const auto v = canvas.view(item);
  return {v.x1, v.y1, v.x2, v.y2};
}

TEST(Viewport, PixelsFromFractionsTruncateTowardZero) {
  world_on_canvas w("i A\nc\nc\ns 0 0 1 1\nc\ns -0.1 -0.1 0.5 0.5\n");
  const auto& cams = w.world.cameras;
  // The nominal canvas is 636 pixels wide, so the default viewport of 0.1 to 0.4 gives 63.6 and
  // 254.4, cut to 63 and 254.
  EXPECT_EQ(corners(w.canvas, *cams[0]->viewport), (std::array<int, 4>{63, 63, 254, 254}));
  EXPECT_EQ(corners(w.canvas, *cams[1]->viewport), (std::array<int, 4>{0, 0, 636, 636}));
  // -0.1 * 636 = -63.6 becomes -63; rounding down would give -64.
  EXPECT_EQ(corners(w.canvas, *cams[2]->viewport), (std::array<int, 4>{-63, -63, 318, 318}));
  // the window reports 700 x 500: nominal 696 x 496, viewports from 692 x 492
  w.canvas.set_size(696, 496);
  // A new size takes effect only at the next rendering. Here 0.1 * 692 = 69.2 and 0.4 * 492 =
  // 196.8, cut to 69 and 196.
  w.world.take_pictures();
  EXPECT_EQ(corners(w.canvas, *cams[0]->viewport), (std::array<int, 4>{69, 49, 276, 196}));
  // The name text follows the viewport's top left corner and the status text its top right one.
  EXPECT_EQ(corners(w.canvas, *cams[0]->text), (std::array<int, 4>{69, 49, 69, 49}));
  EXPECT_EQ(corners(w.canvas, *cams[0]->temp_text), (std::array<int, 4>{276, 49, 276, 49}));
}

TEST(Viewport, FirstRenderingCreatesItemsWithoutGesturesLaterOnesAttachThem) {
  world_on_canvas w("c\ni A\n");
  const cl_camera& cam = *w.world.cameras[0];
  EXPECT_EQ(w.canvas.item_count(), 3u);
  EXPECT_EQ(*w.canvas.view(*cam.viewport).fill, "white");
  EXPECT_EQ(*w.canvas.view(*cam.text).text, "A");
  EXPECT_EQ(*w.canvas.view(*cam.temp_text).text, "");
  // A handler of 0 means that none is attached.
  EXPECT_EQ(w.canvas.handler_of(*cam.viewport, pointer_event_kind::left_press), 0u);
  w.canvas.press(mouse_button::left, 100, 200);  // before the second rendering: nothing happens
  w.canvas.release(mouse_button::left, 100, 200);
  EXPECT_EQ(*w.canvas.view(*cam.viewport).fill, "white");
  w.world.take_pictures();
  // The second rendering moves the rectangle and the two texts it finds and makes no new ones.
  EXPECT_EQ(w.canvas.item_count(), 3u);
  EXPECT_NE(w.canvas.handler_of(*cam.viewport, pointer_event_kind::left_press), 0u);
  EXPECT_EQ(w.canvas.handler_of(*cam.text, pointer_event_kind::left_press), 0u);
}

TEST(EdgeRendering, PoolHasOneLinePerFaceEdgeAndIsRebuiltOnlyOnLoad) {
  world_on_canvas w;
  w.world.load_file(w.scene("tri.txt", one_triangle));
  const cl_camera& front = *w.world.cameras[0];
  ASSERT_EQ(front.line_handles.size(), 3u);
  const auto pool = front.line_handles;
  w.canvas.set_size(800, 800);
  w.world.take_pictures();  // a resize moves lines, makes none
  EXPECT_EQ(front.line_handles, pool);
  // For each of the two cameras, a rectangle and two texts, plus three lines: 12 items.
  EXPECT_EQ(w.canvas.item_count(), 3u * 2 + 3u * 2);

  // the cube: 6 quadrilaterals, 24 lines per camera; nothing of the old pool stays
  w.world.load_file(w.scene("cube.txt",
                            "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\n"
                            "v 1 1 1\nv -1 1 1\nf 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\n"
                            "f 3 4 8 7\nf 4 1 5 8\n"));
  // Neighbouring faces do not share lines: the cube's 12 edges are each drawn twice, once for
  // either face.
  EXPECT_EQ(front.line_handles.size(), 24u);
  EXPECT_EQ(w.canvas.item_count(), 3u * 2 + 24u * 2);
  for (item_handle old : pool) {  // a handle may be reused, but only by a line of the new pool
    const auto& lines = front.line_handles;
    // The freed handle may have gone to either camera, so both pools are searched before the item
    // must be gone.
    if (std::find(lines.begin(), lines.end(), old) == lines.end()) {
      const auto& others = w.world.cameras[1]->line_handles;
      EXPECT_TRUE(!w.canvas.exists(old) ||
                  std::find(others.begin(), others.end(), old) != others.end());
    }
  }
}

TEST(EdgeRendering, EdgesLandOnThePixelsOfThePipeline) {
  // Window -1..1 on every axis, viewport (63, 63)-(254, 254) as in the worked examples.
  world_on_canvas w("c\ni par\nc\ni per\nt perspective\np 0 0 3\n");
  w.world.load_file(w.scene("edge.txt", "v 0 0 0\nv 0.5 0.5 0\nf 1 2\n"));
  const auto& par = *w.world.cameras[0];
  const auto& per = *w.world.cameras[1];
  // The viewport is 191 pixels wide, so x = 0 falls on 63 + 0.5 * 191 = 158.5 and x = 0.5 on 63 +
  // 0.75 * 191 = 206.25. Pixel rows grow downwards, so y = 0.5 falls on 254 - 0.75 * 191 = 110.75.
  // All are cut to whole pixels.
  EXPECT_EQ(corners(w.canvas, par.line_handles[0]), (std::array<int, 4>{158, 158, 206, 110}));
  // A face of two corners has two edges, there and back, so the second line has the same ends
  // swapped.
  EXPECT_EQ(corners(w.canvas, par.line_handles[1]), (std::array<int, 4>{206, 110, 158, 158}));
  // The perspective camera's end is mirrored through the viewport's centre: 63 + 0.25 * 191 =
  // 110.75 and 254 - 0.25 * 191 = 206.25.
  EXPECT_EQ(corners(w.canvas, per.line_handles[0]), (std::array<int, 4>{158, 158, 110, 206}));
  EXPECT_EQ(w.canvas.view(par.line_handles[0]).state, item_state::normal);
}

TEST(EdgeRendering, RejectedEdgesHideAndComeBack) {
  world_on_canvas w("c\ni A\n");
  w.world.load_file(w.scene("edge.txt", "v 0 0 0\nv 0.5 0 0\nf 1 2\n"));
  cl_camera& cam = *w.world.cameras[0];
  const item_handle line = cam.line_handles[0];
  // Ten units aside, the edge is outside the window of -1 to 1. Its line is hidden but not
  // deleted, so the same handle can show it again.
  cam.vrp = {10, 0, 0};
  cam.take_picture();
  EXPECT_EQ(w.canvas.view(line).state, item_state::hidden);
  cam.vrp = {0, 0, 0};
  cam.take_picture();
  EXPECT_EQ(w.canvas.view(line).state, item_state::normal);
  EXPECT_EQ(corners(w.canvas, line), (std::array<int, 4>{158, 158, 206, 158}));
}

TEST(EdgeRendering, DefaultPerspectiveCameraReportsZminAndLeavesLinesDisabled) {
  testing::internal::CaptureStdout();
  // Building the world already renders once, which gives the first of the two messages; the load
  // gives the second.
  world_on_canvas w("c\ni A\nt perspective\n");
  const std::uint64_t flushes = w.canvas.flush_count();
  w.world.load_file(w.scene("tri.txt", one_triangle));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "zmin is less than or equal to zero.  zmin= -0.0\n"
            "zmin is less than or equal to zero.  zmin= -0.0\n");
  const cl_camera& cam = *w.world.cameras[0];
  // The pool is made before zmin is checked, so the lines exist though none was ever given a
  // position.
  ASSERT_EQ(cam.line_handles.size(), 3u);
  for (item_handle line : cam.line_handles) {
    EXPECT_EQ(w.canvas.view(line).state, item_state::disabled);
    EXPECT_EQ(corners(w.canvas, line), (std::array<int, 4>{0, 0, 0, 0}));
  }
  EXPECT_EQ(w.canvas.flush_count(), flushes);  // an early end flushes nothing
}

// (A load whose drawing fails puts its previous scene back; here the rendering is seen as it
// fails, with the new scene put in place as a load puts it.)
TEST(EdgeRendering, FailureInTheWalkStopsThatPictureAndKeepsTheFlagForRebuilds) {
  world_on_canvas w("c\ni A\nc\ni B\n");
  // the second edge has an infinite end: it cannot be mapped to pixels
  w.world.load_file(w.scene("two.txt", "v 0 0 0\nv 0.5 0 0\nv 0.25 0 0\nf 1 2\nf 1 3\n"));
  w.world.objects[0]->writable_vertices().columns[2].x = std::numeric_limits<double>::infinity();
  // Raised by hand, as a load would, so that the next rendering builds new pools.
  w.world.new_objects_are_loaded_flag = true;
  const line_range pool_of_b = w.world.cameras[1]->line_handles;
  EXPECT_THROW(w.world.take_pictures(), failure);
  // Still raised, so the next rendering builds the pools again instead of trusting A's half-drawn
  // one.
  EXPECT_TRUE(w.world.new_objects_are_loaded_flag);
  EXPECT_EQ(w.world.number_of_edges, 4u);
  const cl_camera& a = *w.world.cameras[0];
  EXPECT_EQ(w.canvas.view(a.line_handles[0]).state, item_state::normal);
  EXPECT_EQ(w.canvas.view(a.line_handles[2]).state, item_state::disabled);
  EXPECT_EQ(w.world.cameras[1]->line_handles, pool_of_b);  // never reached

  w.world.load_file(w.scene("tri.txt", one_triangle));
  EXPECT_FALSE(w.world.new_objects_are_loaded_flag);
  // Neither A's half-drawn pool nor B's older one leaves a line behind.
  EXPECT_EQ(w.canvas.item_count(), 3u * 2 + 3u * 2);
}

// A VPN or VUP whose squared length is beyond the reals draws what the same direction of an
// ordinary length draws, in a parallel and in a perspective camera.
TEST(EdgeRendering, HugeViewVectorsDrawAsTheirDirections) {
  const auto drawn = [](const std::string& vectors) {
    world_on_canvas w("c\ni A\np 0 0 5\nw -2 2 -2 2 -2 2\ns 0 0 0.5 0.5\n" + vectors +
                      "c\ni B\nt perspective\np 0 0 5\nw -2 2 -2 2 -2 2\ns 0.5 0.5 1 1\n" +
                      vectors);
    w.world.load_file(
        w.scene("tetra.txt", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\n"));
    return lines_of(w.canvas);
  };
  // 1e200 squared is 1e400, past the largest double of about 1.8e308, so a length taken from plain
  // squares would be infinite and the direction lost.
  EXPECT_EQ(drawn("n 1e200 1e200 1e200\nu 1e300 -1e300 0\n"), drawn("n 1 1 1\nu 1 -1 0\n"));
  EXPECT_NE(drawn("n 1 1 1\nu 1 -1 0\n"), drawn("n 1 1 1\nu 1 1 0\n"));  // the up vector counts
}

TEST(EdgeRendering, OneIndexFaceIsAPointAndEmptyFaceDrawsNothing) {
  world_on_canvas w("c\ni A\n");
  w.world.load_file(w.scene("p.txt", "v 0 0 0\nf 1\nf\n"));
  const cl_camera& cam = *w.world.cameras[0];
  // The single corner is joined to itself, giving one line of no length. The face without corners
  // has no edge, yet it counts as a face below.
  ASSERT_EQ(cam.line_handles.size(), 1u);
  EXPECT_EQ(corners(w.canvas, cam.line_handles[0]), (std::array<int, 4>{158, 158, 158, 158}));
  EXPECT_EQ(w.world.number_of_faces, 2u);
}

TEST(SceneLoad, FailedLoadKeepsTheWorldAndEmptyFileLoadsNothing) {
  world_on_canvas w;
  w.world.load_file(w.scene("tri.txt", one_triangle));
  const cl_object_3D* before = w.world.objects[0].get();
  // In turn: a coordinate too few, an index that is not a number, and an index past the last
  // vertex.
  for (const char* bad : {"v 1 2\n", "f 1 x\n", "v 0 0 0\nf 1 2\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(w.world.load_file(w.scene("bad.txt", bad)), failure);
    // The same address shows that the old object was kept, not rebuilt with equal contents.
    EXPECT_EQ(w.world.objects[0].get(), before);
    EXPECT_EQ(w.world.number_of_edges, 3u);
    EXPECT_FALSE(w.world.new_objects_are_loaded_flag);
  }
  EXPECT_THROW(w.world.load_file(w.folder.path("missing.txt")), failure);
  EXPECT_THROW(w.world.load_file(""), failure);
  // A file without records is no failure: it replaces the triangle with an object that has no
  // vertices, and the cameras keep only their rectangles and texts.
  w.world.load_file(w.scene("empty.txt", ""));
  EXPECT_EQ(w.world.objects.size(), 1u);
  EXPECT_EQ(w.world.number_of_vertices, 0u);
  EXPECT_EQ(w.world.number_of_edges, 0u);
  EXPECT_TRUE(w.world.cameras[0]->line_handles.empty());
  EXPECT_EQ(w.canvas.item_count(), 6u);
}

TEST(SceneLoad, ResolutionRecordsBeforeAFailingLineStay) {
  world_on_canvas w;
  testing::internal::CaptureStdout();
  EXPECT_THROW(w.world.load_file(w.scene("bad.txt", "n 0\nv 1\n")), failure);
  // The n record acts as soon as it is read, and its 0 comes out as 1. Unlike vertices and faces,
  // it is not undone when the next line fails.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Resolution =  1\n");
  EXPECT_EQ(w.world.resolution_increment, 1);
  EXPECT_EQ(w.world.resolution, 1);
}

}  // namespace

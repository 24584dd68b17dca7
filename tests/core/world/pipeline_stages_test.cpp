/*
 * These tests hold the stages that a camera's viewing is split into against what the camera itself
 * computes and draws. pipeline_stages carries the factors, composites and volume, and stage_set
 * builds on it to give the clipped scene and the mapped lines. Expected values come from the
 * camera's own composite and from the lines it left on the canvas, so the world must be drawn in
 * the wanted mode before the stages are built. Redraws may print, so they run inside a capture of
 * standard output, and each capture is closed before the next begins.
 */
#include "graphic_05/world/pipeline_stages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "graphic_05/geometry/viewing.h"
#include "graphic_05/render/camera_picture.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/stage_overview.h"
#include "graphic_05/world/stage_set.h"
#include "tests/core/test_support.h"
#include "world_fixture.h"

namespace {

// A parallel camera with an oblique PRP, a perspective one seen from off every axis with an
// oblique PRP, a two-sided one, and one whose PRP lies on its front plane (zmin 0), in viewports
// that do not overlap.
const char* four_cameras =
    "c\ni Oblique\np 0.6 -0.4 2\nw -1.5 1.5 -1 1.2 -2 1.5\ns 0 0 0.45 0.45\n"
    "c\ni Seen\nt perspective\nr 0.2 -0.1 0.3\nn 0.5 0.4 1\nu 0.1 1 0\np 0.5 -0.3 5\n"
    "w -2 2 -1.5 1.5 -2 2.5\ns 0.5 0 1 0.45\n"
    "c\ni Both sides\nt perspective\np 0 0 0.5\ns 0 0.5 0.45 0.95\n"
    "c\ni Apex\nt perspective\np 0 0 1\ns 0.5 0.5 1 0.95\n";

// A cube larger than the volumes, so that clipping cuts most of its edges.
const char* big_cube =
    "v -1.6 -1.6 -1.6\nv 1.6 -1.6 -1.6\nv 1.6 1.6 -1.6\nv -1.6 1.6 -1.6\n"
    "v -1.6 -1.6 1.6\nv 1.6 -1.6 1.6\nv 1.6 1.6 1.6\nv -1.6 1.6 1.6\n"
    "v 0 0 0\nv 0.3 0.2 0.1\nv -0.2 0.4 0.6\n"
    "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\nf 9 10 11\nf 1 7\n";

// Standard output caught from before the cameras are first drawn.
struct caught_output {
  caught_output() { testing::internal::CaptureStdout(); }
};

// Bases are constructed in the order listed, so the capture is running before world_on_canvas
// draws the cameras. With the two swapped, their messages would reach the test output.
struct loaded : caught_output, world_on_canvas {
  loaded() : world_on_canvas(four_cameras) {
    world.load_file(scene("cube.txt", big_cube));
    // Ends the capture begun by the base. Google Test allows one capture of standard output at a
    // time, so a test could not start its own if this one were left open.
    testing::internal::GetCapturedStdout();  // the two perspective cameras' messages
  }
  // Indices follow four_cameras: 0 is Oblique, 1 Seen, 2 Both sides and 3 Apex. The tests choose
  // cameras by these numbers, so a reordering of the text changes what they check.
  const cl_camera& camera(std::size_t k) const { return *world.cameras[k]; }
};

// Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different here, and no
// rounding is forgiven.
bool same_bits(const matrix& a, const matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<std::string> titles_of(const pipeline_stages& s) {
  std::vector<std::string> titles;
  for (const pipeline_stage& stage : s.stages()) titles.push_back(stage.title);
  return titles;
}

TEST(PipelineStages, StagesFollowTheFactorsInTheOrderTheyAct) {
  loaded w;
  // The two lists differ in one place: a parallel camera shears before T2, a perspective one after
  // it.
  const std::vector<std::string> parallel = {
      "World",    "After T1", "After Ax", "After Ay", "After Az",
      "After Sh", "After T2", "After S",  "Clipped",  "Projected and mapped"};
  const std::vector<std::string> perspective = {
      "World",    "After T1", "After Ax", "After Ay", "After Az",
      "After T2", "After Sh", "After S",  "Clipped",  "Projected and mapped"};
  EXPECT_EQ(titles_of(pipeline_stages(w.camera(0), w.world)), parallel);
  EXPECT_EQ(titles_of(pipeline_stages(w.camera(1), w.world)), perspective);
  const pipeline_stages both(w.camera(2), w.world);
  EXPECT_EQ(titles_of(both),
            (std::vector<std::string>{"World", "After I", "Clipped", "Projected and mapped"}));
  EXPECT_NE(both.stages()[1].note.find("I with zmin 0.5"), std::string::npos);
  // up to the canonical volume, which says there that the camera draws nothing
  const pipeline_stages apex(w.camera(3), w.world);
  // Dropping the last two titles leaves eight, from World to After S: nothing is clipped or mapped
  // for this camera.
  EXPECT_EQ(titles_of(apex), std::vector<std::string>(perspective.begin(), perspective.end() - 2));
  EXPECT_NE(apex.stages().back().note.find("draws nothing"), std::string::npos);
  EXPECT_EQ(apex.stages().back().axes, (std::array<std::string, 3>{"x", "y", "z"}));
  // Index 4 is After Az, where the axes are labelled u, v and n; by After S they are x, y and z
  // again.
  EXPECT_EQ(apex.stages()[4].axes, (std::array<std::string, 3>{"u", "v", "n"}));
}

// The composite each stage shows is the product of the factors shown so far, and the last is
// the camera's own, bit for bit.
TEST(PipelineStages, TheProductOfTheShownFactorsIsTheCameraComposite) {
  loaded w;
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(w.camera(k).camera_name);
    const pipeline_stages s(w.camera(k), w.world);
    std::vector<viewing_factor> shown;
    for (const pipeline_stage& stage : s.stages()) {
      // Only factor stages hold a factor to multiply; World, Clipped and the mapped stage would
      // add nothing to the product.
      if (stage.kind != stage_kind::factor) continue;
      shown.push_back(*stage.factor);
      EXPECT_TRUE(same_bits(stage.composite, composite_of(shown))) << stage.title;
    }
    // Asking a camera for its composite can print, so the call is captured and the text dropped.
    testing::internal::CaptureStdout();
    const matrix camera = w.camera(k).projection_type.perspective()
                              ? w.camera(k).composite_perspective().first
                              : w.camera(k).composite_parallel();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_bits(composite_of(shown), camera)) << test_support::show(camera);
  }
}

TEST(PipelineStages, NoStagePrints) {
  loaded w;
  testing::internal::CaptureStdout();
  // This drawing proves that the cameras do print their messages. Without it, the empty output
  // expected at the end could merely mean that there was nothing to say.
  show_hidden_lines(w.world, true);
  const std::string drawing = testing::internal::GetCapturedStdout();
  ASSERT_NE(drawing.find("Error: two sided volume"), std::string::npos) << "the cameras print";
  ASSERT_NE(drawing.find("zmin is less than or equal to zero"), std::string::npos);
  testing::internal::CaptureStdout();
  for (std::size_t k = 0; k < 4; ++k) {
    const stage_set set(w.camera(k), w.world);
    const stage_overview overview(set.stages());
    // The results are thrown away: the calls are made only to run the fitting, the projection of
    // vertices and the mapping under the capture.
    vertex_pixels(set.stages(), overview.fitted(400, 300, 20),
                  set.stages().stages().back().composite);
    set.mapped();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// After S the volume is the canonical one: the unit cube, or the frustum with its zmin.
TEST(PipelineStages, TheVolumeAfterSIsTheCanonicalVolume) {
  loaded w;
  // Only the first two cameras fit this check: the two-sided one has four stages, so index 7 would
  // run past its end, and the last one has its apex on the front plane.
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(w.camera(k).camera_name);
    const pipeline_stages s(w.camera(k), w.world);
    ASSERT_TRUE(s.volume());
    // S is the eighth stage in both orders, since Sh and T2 merely trade places 5 and 6 before it.
    const pipeline_stage& after_s = s.stages()[7];
    ASSERT_EQ(after_s.title, "After S");
    const bool perspective = k == 1;
    const double zmin = s.factors().zmin, low = perspective ? -1 : 0;
    const double square[4][2] = {{low, low}, {1, low}, {1, 1}, {low, 1}};
    for (int c = 0; c < 8; ++c) {
      const point& corner = (*s.volume())[c];
      const hpoint p = after_s.composite * hpoint{corner.x, corner.y, corner.z, 1};
      // Corners 0 to 3 lie on the face at the low z and 4 to 7 on the face at z 1, each face going
      // round the square in the same order.
      const double z = c < 4 ? (perspective ? zmin : 0) : 1;
      // The frustum's cross-section grows with z. With a zmin of 0.25, the square's corner (1, -1)
      // would be expected at (0.25, -0.25, 0.25) on the near face and at (1, -1, 1) on the far
      // one.
      const double scale = perspective ? z : 1;
      expect_near(p, {square[c % 4][0] * scale, square[c % 4][1] * scale, z, 1}, 1e-12);
    }
  }
}

// The clipped stage keeps exactly what the camera draws: each kept part, mapped, is its line.
TEST(PipelineStages, TheClippedStageKeepsWhatTheCameraDraws) {
  loaded w;
  // The fourth camera is left out because its stages stop before Clipped.
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(w.camera(k).camera_name);
    const cl_camera& camera = w.camera(k);
    const stage_set set(camera, w.world);
    const clipped_scene& clipped = set.clipped();
    // One canvas line per edge lets the same index name an edge and its line in the loop below.
    ASSERT_EQ(camera.line_handles.size(), set.stages().edge_count());
    // A cursor into the kept parts, which are expected in rising order of edge. It moves on only
    // when the current edge has a part, so an edge without one must have a hidden line.
    std::size_t next = 0;
    for (std::size_t edge = 0; edge < camera.line_handles.size(); ++edge) {
      const canvas_model::item_view line = w.canvas.view(camera.line_handles[edge]);
      const bool kept = next < clipped.kept.size() && clipped.kept_edges[next] == edge;
      EXPECT_EQ(kept, line.state != item_state::hidden) << "edge " << edge;
      if (!kept) continue;
      const std::array<int, 4> ends =
          clipped_pixels(camera, camera.pixel_viewport(), clipped.kept[next++]);
      EXPECT_EQ(ends, (std::array<int, 4>{line.x1, line.y1, line.x2, line.y2})) << "edge " << edge;
    }
    // A part left over would be out of order, a second one for its edge, or one for an edge that
    // does not exist.
    EXPECT_EQ(next, clipped.kept.size());
    EXPECT_GT(clipped.cut_points.size(), 0u) << "the cube reaches beyond the volume";
    EXPECT_GT(clipped.cut.size(), clipped.cut_points.size()) << "some are rejected whole";
  }
}

// Hidden lines hidden, the mapped stage shows the very pieces the camera draws.
TEST(PipelineStages, TheMappedStageHonoursHiddenLines) {
  loaded w;
  testing::internal::CaptureStdout();
  // The mode is set before the stages are built, because they take it from the world and later
  // stop matching when it changes.
  show_hidden_lines(w.world, true);
  testing::internal::GetCapturedStdout();
  const cl_camera& camera = w.camera(1);
  const stage_set set(camera, w.world);
  const std::vector<line_piece>& lines = set.mapped().lines;
  ASSERT_FALSE(lines.empty());
  const line_range pieces = camera.hidden_pieces.lines;
  ASSERT_GE(pieces.size(), lines.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const canvas_model::item_view piece = w.canvas.view(pieces[k]);
    // The camera may hold more canvas lines than it has pieces to show; the surplus must be
    // hidden, or stale pieces would stay in the picture.
    if (k >= lines.size()) {
      EXPECT_EQ(piece.state, item_state::hidden) << k;
      continue;
    }
    EXPECT_EQ((std::array<int, 4>{lines[k].x1, lines[k].y1, lines[k].x2, lines[k].y2}),
              (std::array<int, 4>{piece.x1, piece.y1, piece.x2, piece.y2}))
        << k;
  }
  testing::internal::CaptureStdout();
  show_hidden_lines(w.world, false);
  testing::internal::GetCapturedStdout();
  // Neither the camera nor the objects were touched, so the drawing mode alone makes the stages
  // out of date.
  EXPECT_FALSE(set.stages().shows(camera, w.world)) << "the mode changed";
}

// With feature lines, alone and with hidden lines, the mapped stage shows the camera's picture.
TEST(PipelineStages, TheMappedStageHonoursFeatureLines) {
  loaded w;
  const auto as_array = [](const line_piece& p) {
    return std::array<int, 4>{p.x1, p.y1, p.x2, p.y2};
  };
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "with hidden lines" : "alone");
    testing::internal::CaptureStdout();
    show_hidden_lines(w.world, hidden);
    show_feature_lines(w.world, true);
    testing::internal::GetCapturedStdout();
    const cl_camera& camera = w.camera(1);
    const stage_set set(camera, w.world);
    std::vector<std::array<int, 4>> staged, drawn;
    for (const line_piece& p : set.mapped().lines) staged.push_back(as_array(p));
    for (const line_piece& p : camera_picture(camera)) drawn.push_back(as_array(p));
    ASSERT_FALSE(drawn.empty());
    // Both lists are sorted because only the set of pieces has to agree, not the order in which
    // they were produced. Repeated pieces still count.
    std::sort(staged.begin(), staged.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(staged, drawn);
    testing::internal::CaptureStdout();
    // Besides making these stages out of date, this gives the next round a world without feature
    // lines to start from.
    show_feature_lines(w.world, false);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(set.stages().shows(camera, w.world)) << "the mode changed";
  }
}

TEST(PipelineStages, KnowWhetherTheyStillShowTheCameraAndScene) {
  loaded w;
  cl_camera& camera = *w.world.cameras[0];
  const pipeline_stages s(camera, w.world);
  EXPECT_TRUE(s.shows(camera, w.world));
  camera.vrp.x += 0.25;
  EXPECT_FALSE(s.shows(camera, w.world));
  // 0.25 is exact in binary, so taking it away again restores the coordinate itself and the stages
  // match once more. A step such as 0.1 could leave a rounding error behind.
  camera.vrp.x -= 0.25;
  EXPECT_TRUE(s.shows(camera, w.world));
  testing::internal::CaptureStdout();
  w.world.translate(0.0, 0.5, 0.0, 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(s.shows(camera, w.world));
  // Column 8 is the cube text's ninth vertex, the one at the origin. In the world it has moved up
  // to y 0.5, while the stages still hold 0.
  EXPECT_EQ(s.objects().front()->vertices().columns[8].y, 0.0) << "the stages keep their copy";
}

TEST(PipelineStages, ACameraThatCannotFormItsCompositeShowsTheWorldAlone) {
  world_on_canvas w("c\ni Front\n");
  cl_camera& camera = *w.world.cameras[0];
  // The u bounds are both 1, so the window has no width to scale by. The values are changed after
  // loading, straight on the camera.
  camera.w = {1, 1, -1, 1, -1, 1};
  const pipeline_stages s(camera, w.world);
  ASSERT_EQ(s.stages().size(), 1u);
  // The one remaining stage carries the reason in its note.
  EXPECT_NE(s.stages()[0].note.find("equal u bounds"), std::string::npos) << s.stages()[0].note;
  EXPECT_FALSE(s.volume());
}

TEST(PipelineStages, WithNoSceneTheStagesShowTheVolumeAlone) {
  caught_output quiet;
  world_on_canvas w(four_cameras);
  testing::internal::GetCapturedStdout();
  const stage_set set(*w.world.cameras[1], w.world);
  // The count is the same ten as with a scene: the stages come from the camera, and objects only
  // fill them.
  EXPECT_EQ(set.stages().stages().size(), 10u);
  EXPECT_TRUE(set.stages().volume());
  EXPECT_TRUE(set.clipped().kept.empty() && set.clipped().cut.empty());
  EXPECT_TRUE(set.mapped().lines.empty());
  EXPECT_EQ(set.mapped().note, "");
}

// Every stage up to the canonical volume fits the panel, under its caption.
TEST(StageOverview, FitsEveryStageIntoThePanel) {
  loaded w;
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(w.camera(k).camera_name);
    const pipeline_stages s(w.camera(k), w.world);
    const stage_overview overview(s);
    // One map serves every stage of a camera, so it must leave room for the widest of them; the
    // top 40 rows are kept for the caption.
    const panel_map map = overview.fitted(500, 400, 40);
    for (const pipeline_stage& stage : s.stages()) {
      // Clipped and mapped stages are outside this check.
      if (stage.kind != stage_kind::world && stage.kind != stage_kind::factor) continue;
      for (const panel_pixel& p : vertex_pixels(s, map, stage.composite)) {
        EXPECT_TRUE(p.x >= 0 && p.x < 500 && p.y >= 40 && p.y < 400)
            << stage.title << ": " << p.x << ", " << p.y;
      }
    }
  }
}

}  // namespace

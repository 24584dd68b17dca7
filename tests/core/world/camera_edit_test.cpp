/*
 * Edits cameras through their text fields and checks the result against a second world whose
 * camera file already holds the same values. The comparison uses both the lines on the canvas and
 * the cameras written out as text, so a value that leaves the picture alone is still covered.
 * Refused edits, and edits that fail only when drawn, must leave the camera as it was. Adding,
 * removing and zooming cameras are held to the same standard, including the state kept beside the
 * cameras: the wheel's turns and the view volumes. Each case builds its own world, so no edit
 * carries over into the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "failure_message.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/camera_edit.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/framing.h"
#include "graphic_05/world/look_around.h"
#include "graphic_05/world/view_volume_layer.h"
#include "world_fixture.h"

namespace {

// Three of the four faces of a tetrahedron, with vertices counted from 1. Every coordinate lies
// between 0 and 1, well inside the -2 to 2 windows of the cameras below.
const char* edit_scene = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.3 0.4 1\nf 1 2 3\nf 1 2 4\nf 2 3 4\n";

// Camera 0 is A, with no projection record, and camera 1 is B, in perspective. Their viewports do
// not overlap, and B's PRP at 5 lies beyond its window's far limit of 2, as a perspective camera
// needs.
const char* base_cameras =
    "c\ni A\np 0 0 5\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n"
    "c\ni B\nt perspective\np 0 0 5\ns 0.5 0.5 1 1\nw -2 2 -2 2 -2 2\n";

// One edit: the camera's index, the field and the text typed into it. The test of failed drawings
// reuses this type and leaves `file_record` empty.
struct edit_case {
  int camera;
  camera_field field;
  std::string text;
  std::string file_record;  // the same value as a camera-file record, replacing the default
};

// The camera file with camera `index` given the record after its others (a later record wins).
std::string cameras_with(int index, const std::string& record) {
  // These two records repeat base_cameras, split so that one can be added after either camera. The
  // texts must stay equal, or the edited world and the one read from a file would start from
  // different cameras.
  const std::string a = "c\ni A\np 0 0 5\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n";
  const std::string b = "c\ni B\nt perspective\np 0 0 5\ns 0.5 0.5 1 1\nw -2 2 -2 2 -2 2\n";
  // A record belongs to the camera begun by the last "c" line, so one for A has to go in before
  // B's text starts.
  return index == 0 ? a + record + b : a + b + record;
}

}  // namespace

// Each field edited on a drawn camera gives the picture a camera file with that value draws.
TEST(CameraEdit, EditedCameraDrawsAsTheCameraFileWithItsValues) {
  // Each field that changes the picture is tried on both the parallel and the perspective camera.
  // The texts also vary in form: brackets, commas and plain blanks must all read alike.
  const edit_case cases[] = {
      {0, camera_field::vrp, "[0.5, 0.25, 0]", "r 0.5 0.25 0\n"},
      {1, camera_field::vrp, "0.5 0.25 -1", "r 0.5 0.25 -1\n"},
      {0, camera_field::vpn, "1,0.5,1", "n 1 0.5 1\n"},
      {1, camera_field::vpn, "[1 0.5 1]", "n 1 0.5 1\n"},
      {0, camera_field::vup, "[0.3,1,0]", "u 0.3 1 0\n"},
      {1, camera_field::vup, "0.3 1 0", "u 0.3 1 0\n"},
      {0, camera_field::prp, "0.5 -0.2 3", "p 0.5 -0.2 3\n"},
      {1, camera_field::prp, "0.5 -0.2 7", "p 0.5 -0.2 7\n"},
      {0, camera_field::window, "-1 3 -2 1 -3 2", "w -1 3 -2 1 -3 2\n"},
      {1, camera_field::window, "-1 3 -2 1 -3 2", "w -1 3 -2 1 -3 2\n"},
      {0, camera_field::viewport, "0.1 0.2 0.4 0.5", "s 0.1 0.2 0.4 0.5\n"},
      {1, camera_field::viewport, "0.55 0.5 0.9 0.95", "s 0.55 0.5 0.9 0.95\n"},
      {0, camera_field::projection, "perspective", "t perspective\n"},
      {1, camera_field::projection, "parallel", "t parallel\n"},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(std::string(field_label(c.field)) + " of camera " + std::to_string(c.camera));
    world_on_canvas edited(base_cameras);
    edited.world.take_pictures();
    edited.world.load_file(edited.scene("scene.txt", edit_scene));
    // Taken before the edit, to show below that the edit really changed the picture.
    const auto before = lines_of(edited.canvas);
    edit_camera(*edited.world.cameras[c.camera], c.field, c.text);
    edited.world.take_pictures();

    world_on_canvas from_file(cameras_with(c.camera, c.file_record));
    from_file.world.take_pictures();
    from_file.world.load_file(from_file.scene("scene.txt", edit_scene));
    // Two empty canvases would compare equal, so the reference must have drawn something.
    ASSERT_FALSE(lines_of(from_file.canvas).empty());
    EXPECT_NE(lines_of(edited.canvas), before);
    EXPECT_EQ(lines_of(edited.canvas), lines_of(from_file.canvas));
    // Compares the values themselves as well, since different values could still draw the same
    // lines.
    EXPECT_EQ(format_cameras({edited.world.cameras[c.camera]->values()}),
              format_cameras({from_file.world.cameras[c.camera]->values()}));
  }
}

TEST(CameraEdit, RefusedValuesChangeNothingAndNameTheField) {
  struct refusal {
    int camera;
    camera_field field;
    std::string text;
  };
  // Some values are refused only in relation to others. VUP "0 0 2" is not zero but lies along the
  // viewing direction of A, as does a VPN of "0 1 0" along its up direction. For the perspective
  // camera the PRP must lie beyond the window's last limit: with a window reaching 2, a PRP at 2
  // is refused, and with the PRP at 5 so is a window reaching 5.
  const refusal cases[] = {
      {0, camera_field::vrp, "1 2"},
      {0, camera_field::vrp, "1 2 3 4"},
      {0, camera_field::vrp, "1 x 3"},
      {0, camera_field::vrp, "1 inf 3"},
      {0, camera_field::vrp, "nan 0 0"},
      {0, camera_field::vrp, ""},
      {0, camera_field::vpn, "0 0 0"},
      {0, camera_field::vup, "0 0 2"},
      {0, camera_field::vup, "0 0 0"},
      {0, camera_field::vpn, "0 1 0"},
      {0, camera_field::window, "1 1 -1 1 -1 1"},
      {0, camera_field::window, "2 1 -1 1 -1 1"},
      {0, camera_field::window, "-1 1 -1 1 1 -1"},
      {0, camera_field::window, "-1 1 -1 1 -1"},
      {0, camera_field::viewport, "-0.1 0 0.5 0.5"},
      {0, camera_field::viewport, "0 0 1.5 0.5"},
      {0, camera_field::viewport, "0.5 0 0.5 0.5"},
      {0, camera_field::viewport, "0 0.6 1 0.5"},
      {0, camera_field::name, "  "},
      {0, camera_field::name, "a\nb"},
      {0, camera_field::projection, "oblique"},
      {1, camera_field::prp, "0 0 0"},
      {1, camera_field::prp, "0 0 -2"},
      {1, camera_field::prp, "0 0 2"},
      {1, camera_field::window, "-1 1 -1 1 -1 5"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(std::string(field_label(c.field)) + " '" + c.text + "'");
    world_on_canvas w(base_cameras);
    w.world.take_pictures();
    w.world.load_file(w.scene("scene.txt", edit_scene));
    cl_camera& camera = *w.world.cameras[c.camera];
    // The text form covers all values at once, so a refusal that had already changed another field
    // would show too.
    const std::string before = format_cameras({camera.values()});
    // The message must begin with the label of the edited field, so the user can tell which entry
    // was refused.
    EXPECT_PRED2(test_support::starts_with,
                 test_support::failure_message([&] { edit_camera(camera, c.field, c.text); }),
                 std::string(field_label(c.field)));
    EXPECT_EQ(format_cameras({camera.values()}), before);
  }
}

// A field's text reads back to the same value bit for bit.
TEST(CameraEdit, FieldTextsReadBackExactly) {
  // The numbers are chosen to lose something in a careless round trip: a sum one step away from
  // 0.3, a negative zero, fractions without a finite binary form, and exponents from -300 to 16.
  camera_values v;
  v.camera_name = "Front view";
  v.projection_type = "perspective";
  v.vrp = {0.1 + 0.2, -0.0, 1e-05};
  v.vpn = {1.0 / 3.0, 2, 1e+16};
  v.vup = {0, 1, 0.30000000000000004};
  v.prp = {0.25, 1.0 / 7.0, 9};
  v.w = {-0.1, 0.7, -1e-300, 2.5, -2, 3};
  v.s = {0.05, 0.1, 0.45, 0.9999999999999999};
  camera_values back = v;
  // The name alone starts out different, so its round trip has to restore "Front view". The other
  // fields start as copies, so each edit is checked beside the values it belongs with.
  back.camera_name = "x";
  for (const camera_field f : all_camera_fields) back = edited_values(back, f, field_text(v, f));
  EXPECT_EQ(format_cameras({back}), format_cameras({v}));
  // Pins the text itself: -0.0 == 0.0 holds, so comparing numbers would not notice a lost sign,
  // and 0.1 + 0.2 needs all 17 digits to differ from 0.3.
  EXPECT_EQ(field_text(v, camera_field::vrp), "[0.30000000000000004, -0.0, 1e-05]");
}

// A camera file may give values the editor would refuse; the other fields stay editable.
TEST(CameraEdit, OtherFieldsOfACameraWithAnOddWindowStayEditable) {
  camera_values odd;
  odd.w = {1, -1, -1, 1, -1, 1};  // u reversed: the picture mirrored
  const camera_values edited = edited_values(odd, camera_field::vup, "0.5 1 0");
  EXPECT_EQ(edited.vup.x, 0.5);
  EXPECT_EQ(edited.w, odd.w);
  // The very window the camera already has is refused when it is entered as an edit, so the check
  // applies to the edited field and not to what was read.
  EXPECT_THROW(edited_values(odd, camera_field::window, "1 -1 -1 1 -1 1"), failure);
}

// A new window forgets the wheel's turns, so the next turn starts from the edited window.
TEST(CameraEdit, NewWindowStartsTheWheelAfresh) {
  world_on_canvas w(base_cameras);
  w.world.take_pictures();
  cl_camera& camera = *w.world.cameras[0];
  // A first turn gives the camera a wheel memory based on the old -2 to 2 window, which the edit
  // must then discard.
  zoom_camera(camera, 120, 20, 20);
  edit_camera(camera, camera_field::window, "-1 1 -1 1 -1 1");
  EXPECT_EQ(camera.wheel.units, 0);
  // Turning one way and back must land exactly on the edited -1 to 1 window. A memory left from
  // the first turn would show here as another window.
  zoom_camera(camera, -120, 20, 20);
  zoom_camera(camera, 120, 20, 20);
  EXPECT_EQ(field_text(camera.values(), camera_field::window), "-1.0 1.0 -1.0 1.0 -1.0 1.0");
}

// An added copy, moved to a viewport of its own, and a removal draw what a camera file with
// those cameras draws; the view volumes follow the set of cameras.
TEST(CameraEdit, AddedAndRemovedCamerasDrawAsTheCameraFile) {
  const std::string a = "c\ni A\np 0 0 5\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n";
  const std::string b = "c\ni B\nt perspective\np 0 0 5\ns 0.5 0.5 1 1\nw -2 2 -2 2 -2 2\n";
  // The camera expected from the copy: A's records under the new name, with the viewport that the
  // edit below gives it.
  const std::string copy = "c\ni Camera 3\np 0 0 5\ns 0.5 0 1 0.45\nw -2 2 -2 2 -2 2\n";
  // Builds each world by the same steps in the same order, so any difference between two canvases
  // comes from the cameras alone.
  const auto started = [](const std::string& cameras) {
    auto w = std::make_unique<world_on_canvas>(cameras);
    w->world.take_pictures();
    w->world.load_file(w->scene("scene.txt", edit_scene));
    return w;
  };
  auto edited = started(a + b);
  // The volumes are on before the camera is added, so the layer has to take in a camera it was not
  // built with.
  show_view_volumes(edited->world, true);
  // The result is the new camera's index: with A and B at 0 and 1, the copy comes last, at 2.
  EXPECT_EQ(add_camera_copy(edited->world, 0), 2u);
  EXPECT_EQ(edited->world.cameras[2]->camera_name, "Camera 3");
  // The list of cameras as read must grow together with the cameras, since the two are kept index
  // for index.
  EXPECT_EQ(edited->world.cameras_as_read.size(), 3u);
  ASSERT_TRUE(edited->world.view_volumes);
  EXPECT_NE(view_volumes_of(edited->world)->lines_of(2, 1), nullptr);
  edit_camera(*edited->world.cameras[2], camera_field::viewport, "0.5 0 1 0.45");
  edited->world.take_pictures();
  // The world compared with has no view volumes, so these must be off before the lines are
  // compared.
  show_view_volumes(edited->world, false);
  EXPECT_EQ(lines_of(edited->canvas), lines_of(started(a + b + copy)->canvas));

  show_view_volumes(edited->world, true);
  // Removing B moves the copy from index 2 to 1. Its name stays "Camera 3", and the volumes must
  // be found under the new index.
  remove_camera(edited->world, 1);
  ASSERT_EQ(edited->world.cameras.size(), 2u);
  EXPECT_EQ(edited->world.get_camera_list(), (std::vector<std::string>{"A", "Camera 3"}));
  EXPECT_NE(view_volumes_of(edited->world)->lines_of(1, 0), nullptr);
  show_view_volumes(edited->world, false);
  const auto without_b = started(a + copy);
  EXPECT_EQ(lines_of(edited->canvas), lines_of(without_b->canvas));
  // Counts every item on both canvases, because leftovers other than lines could escape the
  // comparison above.
  std::size_t items = 0, expected_items = 0;
  edited->canvas.for_each_item([&](const canvas_model::item_view&) { ++items; });
  without_b->canvas.for_each_item([&](const canvas_model::item_view&) { ++expected_items; });
  EXPECT_EQ(items, expected_items);  // nothing of B is left on the canvas

  // With A gone one camera is left, and that last one cannot be removed: the call throws and the
  // count stays at 1.
  remove_camera(edited->world, 0);
  EXPECT_THROW(remove_camera(edited->world, 0), failure);
  EXPECT_EQ(edited->world.cameras.size(), 1u);
}

// A value that passes every check but that the camera cannot draw the scene with is refused
// at its first drawing: the camera, its wheel memory and its picture are as they were.
TEST(CameraEdit, EditWhoseDrawingFailsPutsTheCameraBack) {
  // Each value is finite and in the right order, so the checks let it through, but the arithmetic
  // of drawing overflows. The window is about 1e-323 wide, and dividing 2 by that gives infinity;
  // twice 1e308 is already past the largest double, about 1.8e308.
  const edit_case cases[] = {
      {0, camera_field::window, "-5e-324 5e-324 -5e-324 5e-324 -3 3", ""},
      {0, camera_field::prp, "1e308 1e308 5", ""},
      {1, camera_field::prp, "1e308 1e308 5", ""},
  };
  // With the volumes shown the canvas holds their lines as well, and a failed edit must bring
  // those back too.
  for (const bool volumes : {false, true})
    for (const edit_case& c : cases) {
      SCOPED_TRACE(std::string(field_label(c.field)) + " '" + c.text + "'" +
                   (volumes ? " with view volumes" : ""));
      world_on_canvas w(base_cameras);
      w.world.load_file(w.scene("scene.txt", edit_scene));
      show_view_volumes(w.world, volumes);
      cl_camera& camera = *w.world.cameras[c.camera];
      // The turn at the viewport's centre gives the wheel a memory to lose; without it, the
      // comparison of units below could not tell a kept memory from a reset one.
      zoom_camera(camera, 120, (camera.viewportLeft + camera.viewportRight) / 2,
                  (camera.viewportTop + camera.viewportBottom) / 2);
      // Draws the zoomed window first, so the saved lines match the saved values.
      w.world.take_pictures();
      const std::string before = format_cameras({camera.values()});
      const wheel_turn wheel = camera.wheel;
      const auto lines_before = lines_of(w.canvas);
      const std::string message = test_support::failure_message(
          [&] { edit_and_draw_camera(w.world, c.camera, c.field, c.text); });
      // The text after the label names the camera, which marks a failure in drawing, not a refusal
      // of the text.
      EXPECT_PRED2(test_support::starts_with, message,
                   std::string(field_label(c.field)) + ": camera '" + camera.camera_name + "'");
      EXPECT_EQ(format_cameras({camera.values()}), before);
      EXPECT_EQ(camera.wheel.units, wheel.units);
      EXPECT_EQ(lines_of(w.canvas), lines_before);
      // The restored camera must still be able to draw, not merely hold its old values.
      EXPECT_NO_THROW(w.world.take_pictures());
    }
}

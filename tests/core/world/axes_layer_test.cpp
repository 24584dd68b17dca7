// View > Show Axes: a triad in each viewport's bottom-left corner, turned as the camera sees the
// world's axes, answering no pointer, and gone item for item when switched off.
#include "graphic_05/world/axes_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "graphic_05/world/camera_edit.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/view_presets.h"
#include "world/framed_world.h"

namespace {

const axes_layer& layer_of(const cl_world& world) {
  return *static_cast<const axes_layer*>(world.axes.get());
}

// Each arm from the triad's origin, in canvas pixels.
struct arm {
  int dx, dy;
};

std::array<arm, 3> arms_of(const cl_world& world, std::size_t camera) {
  std::array<arm, 3> arms{};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const canvas_model::item_view v =
        world.canvases[0]->view(layer_of(world).items_of(camera)[axis]);
    arms[axis] = {v.x2 - v.x1, v.y2 - v.y1};
  }
  return arms;
}

TEST(Axes, SwitchedOffTheCanvasIsWhatItWasItemForItem) {
  framed_world w;
  w.load(box_scene({0, 0, 0}, {1, 1, 1}));
  const auto before = picture(w.canvas);
  show_axes(w.world, true);
  EXPECT_EQ(w.canvas.item_count(), before.size() + 6 * w.world.cameras.size());
  show_axes(w.world, false);
  EXPECT_EQ(picture(w.canvas), before);
}

// The front camera sees x to the right, y up and z end on; the top camera sees x to the right
// and z down; a perspective camera with its PRP in front shows its picture, and so its triad,
// turned by a half turn. Lines and labels are in red, green and blue, and in the viewport's
// bottom-left corner.
TEST(Axes, EachTriadIsTurnedAsItsCameraSeesTheAxes) {
  framed_world w(
      "c\ni front\np 0 0 5\ns 0 0 0.5 0.5\n"
      "c\ni top\nn 0 1 0\nu 0 0 -1\ns 0.5 0 1 0.5\n"
      "c\ni turned\nt perspective\np 0 0 5\ns 0 0.5 0.5 1\n");
  show_axes(w.world, true);
  const std::array<arm, 3> front = arms_of(w.world, 0), top = arms_of(w.world, 1),
                           turned = arms_of(w.world, 2);
  EXPECT_GT(front[0].dx, 0);
  EXPECT_EQ(front[0].dy, 0);
  EXPECT_LT(front[1].dy, 0);
  EXPECT_EQ(front[1].dx, 0);
  EXPECT_EQ(front[2].dx, 0);
  EXPECT_EQ(front[2].dy, 0);
  EXPECT_GT(top[0].dx, 0);
  EXPECT_GT(top[2].dy, 0);
  EXPECT_EQ(top[1].dx, 0);
  EXPECT_EQ(top[1].dy, 0);
  EXPECT_EQ(turned[0].dx, -front[0].dx);
  EXPECT_EQ(turned[1].dy, -front[1].dy);
  for (std::size_t k = 0; k < w.world.cameras.size(); ++k) {
    const cl_camera& c = *w.world.cameras[k];
    SCOPED_TRACE(c.camera_name);
    for (std::size_t item = 0; item < 6; ++item) {
      const canvas_model::item_view v = w.canvas.view(layer_of(w.world).items_of(k)[item]);
      EXPECT_EQ(v.state, item_state::disabled);
      EXPECT_EQ(*v.fill, axes_layer::colours()[item % 3]);
      EXPECT_LT(v.x1, (c.viewportLeft + c.viewportRight) / 2);
      EXPECT_GT(v.y1, (c.viewportTop + c.viewportBottom) / 2);
    }
    EXPECT_EQ(*w.canvas.view(layer_of(w.world).items_of(k)[3]).text, "x");
  }
}

// A press on the triad goes through to what lies below it, and a camera turned on draws its
// triad anew; a viewport too small for one shows none.
TEST(Axes, AnswersNoPointerFollowsItsCameraAndFitsItsViewport) {
  framed_world w("c\ni A\np 0 0 5\ns 0 0 0.5 0.5\nc\ni tiny\ns 0.6 0.6 0.62 0.62\n");
  show_axes(w.world, true);
  const canvas_model::item_view x_arm = w.canvas.view(layer_of(w.world).items_of(0)[0]);
  EXPECT_EQ(w.canvas.item_at(x_arm.x1 + 3, x_arm.y1), w.world.cameras[0]->viewport);
  show_preset_view(*w.world.cameras[0], w.world.objects, view_preset::right);
  w.world.cameras[0]->take_picture();
  EXPECT_LT(arms_of(w.world, 0)[2].dx, 0);  // from the right, z points left
  for (const item_handle item : layer_of(w.world).items_of(1))
    EXPECT_EQ(w.canvas.view(item).state, item_state::hidden);
}

// A camera added or removed while the axes show gets, or takes away, its triad.
TEST(Axes, FollowTheSetOfCameras) {
  framed_world w;
  show_axes(w.world, true);
  const std::size_t items = w.canvas.item_count();
  const std::size_t added = add_camera_copy(w.world, 1);
  ASSERT_TRUE(w.world.axes);
  EXPECT_EQ(w.canvas.view(layer_of(w.world).items_of(added)[0]).state, item_state::disabled);
  remove_camera(w.world, 0);
  ASSERT_TRUE(w.world.axes);
  EXPECT_EQ(w.canvas.item_count(), items);
}

}  // namespace

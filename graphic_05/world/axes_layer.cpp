#include "graphic_05/world/axes_layer.h"

#include <algorithm>
#include <cmath>

#include "graphic_05/geometry/view_plane.h"
#include "graphic_05/geometry/viewing.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"

namespace {

// A viewport narrower or lower than this shows no triad.
constexpr int least_side = 48;
// Room between an arm's tip and the middle of its label.
constexpr double label_gap = 8;

const std::array<const char*, 3> labels = {"x", "y", "z"};

}  // namespace

axes_layer::axes_layer(canvas_model& canvas, const std::vector<std::unique_ptr<cl_camera>>& cameras)
    : canvas_(canvas), cameras_(cameras) {
  if (cameras.empty()) return;
  const cl_camera& last = *cameras.back();
  if (!last.temp_text) throw failure("the cameras have not been drawn yet");
  // above every camera's rectangle and texts, which come before any scene line
  item_handle below = *last.temp_text;
  items_.reserve(cameras.size());
  for (std::size_t k = 0; k < cameras.size(); ++k) {
    std::array<item_handle, 6> items{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      items[axis] = canvas_.create_lines_above(below, 1, colours()[axis]).front();
      below = items[axis];
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
      items[3 + axis] = canvas_.create_text(0, 0, text_anchor::top_left, labels[axis]);
      canvas_.set_fill(items[3 + axis], colours()[axis]);
      canvas_.set_state(items[3 + axis], item_state::hidden);
    }
    items_.push_back(items);
  }
}

axes_layer::~axes_layer() {
  for (const auto& items : items_)
    for (const item_handle item : items) canvas_.delete_item(item);
}

const std::array<std::string, 3>& axes_layer::colours() {
  static const std::array<std::string, 3> rgb = {"#e00000", "#00a000", "#0000e0"};
  return rgb;
}

void axes_layer::camera_rendered(const cl_camera& camera) {
  for (std::size_t k = 0; k < cameras_.size() && k < items_.size(); ++k)
    if (cameras_[k].get() == &camera) return draw(k);
}

void axes_layer::draw_all() {
  for (std::size_t k = 0; k < cameras_.size() && k < items_.size(); ++k) draw(k);
}

// Each world axis turned into view coordinates, its u and v drawn as the camera shows its view
// plane (a perspective camera's picture may be turned by a half turn).
void axes_layer::draw(std::size_t index) {
  const cl_camera& camera = *cameras_[index];
  const std::array<item_handle, 6>& items = items_[index];
  const int left = std::min(camera.viewportLeft, camera.viewportRight);
  const int right = std::max(camera.viewportLeft, camera.viewportRight);
  const int top = std::min(camera.viewportTop, camera.viewportBottom);
  const int bottom = std::max(camera.viewportTop, camera.viewportBottom);
  const int side = std::min(right - left, bottom - top);
  if (side < least_side) {
    for (const item_handle item : items) canvas_.set_state(item, item_state::hidden);
    return;
  }
  const double arm = std::clamp(side / 8.0, 12.0, 30.0);
  const double ox = left + arm + label_gap + 6, oy = bottom - arm - label_gap - 6;
  const auto map = view_plane_map::of(camera, camera.pixel_viewport());
  const double sx = map ? map->x_sign() : 1, sy = map ? map->y_sign() : -1;
  const matrix r = view_rotation(camera);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const hpoint d = r * hpoint{axis == 0 ? 1.0 : 0, axis == 1 ? 1.0 : 0, axis == 2 ? 1.0 : 0, 0};
    const double dx = sx * d.x, dy = sy * d.y;
    canvas_.move(items[axis], static_cast<int>(std::lround(ox)), static_cast<int>(std::lround(oy)),
                 static_cast<int>(std::lround(ox + arm * dx)),
                 static_cast<int>(std::lround(oy + arm * dy)));
    canvas_.set_state(items[axis], item_state::disabled);  // drawn, but presses go through
    // the label beyond the tip, or beside the origin for an axis seen end on
    const double reach = std::hypot(dx, dy);
    const double lx = reach > 0.2 ? ox + dx * arm + dx / reach * label_gap : ox + label_gap;
    const double ly = reach > 0.2 ? oy + dy * arm + dy / reach * label_gap : oy - label_gap;
    const auto [w, h] = canvas_.text_extent(labels[axis]);
    canvas_.move_to(items[3 + axis], static_cast<int>(std::lround(lx - w / 2.0)),
                    static_cast<int>(std::lround(ly - h / 2.0)));
    canvas_.set_state(items[3 + axis], item_state::disabled);
  }
}

/*
 * Draws the cameras' view volumes into each other's pictures. The constructor creates a fixed
 * block of canvas lines for every ordered pair of viewer and owner, and from then on draw only
 * moves, shows or hides them. camera_rendered refreshes the pairs one camera takes part in,
 * draw_all refreshes every pair, and the destructor deletes the lines.
 */
#include "graphic_05/world/view_volume_layer.h"

#include <algorithm>
#include <array>

#include "graphic_05/geometry/view_volume.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/support/failure.h"

view_volume_layer::view_volume_layer(canvas_model& canvas,
                                     const std::vector<std::unique_ptr<cl_camera>>& cameras)
    : canvas_(canvas), cameras_(cameras) {
  const std::size_t n = cameras.size();
  if (n < 2) return;
  // The cameras' rectangles and texts were all created before any line of the scene, so
  // directly above the last camera's status text lies below every scene line.
  const cl_camera& last = *cameras.back();
  if (!last.temp_text) throw failure("the cameras have not been drawn yet");
  lines_.reserve(n * (n - 1) * max_volume_segments);
  item_handle below = *last.temp_text;
  for (std::size_t viewer = 0; viewer < n; ++viewer)
    for (std::size_t owner = 0; owner < n; ++owner) {
      if (owner == viewer) continue;
      const std::vector<item_handle> block =
          canvas_.create_lines_above(below, max_volume_segments, colour_of(owner));
      lines_.insert(lines_.end(), block.begin(), block.end());
      below = block.back();
    }
}

view_volume_layer::~view_volume_layer() {
  for (const item_handle line : lines_) canvas_.delete_item(line);
}

// The colour goes with the owner, so a volume has the same one in every picture. The ninth camera
// takes the first one's colour again.
const std::string& view_volume_layer::colour_of(std::size_t camera_index) {
  static const std::array<std::string, 8> palette = {"#e00000", "#0050ff", "#00a000", "#d000d0",
                                                     "#ff8000", "#00a0a0", "#8000ff", "#a06000"};
  return palette[camera_index % palette.size()];
}

// Follows the order in which the constructor made the blocks, with the viewer itself skipped. With
// 3 cameras, viewer 1 and owner 2 give 1 * 2 + 1 = 3, the fourth block. The owner must differ from
// the viewer, and the number of cameras must stay as it was at construction.
std::size_t view_volume_layer::pair_index(std::size_t viewer, std::size_t owner) const {
  const std::size_t others = cameras_.size() - 1;
  return (viewer * others + (owner < viewer ? owner : owner - 1)) * max_volume_segments;
}

const item_handle* view_volume_layer::lines_of(std::size_t viewer, std::size_t owner) const {
  return lines_.data() + pair_index(viewer, owner);
}

void view_volume_layer::draw(std::size_t viewer, std::size_t owner) {
  const item_handle* lines = lines_of(viewer, owner);
  const std::optional<camera_pipeline> pipeline = cameras_[viewer]->pipeline();
  const std::vector<world_segment> segments =
      pipeline ? view_volume_segments(*cameras_[owner]) : std::vector<world_segment>{};
  for (std::size_t k = 0; k < max_volume_segments; ++k) {
    // The pipeline is read only while k is below the segment count, which is 0 without a pipeline.
    // Lines left over are hidden so that nothing of an earlier drawing stays.
    const auto ends = k < segments.size() ? pipeline->pixels(segments[k]) : std::nullopt;
    if (!ends) {
      canvas_.set_state(lines[k], item_state::hidden);
      continue;
    }
    canvas_.move(lines[k], (*ends)[0], (*ends)[1], (*ends)[2], (*ends)[3]);
    canvas_.set_state(lines[k], item_state::disabled);  // drawn, but presses go through
  }
}

void view_volume_layer::camera_rendered(const cl_camera& camera) {
  const std::size_t n = cameras_.size();
  std::size_t changed = 0;
  while (changed < n && cameras_[changed].get() != &camera) ++changed;
  if (changed == n || lines_.empty()) return;
  // The camera's own picture and its volume may both have changed, so it is redrawn as viewer and
  // as owner: 4 of the 6 pairs with 3 cameras.
  for (std::size_t other = 0; other < n; ++other) {
    if (other == changed) continue;
    draw(other, changed);
    draw(changed, other);
  }
}

void view_volume_layer::draw_all() {
  for (std::size_t viewer = 0; viewer < cameras_.size(); ++viewer)
    for (std::size_t owner = 0; owner < cameras_.size(); ++owner)
      if (owner != viewer) draw(viewer, owner);
}

/*
 * Switches the world's four drawing modes and sets the feature angle. A mode is on exactly while
 * its pointer in the world holds an object, so each switch first compares that pointer with the
 * requested state. The view volumes and axes are layers drawn on the first canvas and flushed
 * there, while hidden and feature lines change how the cameras draw, so the world takes its
 * pictures again.
 */
#include "graphic_05/world/drawing_modes.h"

#include <memory>
#include <new>
#include <string>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/world/axes_layer.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/view_volume_layer.h"

void show_view_volumes(cl_world& world, bool on) {
  if (on == static_cast<bool>(world.view_volumes)) return;
  // Without a canvas the request is dropped and the mode stays off.
  if (world.canvases.empty()) return;
  canvas_model& canvas = *world.canvases.front();
  if (on) {
    auto layer = std::make_unique<view_volume_layer>(canvas, world.cameras);
    layer->draw_all();
    // Stored only once drawn: if drawing throws, the local pointer destroys the layer and the mode
    // still counts as off.
    world.view_volumes = std::move(layer);
  } else {
    world.view_volumes.reset();
  }
  canvas.flush();
}

void show_axes(cl_world& world, bool on) {
  if (on == static_cast<bool>(world.axes)) return;
  if (world.canvases.empty()) return;
  canvas_model& canvas = *world.canvases.front();
  if (on) {
    auto layer = std::make_unique<axes_layer>(canvas, world.cameras);
    layer->draw_all();
    world.axes = std::move(layer);
  } else {
    world.axes.reset();
  }
  canvas.flush();
}

void show_hidden_lines(cl_world& world, bool on) {
  if (on == static_cast<bool>(world.hidden_lines)) return;
  if (on) {
    world.hidden_lines = std::make_unique<hidden_line_finder>();
  } else {
    // Each camera's pieces go as it draws plainly: one that cannot draw keeps its last picture,
    // as it would have kept its plain lines.
    world.hidden_lines.reset();
  }
  // With no edge, both modes draw the same; a redraw would only repeat the cameras' messages.
  if (world.number_of_edges > 0) world.take_pictures();
}

void show_feature_lines(cl_world& world, bool on) {
  if (on == static_cast<bool>(world.feature_lines)) return;
  if (on) {
    try {
      auto finder = std::make_unique<feature_line_finder>();
      finder->prepare(world.objects, world.feature_angle, &world.feature_lines_helper);
      // Reached only when prepare succeeds, so a failure leaves the mode off.
      world.feature_lines = std::move(finder);
    } catch (const std::bad_alloc&) {
      throw failure("not enough memory to find the feature lines of " +
                    std::to_string(world.number_of_faces) + " faces");
    }
  } else {
    world.feature_lines.reset();
  }
  if (world.number_of_edges > 0) world.take_pictures();
}

void set_feature_angle(cl_world& world, double degrees) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too; 0 and
  // 180 pass.
  if (!(degrees >= 0 && degrees <= 180))
    throw failure("the feature angle must be from 0 to 180 degrees, not " + format_real(degrees));
  if (degrees == world.feature_angle) return;
  // Kept even while the mode is off; show_feature_lines hands it to prepare at the next switch-on.
  world.feature_angle = degrees;
  if (world.feature_lines && world.number_of_edges > 0) world.take_pictures();
}

std::optional<double> feature_angle_of(std::string_view text) {
  double degrees = 0;
  try {
    degrees = read_real(text);
  } catch (const failure&) {
    return std::nullopt;
  }
  // Out of range gives the same empty result as unreadable text: "45" yields 45, "200" nothing.
  if (!(degrees >= 0 && degrees <= 180)) return std::nullopt;
  return degrees;
}

// The cast is unchecked, so storing another layer type in world.view_volumes would be undefined
// behaviour; null stays null.
const view_volume_layer* view_volumes_of(const cl_world& world) {
  // show_view_volumes is the one place that makes the layer
  return static_cast<const view_volume_layer*>(world.view_volumes.get());
}

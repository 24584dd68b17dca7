/*
 * Maps a digit to a record of functions: the words for the history and the status line, and the
 * change to the camera. The caller first asks whether the digit applies, then fetches the record
 * and runs it, redrawing the camera itself.
 */
#include "widgets_05/bars/camera_keys.h"

#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"
#include "graphic_05/world/view_presets.h"

namespace {

// The lambdas hold copies of the strings, because the record outlives this call's arguments.
camera_key view_key(view_preset preset, const std::string& view, const std::string& shown) {
  return {[view](const std::string& camera) { return view + " of " + camera; }, "Turning",
          [shown](const cl_camera& c) { return c.camera_name + " shows " + shown; },
          [preset](cl_world& w, cl_camera& c) { show_preset_view(c, w.objects, preset); }};
}

}  // namespace

// These cases must match those of camera_key_of, which throws for any other digit, such as 4.
bool camera_key_applies(int digit) {
  switch (digit) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
      return true;
    default:
      return false;
  }
}

camera_key camera_key_of(int digit) {
  switch (digit) {
    case 1:
      return view_key(view_preset::front, "Front View", "the front view");
    case 3:
      return view_key(view_preset::right, "Right View", "the right view");
    case 7:
      return view_key(view_preset::top, "Top View", "the top view");
    case 0:
      return view_key(view_preset::iso, "Iso View", "the iso view");
    case 9:
      return view_key(view_preset::opposite, "Opposite View", "the opposite side");
    case 5:
      return {[](const std::string& camera) { return "Switch Projection of " + camera; },
              "Switching the projection of",
              [](const cl_camera& c) {
                return c.camera_name + " projects in " + c.projection_type.word();
              },
              [](cl_world& w, cl_camera& c) { switch_projection(c, w.objects); }};
    case 2:
      return {[](const std::string& camera) { return "Frame " + camera; }, "Framing",
              [](const cl_camera& c) { return "Framed the scene in " + c.camera_name; },
              [](cl_world& w, cl_camera& c) { frame_camera(c, w.objects); }};
    default:
      throw failure("no camera key " + std::to_string(digit));
  }
}

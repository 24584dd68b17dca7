/*
 * Turns one camera field into text and back, and applies such edits, copies and removals to a live
 * world. Typed text passes through the field splitter and number reader into a copy of the
 * camera's values, which is checked as a whole before the camera gets it. Drawing is the second
 * test: a failure there brings the saved values back. Adding or removing a camera first drops the
 * view volume and axes layers, which are built per camera, and shows them again afterwards. Both
 * operations also keep the world's list of values as read in step with its cameras, since a reset
 * pairs the two by index.
 */
#include "graphic_05/world/camera_edit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "graphic_05/render/cl_camera.h"
#include "graphic_05/render/hidden_line_drawing.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/framing.h"
#include "graphic_05/world/view_volume_layer.h"

namespace {

// Fields split at commas and blanks, brackets around the whole dropped.
std::vector<std::string> number_fields(const std::string& text) {
  // Blanks separate as well as commas, so "1 2 3" and "1, 2, 3" both give three fields, while
  // "1,,3" gives three with the middle one empty and is then refused as not a number.
  std::vector<std::string> fields;
  for (const std::string& part : split_triple_text(text)) {
    std::istringstream words(part);
    std::string word;
    bool any = false;
    while (words >> word) fields.push_back(word), any = true;
    if (!any) fields.push_back("");  // an empty field between two commas still counts
  }
  // Blank text counts as no fields, so the refusal reports 0 numbers found and not 1.
  if (fields.size() == 1 && fields[0].empty()) fields.clear();
  return fields;
}

std::vector<double> read_numbers(const char* label, const std::string& text, std::size_t count) {
  const std::vector<std::string> fields = number_fields(text);
  // The count is checked before any field is parsed; callers index or copy the result without
  // checking its size again.
  if (fields.size() != count) throw failure(needs_numbers(label, count, fields.size()));
  std::vector<double> numbers;
  for (const std::string& field : fields) {
    double value = 0;
    if (!parse_real(field, value))
      throw failure(std::string(label) + ": '" + printable(field) + "' is not a number");
    if (!std::isfinite(value))
      throw failure(std::string(label) + ": '" + printable(field) + "' is not finite");
    numbers.push_back(value);
  }
  return numbers;
}

// The three indices are in range because read_numbers returns exactly the count asked for or
// throws.
point read_triple(const char* label, const std::string& text) {
  const std::vector<double> n = read_numbers(label, text, 3);
  return {n[0], n[1], n[2]};
}

// The comparison is exact: a tiny but nonzero vector passes.
bool is_zero(const point& p) { return p.x == 0 && p.y == 0 && p.z == 0; }

std::string joined(std::initializer_list<double> values) {
  std::string text;
  for (const double v : values) text += (text.empty() ? "" : " ") + format_real(v);
  return text;
}

// A name as a camera file reads it back: words joined by single blanks.
std::string read_name(const std::string& text) {
  // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not taken for negative and
  // refused. Tabs and line breaks are refused here, before the splitting below could turn them
  // into blanks.
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7f) throw failure("Name: control characters cannot be saved");
  std::istringstream words(text);
  std::string word, name;
  while (words >> word) name += (name.empty() ? "" : " ") + word;
  if (name.empty()) throw failure("Name: a camera needs a name");
  return name;
}

// The refusals that the edited field takes part in; a camera file may have given the camera
// values that would be refused, and editing another field leaves them be.
void check_camera(const camera_values& v, camera_field field) {
  using f = camera_field;
  const std::string label = field_label(field);
  const auto is = [field](std::initializer_list<camera_field> fields) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  };
  // Tested before the parallel check, because a zero VPN also has a zero cross product and would
  // get the wrong message. A zero VUP has no test of its own and is refused below as parallel.
  if (is({f::vpn}) && is_zero(v.vpn)) throw failure(label + ": the VPN cannot be zero");
  if (is({f::vpn, f::vup}) && is_zero(cross(v.vpn, v.vup)))
    throw failure(label + ": the VUP cannot be parallel to the VPN");
  if (is({f::window}) && !(v.w[0] < v.w[1] && v.w[2] < v.w[3] && v.w[4] < v.w[5]))
    throw failure(label + ": the window needs umin < umax, vmin < vmax and nmin < nmax");
  if (is({f::viewport})) {
    for (const double x : v.s)
      if (!(x >= 0 && x <= 1)) throw failure(label + ": the viewport must lie within 0 .. 1");
    if (!(v.s[0] < v.s[2] && v.s[1] < v.s[3]))
      throw failure(label + ": the viewport needs xmin < xmax and ymin < ymax");
  }
  // With n from -2 to 2, a PRP at z = 5 gives dmin = -7 and dmax = -3, whose product 21 is
  // accepted; z = 1 gives -3 and 1, product -3, refused as between the planes. A PRP on a plane
  // gives 0 and is refused too. The projection field takes part because a PRP harmless in parallel
  // may not suit perspective.
  if (is({f::projection, f::prp, f::window}) && v.projection_type.perspective()) {
    const double dmin = v.w[4] - v.prp.z, dmax = v.w[5] - v.prp.z;
    const double back = std::max(std::abs(dmin), std::abs(dmax));
    const double two_pn = 2 * std::abs(v.prp.z);
    // The quotients catch a window so narrow, or a depth so small, that the division overflows
    // although each number is finite.
    if (!(dmin * dmax > 0) || !std::isfinite(two_pn / ((v.w[1] - v.w[0]) * back)) ||
        !std::isfinite(two_pn / ((v.w[3] - v.w[2]) * back)) || !std::isfinite(1 / back))
      throw failure(label +
                    ": a perspective PRP must lie off both n planes, on the same side of them");
  }
}

}  // namespace

const char* field_label(camera_field field) {
  switch (field) {
    case camera_field::name:
      return "Name";
    case camera_field::projection:
      return "Projection";
    case camera_field::vrp:
      return "VRP";
    case camera_field::vpn:
      return "VPN";
    case camera_field::vup:
      return "VUP";
    case camera_field::prp:
      return "PRP";
    case camera_field::window:
      return "Window";
    case camera_field::viewport:
      return "Viewport";
  }
  return "";
}

std::string field_text(const camera_values& v, camera_field field) {
  const auto triple = [](const point& p) { return format_point(p); };
  switch (field) {
    case camera_field::name:
      return v.camera_name;
    case camera_field::projection:
      return v.projection_type.word();
    case camera_field::vrp:
      return triple(v.vrp);
    case camera_field::vpn:
      return triple(v.vpn);
    case camera_field::vup:
      return triple(v.vup);
    case camera_field::prp:
      return triple(v.prp);
    case camera_field::window:
      return joined({v.w[0], v.w[1], v.w[2], v.w[3], v.w[4], v.w[5]});
    case camera_field::viewport:
      return joined({v.s[0], v.s[1], v.s[2], v.s[3]});
  }
  return {};
}

camera_values edited_values(const camera_values& values, camera_field field,
                            const std::string& text) {
  camera_values v = values;
  const char* label = field_label(field);
  switch (field) {
    case camera_field::name:
      v.camera_name = read_name(text);
      break;
    case camera_field::projection:
      // The word must match exactly; surrounding blanks or capitals are refused.
      if (text != "parallel" && text != "perspective")
        throw failure("Projection: '" + printable(text) + "' is neither parallel nor perspective");
      v.projection_type = text;
      break;
    case camera_field::vrp:
      v.vrp = read_triple(label, text);
      break;
    case camera_field::vpn:
      v.vpn = read_triple(label, text);
      break;
    case camera_field::vup:
      v.vup = read_triple(label, text);
      break;
    case camera_field::prp:
      v.prp = read_triple(label, text);
      break;
    case camera_field::window: {
      const std::vector<double> n = read_numbers(label, text, 6);
      std::copy(n.begin(), n.end(), v.w.begin());
      break;
    }
    case camera_field::viewport: {
      const std::vector<double> n = read_numbers(label, text, 4);
      std::copy(n.begin(), n.end(), v.s.begin());
      break;
    }
  }
  // Checked after the new value is in place, since the rules relate it to the other fields, such
  // as a window to the PRP.
  check_camera(v, field);
  return v;
}

void edit_camera(cl_camera& camera, camera_field field, const std::string& text) {
  const camera_values after = edited_values(camera, field, text);
  // Compared before set_values, after which the windows would be equal. Retyping the same window
  // keeps the wheel's memory.
  if (after.w != camera.w) camera.wheel = {};
  camera.set_values(after);
}

namespace {

void draw_edited(cl_world& world, cl_camera& camera) {
  // other cameras' view volumes show this one's too; else only this camera's picture changed
  if (world.view_volumes)
    world.take_pictures();
  else
    camera.take_picture();
}

}  // namespace

void edit_and_draw_camera(cl_world& world, std::size_t index, camera_field field,
                          const std::string& text) {
  if (index >= world.cameras.size()) throw failure("no camera " + std::to_string(index + 1));
  cl_camera& camera = *world.cameras[index];
  const camera_values before = camera.values();
  const wheel_turn wheel = camera.wheel;
  // Outside the try block: refused text throws before the camera changes, so there is nothing to
  // restore.
  edit_camera(camera, field, text);
  try {
    draw_edited(world, camera);
  } catch (const failure& e) {
    camera.set_values(before);
    // Restored separately because edit_camera clears it when the window changes.
    camera.wheel = wheel;
    try {
      draw_edited(world, camera);
    } catch (const failure&) {
      // the camera could not draw before the edit either; the edit's failure is the news
    }
    throw failure(std::string(field_label(field)) + ": camera '" + camera.camera_name +
                  "' cannot draw the scene with that value (" + e.what() +
                  "); the camera stays as it was");
  }
}

namespace {

std::string free_camera_name(const cl_world& world) {
  const std::vector<std::string> names = world.get_camera_list();
  // With three cameras the first try is "Camera 4", then 5 if that is taken. The search ends
  // because a finite list cannot hold every number.
  for (std::size_t n = names.size() + 1;; ++n) {
    const std::string name = "Camera " + std::to_string(n);
    if (std::find(names.begin(), names.end(), name) == names.end()) return name;
  }
}

}  // namespace

std::size_t add_camera_copy(cl_world& world, std::size_t index) {
  if (index >= world.cameras.size() || world.canvases.empty())
    throw failure("no camera " + std::to_string(index + 1) + " to copy");
  camera_values copy = *world.cameras[index];
  copy.camera_name = free_camera_name(world);
  // the view volumes hold a block of lines per pair of cameras: a new camera needs new ones
  const bool volumes = static_cast<bool>(world.view_volumes);
  const bool axes = static_cast<bool>(world.axes);
  world.view_volumes.reset();
  world.axes.reset();  // a block of items per camera too
  world.add_camera(copy, world.canvases.front());
  try {
    // its line pool is made as a load makes every camera's
    struct loaded_flag {
      bool& flag;
      // Runs on success and on failure alike, and during unwinding before the handler below, so
      // the clean-up there already sees the flag cleared.
      ~loaded_flag() { flag = false; }
    } restore{world.new_objects_are_loaded_flag = true};
    world.cameras.back()->take_picture();
  } catch (...) {
    // The layers are already gone, so remove_camera does not bring them back; the handler must do
    // it.
    remove_camera(world, world.cameras.size() - 1);
    if (volumes) show_view_volumes(world, true);
    if (axes) show_axes(world, true);
    throw;
  }
  // Recorded only once the picture has succeeded, so a failed copy leaves no entry behind.
  world.cameras_as_read.push_back(copy);
  if (volumes) show_view_volumes(world, true);
  if (axes) show_axes(world, true);
  return world.cameras.size() - 1;
}

void remove_camera(cl_world& world, std::size_t index) {
  if (index >= world.cameras.size()) throw failure("no camera " + std::to_string(index + 1));
  if (world.cameras.size() == 1) throw failure("the last camera cannot be removed");
  // Noted before the resets, which would otherwise lose whether each layer was showing.
  const bool volumes = static_cast<bool>(world.view_volumes);
  const bool axes = static_cast<bool>(world.axes);
  world.view_volumes.reset();  // its lines show this camera
  world.axes.reset();
  cl_camera& camera = *world.cameras[index];
  // Taken before the camera is erased, because the canvas is still needed for the final flush. The
  // items must likewise be deleted while the camera still holds their handles.
  canvas_model& canvas = *camera.canvas;
  for (const auto& item : {camera.viewport, camera.text, camera.temp_text})
    if (item) canvas.delete_item(*item);
  canvas.delete_lines(camera.line_handles);
  delete_hidden_lines(canvas, camera.hidden_pieces);
  world.cameras.erase(world.cameras.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the second of three cameras moves the third to index 1 in both lists, so a reset
  // still gives it its own values.
  if (index < world.cameras_as_read.size())
    world.cameras_as_read.erase(world.cameras_as_read.begin() + static_cast<std::ptrdiff_t>(index));
  if (volumes) show_view_volumes(world, true);
  if (axes) show_axes(world, true);
  canvas.flush();
}

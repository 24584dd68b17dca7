/*
 * Takes a snapshot of one camera and its scene and builds the list of stages from it. The
 * constructor copies the objects, asks camera_factors for the factors and hands over to
 * add_factor_stages, which multiplies them up one by one. Where the camera is found unable to
 * draw, the list ends early and its last stage carries the reason as a note. Later, shows compares
 * a live camera and scene with the copy to tell whether the stages are out of date.
 */
#include "graphic_05/world/pipeline_stages.h"

#include <cstring>

#include "graphic_05/geometry/view_volume.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/render/drawn_scene.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"

namespace {

using axis_names = std::array<std::string, 3>;
const axis_names xyz_axes = {"x", "y", "z"}, uvn_axes = {"u", "v", "n"};

struct space_words {
  const char* space;
  const axis_names& axes;
};

// The space a factor leads to, by its name and the camera's projection.
space_words space_after(const std::string& factor, bool perspective) {
  if (factor == "T1") return {"world coordinates moved so that the VRP is the origin", xyz_axes};
  if (factor == "Ax") return {"turned about x: the VPN in the xz plane", xyz_axes};
  if (factor == "Ay") return {"turned about y: the VPN along z", xyz_axes};
  if (factor == "Az")
    return {"view coordinates: the VPN along n, the VUP in the vn plane", uvn_axes};
  if (factor == "Sh")
    return {perspective ? "sheared: the volume's centre line along n"
                        : "sheared: the direction of projection along n",
            uvn_axes};
  if (factor == "T2")
    return {perspective ? "the centre of projection at the origin"
                        : "the window's lower corner at the origin",
            uvn_axes};
  if (factor == "S")
    return {perspective ? "the canonical frustum -z <= x, y <= z, zmin <= z <= 1"
                        : "the canonical unit cube 0 <= x, y, z <= 1",
            xyz_axes};
  return {"the canonical frustum of the fallback, zmin 0.5", xyz_axes};  // a two-sided camera's I
}

// A face is a closed loop with as many edges as indices, so the index count is the edge count. An
// edge shared by two faces counts twice: a cube of six four-sided faces gives 24.
std::uint64_t edges_of(const std::vector<std::unique_ptr<cl_object_3D>>& objects) {
  std::uint64_t n = 0;
  for (const auto& object : objects) n += object->faces.index.size();
  return n;
}

const char* words_of_clipping(bool frustum) {
  return frustum ? "the canonical frustum, clipped" : "the canonical unit cube, clipped";
}

// Compares bytes, so a zero that changes sign counts as a change and a NaN with the same bits does
// not. The size test spares memcmp the data pointer of an empty vector, which may be null.
bool same_vertices(const vertex_matrix& a, const vertex_matrix& b) {
  return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.columns.data(), b.columns.data(),
                                                               a.size() * sizeof(hpoint)) == 0);
}

}  // namespace

// The angle is 0 while no feature lines are drawn, so a change of the scene's angle then does not
// make two modes unequal.
stage_modes modes_of(const drawn_scene& scene) {
  const bool features = scene.feature_lines != nullptr;
  return {scene.hidden_lines != nullptr, features, features ? scene.feature_angle : 0};
}

pipeline_stages::pipeline_stages(const cl_camera& camera, const drawn_scene& scene)
    : camera_(camera.values()),
      viewport_{camera.viewportLeft, camera.viewportTop, camera.viewportRight,
                camera.viewportBottom},
      canvas_size_{camera.canvas ? camera.canvas->width() : 0,
                   camera.canvas ? camera.canvas->height() : 0},
      modes_(modes_of(scene)) {
  for (const auto& object : scene.objects) {
    objects_.push_back(std::make_unique<cl_object_3D>(*object));
    vertex_count_ += object->vertices().size();
  }
  edge_count_ = edges_of(objects_);
  // The world stage goes in before the factors are asked for, so there is a stage to hold the note
  // when camera_factors throws.
  stages_.push_back(
      {stage_kind::world, "World", "world coordinates", xyz_axes, nullptr, identity_matrix(), ""});
  try {
    factors_ = camera_factors(camera_);
  } catch (const failure& e) {
    stages_.front().note = std::string("The camera cannot form its composite (") + e.what() +
                           "), so it draws nothing.";
    return;
  }
  add_factor_stages();
}

void pipeline_stages::add_factor_stages() {
  const bool perspective = camera_.projection_type.perspective();
  matrix c = identity_matrix();
  for (std::size_t k = 0; k < factors_.factors.size(); ++k) {
    const viewing_factor& f = factors_.factors[k];
    // Each new factor goes on the left, since points are columns: after T1 and Ax, c is Ax * T1,
    // and T1 acts first.
    c = k == 0 ? f.m : f.m * c;  // as composite_of forms it
    const space_words words = space_after(f.name, perspective);
    // The stage keeps a pointer into factors_, so factors_ must not change once stages exist.
    stages_.push_back({stage_kind::factor, "After " + f.name, words.space, words.axes, &f, c, ""});
  }
  const bool frustum = perspective || factors_.two_sided;
  volume_ = volume_corners(c, frustum, factors_.zmin);
  if (factors_.two_sided)
    stages_.back().note =
        "A two-sided volume has no canonical form: the camera draws through I with zmin 0.5, "
        "and says \"Error: two sided volume\" as it draws.";
  // Written as a negation so that a NaN zmin stops here too. The return leaves the list without
  // clipped and mapped stages.
  if (frustum && !(factors_.zmin > 0)) {
    stages_.back().note = "zmin = " + format_real(factors_.zmin) +
                          ": the PRP lies on the front plane, so this camera draws nothing.";
    return;
  }
  stages_.push_back(
      {stage_kind::clipped, "Clipped", words_of_clipping(frustum), xyz_axes, nullptr, c, ""});
  stages_.push_back({stage_kind::mapped,
                     "Projected and mapped",
                     "the camera's viewport, in pixels of its canvas",
                     {"", "", ""},
                     nullptr,
                     c,
                     ""});
}

viewport_pixels pipeline_stages::pixel_viewport() const {
  return {double(viewport_[0]), double(viewport_[1]), double(viewport_[2]), double(viewport_[3])};
}

std::optional<camera_pipeline> pipeline_stages::pipeline() const {
  return camera_pipeline::of(camera_, pixel_viewport());
}

bool pipeline_stages::shows(const cl_camera& camera, const drawn_scene& scene) const {
  const std::array<int, 4> viewport{camera.viewportLeft, camera.viewportTop, camera.viewportRight,
                                    camera.viewportBottom};
  const std::array<int, 2> canvas_size{camera.canvas ? camera.canvas->width() : 0,
                                       camera.canvas ? camera.canvas->height() : 0};
  // The object counts must agree before the loop below uses one index for both lists.
  if (!(camera.values() == camera_) || viewport != viewport_ || canvas_size != canvas_size_ ||
      modes_of(scene) != modes_ || scene.objects.size() != objects_.size())
    return false;
  for (std::size_t k = 0; k < objects_.size(); ++k) {
    const cl_object_3D& now = *scene.objects[k];
    if (now.shared_faces() != objects_[k]->shared_faces() ||
        !same_vertices(now.vertices(), objects_[k]->vertices()))
      return false;
  }
  return true;
}

// A camera's viewing pipeline laid open, stage by stage: the world; one stage after each factor
// of its composite, in the order they act (viewing_factors.h); what clipping keeps and cuts
// (clipped_stage.h); and its viewport picture (mapped_stage.h); stage_set.h keeps them together.
// Everything comes from the camera's own factors and its one plain picture pipeline
// (camera_pipeline.h), on a copy of the camera and the scene made at once, so the stages stay as
// they were made while the world moves on. Nothing here prints: a two-sided camera shows the
// fallback it draws with, and one that draws nothing says so at the stage where that shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphic_05/geometry/camera_pipeline.h"
#include "graphic_05/geometry/camera_values.h"
#include "graphic_05/geometry/pixel_map.h"
#include "graphic_05/geometry/viewing_factors.h"
#include "graphic_05/mesh/cl_object_3D.h"

class cl_camera;
struct drawn_scene;

enum class stage_kind { world, factor, clipped, mapped };

// The drawing modes that change what a camera draws, as a scene was in when its stages were
// made. A new mode joins here, in modes_of and in map_scene (mapped_stage.cpp), and the window
// that shows stages is told when it changes (pipeline_window::drawing_modes_changed).
struct stage_modes {
  bool hidden_lines = false;
  bool feature_lines = false;
  double feature_angle = 0;  // while feature lines are drawn
  friend bool operator==(const stage_modes&, const stage_modes&) = default;
};
stage_modes modes_of(const drawn_scene& scene);

struct pipeline_stage {
  stage_kind kind;
  std::string title;                       // "World", "After T1", "Clipped", "Projected and mapped"
  std::string space;                       // what its coordinates are: "view coordinates"
  std::array<std::string, 3> axes;         // the names of that space's axes
  const viewing_factor* factor = nullptr;  // the factor that led here, for a factor stage
  matrix composite;                        // world to this space: the factors so far, formed
                                           // as the camera's composite is
  std::string note;                        // what the stage has to say beyond that, or ""
};

class pipeline_stages {
 public:
  // The camera as it is now, in its world's scene and drawing modes.
  pipeline_stages(const cl_camera& camera, const drawn_scene& scene);
  pipeline_stages(const pipeline_stages&) = delete;
  pipeline_stages& operator=(const pipeline_stages&) = delete;

  const std::vector<pipeline_stage>& stages() const { return stages_; }
  const camera_values& camera() const { return camera_; }
  const viewing_factors& factors() const { return factors_; }
  // The canonical volume the camera clips against, in world coordinates: the front face's
  // corners, then the back face's (view_volume.h); none when it cannot be formed.
  const std::optional<std::array<point, 8>>& volume() const { return volume_; }
  const std::vector<std::unique_ptr<cl_object_3D>>& objects() const { return objects_; }
  std::uint64_t edge_count() const { return edge_count_; }
  std::size_t vertex_count() const { return vertex_count_; }
  // Where the camera draws: its viewport's pixels on a canvas of that size.
  const std::array<int, 4>& viewport() const { return viewport_; }  // left, top, right, bottom
  viewport_pixels pixel_viewport() const;
  int canvas_width() const { return canvas_size_[0]; }
  int canvas_height() const { return canvas_size_[1]; }
  const stage_modes& modes() const { return modes_; }
  // The camera's picture pipeline on the copy; empty when it draws no edge.
  std::optional<camera_pipeline> pipeline() const;
  // Whether these stages still show that camera in that scene and those modes.
  bool shows(const cl_camera& camera, const drawn_scene& scene) const;

 private:
  void add_factor_stages();

  camera_values camera_;
  std::array<int, 4> viewport_;
  std::array<int, 2> canvas_size_;
  stage_modes modes_;
  std::vector<std::unique_ptr<cl_object_3D>> objects_;
  std::uint64_t edge_count_ = 0;
  std::size_t vertex_count_ = 0;
  viewing_factors factors_;
  std::vector<pipeline_stage> stages_;
  std::optional<std::array<point, 8>> volume_;
};

// Each vertex of `objects` in turn, counted on from one object to the next: f(index, vertex).
template <class F>
void for_each_vertex(const std::vector<std::unique_ptr<cl_object_3D>>& objects, F&& f) {
  std::size_t index = 0;
  for (const auto& object : objects)
    for (const hpoint& v : object->vertices().columns) f(index++, v);
}

// Each edge of `objects` in edge order: f(a, b, vertex a, vertex b) with its ends' vertex
// indices, counted as for_each_vertex counts them. A face's edges go from each index to the
// next and from the last back to the first.
template <class F>
void for_each_edge(const std::vector<std::unique_ptr<cl_object_3D>>& objects, F&& f) {
  std::size_t base = 0;
  for (const auto& object : objects) {
    const face_list& faces = object->faces;
    const std::vector<hpoint>& v = object->vertices().columns;
    for (std::size_t k = 0; k < faces.size(); ++k) {
      const std::uint64_t first = faces.offset(k), end = faces.offset(k + 1);
      for (std::uint64_t p = first; p < end; ++p) {
        const std::uint32_t a = faces.index[p], b = faces.index[p + 1 < end ? p + 1 : first];
        f(base + a, base + b, v[a], v[b]);
      }
    }
    base += v.size();
  }
}

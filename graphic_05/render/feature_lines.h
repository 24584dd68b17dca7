// View > Feature Lines: of each camera's pool, only the lines of feature edges are drawn. They
// are the boundaries (edges of one face), the creases (edges of two faces whose normals differ
// by at least the feature angle, and edges of three faces or more) and the camera's silhouette
// edges (between a face turned towards it and one turned away; a face seen exactly edge-on is
// turned away), each edge by the line of the face that comes first (edge_mates.h). The mode only
// hides lines: the rest of a camera's rendering is what it always is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphic_05/geometry/viewpoint.h"
#include "graphic_05/mesh/cl_object_3D.h"
#include "graphic_05/support/line_mask.h"

class helper_thread;

constexpr double default_feature_angle = 30;

// Each object's adjacency, made when it is first needed and again for new faces, with its faces'
// normals; reused from one rendering to the next, so that a step allocates nothing.
class feature_line_finder {
 public:
  feature_line_finder();
  ~feature_line_finder();
  feature_line_finder(const feature_line_finder&) = delete;
  feature_line_finder& operator=(const feature_line_finder&) = delete;

  // The vertices may have moved since the last rendering: the normals and creases follow them.
  void vertices_moved() { moved_ = true; }
  // Brings the adjacency up to date with `objects` and the feature angle `degrees`.
  void prepare(const std::vector<std::unique_ptr<cl_object_3D>>& objects, double degrees,
               helper_thread* helper = nullptr);
  // The lines of a pool of `pool_size` lines over `objects` (in edge order) that a camera seeing
  // from `view` keeps; prepares first. `helper`, when given, takes half of the work.
  const line_mask& lines_kept(const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                              double degrees, const viewpoint& view, std::size_t pool_size,
                              helper_thread* helper = nullptr);
  // What it holds: the adjacency (the edges' codes), the faces' normals, and the room a
  // camera's rendering reuses.
  struct held_bytes {
    std::size_t codes = 0, normals = 0, scratch = 0;
  };
  held_bytes bytes() const;

 private:
  struct object_edges;
  struct scratch;
  std::vector<object_edges> objects_;
  std::unique_ptr<scratch> scratch_;
  double degrees_ = -1;  // the angle the creases were marked for
  bool moved_ = false;
};

// What the mode needs beyond the scene when it is on: its edge codes and normals, and, while the
// adjacency is made, the grouping of the edges and the vertices' positions.
std::uint64_t feature_line_bytes(std::uint64_t vertices, std::uint64_t faces, std::uint64_t edges);

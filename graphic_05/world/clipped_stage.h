// The clipped stage: what the camera's clipping does to each edge in its canonical volume, as
// its picture pipeline (camera_pipeline.h) clips it: the part it keeps, the parts it cuts away
// and the points where it cut an edge.
#pragma once

#include <cstdint>
#include <vector>

#include "graphic_05/geometry/clipping.h"
#include "graphic_05/geometry/transforms.h"

class pipeline_stages;

struct clipped_scene {
  std::vector<clipped_segment> kept;      // each edge's kept part, in edge order
  std::vector<std::uint64_t> kept_edges;  // the edge each kept part belongs to
  // From an end outside the volume to where the edge was cut, or a rejected edge whole.
  std::vector<clipped_segment> cut;
  std::vector<point> cut_points;
};

// Empty when the camera draws nothing.
clipped_scene clip_scene(const pipeline_stages& stages);

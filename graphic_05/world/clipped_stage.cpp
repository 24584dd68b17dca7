#include "graphic_05/world/clipped_stage.h"

#include <cmath>
#include <optional>

#include "graphic_05/world/pipeline_stages.h"

namespace {

bool finite(const hpoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool same_place(const hpoint& p, double x, double y, double z) {
  return p.x == x && p.y == y && p.z == z;
}

// The cut pieces and points of one edge whose ends went to `a` and `b`, given what was kept.
void add_cuts(clipped_scene& out, const hpoint& a, const hpoint& b,
              const std::optional<clipped_segment>& kept) {
  if (!finite(a) || !finite(b)) return;  // nothing to draw of it
  if (!kept) {
    out.cut.push_back({a.x, a.y, a.z, b.x, b.y, b.z});
    return;
  }
  const clipped_segment& k = *kept;
  if (!same_place(a, k.x1, k.y1, k.z1)) {
    out.cut.push_back({a.x, a.y, a.z, k.x1, k.y1, k.z1});
    out.cut_points.push_back({k.x1, k.y1, k.z1});
  }
  if (!same_place(b, k.x2, k.y2, k.z2)) {
    out.cut.push_back({k.x2, k.y2, k.z2, b.x, b.y, b.z});
    out.cut_points.push_back({k.x2, k.y2, k.z2});
  }
}

}  // namespace

clipped_scene clip_scene(const pipeline_stages& stages) {
  clipped_scene out;
  const std::optional<camera_pipeline> pipeline = stages.pipeline();
  if (!pipeline) return out;
  std::vector<hpoint> canonical(stages.vertex_count());
  for_each_vertex(stages.objects(), [&](std::size_t i, const hpoint& v) {
    canonical[i] = pipeline->composite() * v;
  });
  std::uint64_t edge = 0;
  for_each_edge(stages.objects(),
                [&](std::size_t a, std::size_t b, const hpoint& va, const hpoint& vb) {
                  // clipped as the camera's own picture pipeline clips it, ends composited afresh
                  const std::optional<clipped_segment> kept = pipeline->clipped(va, vb);
                  if (kept) {
                    out.kept.push_back(*kept);
                    out.kept_edges.push_back(edge);
                  }
                  add_cuts(out, canonical[a], canonical[b], kept);
                  ++edge;
                });
  return out;
}

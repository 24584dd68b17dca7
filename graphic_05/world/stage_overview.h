// The one fixed view that every stage of a camera is seen by: an oblique parallel projection
// (x to the right, y up, z drawn forward and down to the left at half length), fitted once
// around all that every stage shows (the scene, the volume and the axes after each factor), so
// that the motion from stage to stage reads. A panel of any size takes the same fit, scaled.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphic_05/geometry/transforms.h"

class pipeline_stages;

// A point of a stage's space to the pixels of one panel: pixel x = x_row . (x, y, z, 1), and
// likewise y. Kept as two rows, so that a stage's composite folds into it and each vertex costs
// two dot products.
struct panel_map {
  std::array<double, 4> x_row{}, y_row{};

  // The map of world points through `m` first.
  panel_map after(const matrix& m) const;
  std::pair<double, double> operator()(const hpoint& p) const {
    return {dot4(x_row[0], x_row[1], x_row[2], x_row[3], p.x, p.y, p.z, p.w),
            dot4(y_row[0], y_row[1], y_row[2], y_row[3], p.x, p.y, p.z, p.w)};
  }
};

// A panel pixel, or none for a point that cannot be drawn (not finite, or far beyond the panel).
struct panel_pixel {
  std::int32_t x, y;
  bool drawn() const { return x != none; }
  static constexpr std::int32_t none = INT32_MIN;
};
panel_pixel to_panel_pixel(std::pair<double, double> p);

class stage_overview {
 public:
  // Fitted around every stage up to the canonical volume.
  explicit stage_overview(const pipeline_stages& stages);

  // The length the axes are drawn at, in the stages' units.
  double axis_length() const { return axis_length_; }
  // The map onto a panel `width` x `height` pixels whose top `caption` rows hold the title.
  panel_map fitted(int width, int height, int caption) const;

  // Where the overview projection puts a point of a stage's space, before any fit.
  static std::pair<double, double> oblique(const point& p);

 private:
  void include(const std::pair<double, double>& p);

  double left_, right_, bottom_, top_;
  double axis_length_ = 1;
};

// Every vertex of `stages`' scene through `m` (world to a stage's space, or a blend of two) and
// `map`, in for_each_vertex order.
std::vector<panel_pixel> vertex_pixels(const pipeline_stages& stages, const panel_map& map,
                                       const matrix& m);

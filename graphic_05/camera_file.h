// The camera-file format: records c, i, t, r, n, u, p, w and s, one camera per "c" record.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/transforms.h"

// The values of one camera, starting from the defaults of a fresh "c" record.
struct camera_values {
  std::string camera_name;
  std::string projection_type = "parallel";
  point vrp{0, 0, 0}, vpn{0, 0, 1}, vup{0, 1, 0}, prp{0, 0, 1};
  std::array<double, 6> w{-1, 1, -1, 1, -1, 1};
  std::array<double, 4> s{0.1, 0.1, 0.4, 0.4};
};

// The cameras of a camera-file text in file order; throws `failure` naming the file and line.
std::vector<camera_values> parse_cameras(std::string_view text, const std::string& filename);

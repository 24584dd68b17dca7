// The camera-file format: records c, i, t, r, n, u, p, w and s, one camera per "c" record.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/geometry/projection.h"
#include "graphic_05/geometry/transforms.h"

// The values of one camera, starting from the defaults of a fresh "c" record.
struct camera_values {
  std::string camera_name;
  projection_word projection_type;  // "parallel" in a fresh record
  point vrp{0, 0, 0}, vpn{0, 0, 1}, vup{0, 1, 0}, prp{0, 0, 1};
  std::array<double, 6> w{-1, 1, -1, 1, -1, 1};
  std::array<double, 4> s{0.1, 0.1, 0.4, 0.4};
};

class cl_camera;

// The values a camera holds now, as a camera-file record would give them.
camera_values values_of(const cl_camera& camera);

// Camera-file text with one "c" record per camera in order and every value spelled out, reals
// in their shortest exact form, so that reading it back gives the same values bit for bit.
std::string format_cameras(const std::vector<camera_values>& cameras);

// Saves the cameras as they are now; the old file stays whole when writing fails.
void write_cameras_file(const std::string& path,
                        const std::vector<std::unique_ptr<cl_camera>>& cameras);

// The cameras of a camera-file text in file order; throws `failure` naming the file and line.
std::vector<camera_values> parse_cameras(std::string_view text, const std::string& filename);

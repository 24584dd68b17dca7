// The camera-file format: records c, i, t, r, n, u, p, w and s, one camera per "c" record.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "graphic_05/geometry/camera_values.h"

// Camera-file text with one "c" record per camera in order and every value spelled out, reals
// in their shortest exact form, so that reading it back gives the same values bit for bit.
std::string format_cameras(const std::vector<camera_values>& cameras);

// Saves the cameras' values; the old file stays whole when writing fails.
void write_cameras_file(const std::string& path, const std::vector<camera_values>& cameras);

// The cameras of a camera-file text in file order; throws `failure` naming the file and line.
std::vector<camera_values> parse_cameras(std::string_view text, const std::string& filename);

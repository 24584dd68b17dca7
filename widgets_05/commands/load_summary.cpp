/*
 * Puts together the one-line report of a load. load_summary() returns early when the world holds
 * no vertices and no faces, looking at the file's size to tell an empty file from one without
 * geometry. Otherwise it appends the counts and, when there is one, the extent, and puts the hint
 * in front last.
 */
#include "widgets_05/commands/load_summary.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "graphic_05/support/console.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"

namespace {

std::string counted(std::uint64_t n, const char* one, const char* many) {
  return with_thousands(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

std::string with_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the places still to come valid: 1234567 becomes 1234,567 and then
  // 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string three_digits(double length) {
  // Zero, infinity and NaN leave first: their logarithm gives no whole number for the cast below.
  if (length == 0) return "0";
  if (!std::isfinite(length)) return format_real(length);
  // The power of ten sets the decimals: 0.1557 has magnitude -1, so 2 + 1 = 3 decimals give 0.156.
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(length))));
  char text[64];
  if (magnitude < -4 || magnitude > 6) {
    std::snprintf(text, sizeof text, "%.3g", length);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*f", std::max(0, 2 - magnitude), length);
  std::string plain = text;
  // Without a point the zeros count: stripping them would turn 1200 into 12.
  if (plain.find('.') == std::string::npos) return plain;
  plain.erase(plain.find_last_not_of('0') + 1);
  if (plain.back() == '.') plain.pop_back();
  return plain;
}

namespace {

bool empty_file(const std::string& filename) {
  std::error_code error;
  return std::filesystem::is_regular_file(filename, error) &&
         std::filesystem::file_size(filename, error) == 0 && !error;
}

}  // namespace

std::string load_summary(const cl_world& world, const std::string& filename,
                         const std::string& loaded) {
  if (world.number_of_vertices == 0 && world.number_of_faces == 0)
    return loaded + (empty_file(filename) ? ": the file is empty, and so is the scene"
                                          : ": the file holds no vertex and no face");
  std::string text = loaded + ": " + counted(world.number_of_vertices, "vertex", "vertices") +
                     ", " + counted(world.number_of_faces, "face", "faces") + ", " +
                     counted(world.number_of_edges, "edge", "edges");
  const std::optional<extent_box> box = scene_extent(world.objects);
  if (!box) return text;
  const point size = box->size();
  text += "; " + three_digits(size.x) + " x " + three_digits(size.y) + " x " + three_digits(size.z);
  if (world.number_of_edges > 0 && !world.cameras.empty() && !any_line_in_view(world.cameras))
    return nothing_in_view_hint + text;
  return text;
}

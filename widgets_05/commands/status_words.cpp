/*
 * Words the status line from numbers, counts and a loaded world. The small formatters build on
 * format_real and count_words, and the load messages on them: loaded_words makes the opening
 * phrase and load_summary appends what was read. Nothing here changes the world it describes.
 */
#include "widgets_05/commands/status_words.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/framing.h"

namespace {

std::string counted_words(std::uint64_t n, const char* one, const char* many) {
  // Only 1 takes the singular, so zero reads "0 edges".
  return count_words(n) + ' ' + (n == 1 ? one : many);
}

bool empty_file(const std::string& filename) {
  // The error_code overloads report trouble without throwing, so a file that is missing or cannot
  // be examined counts as not empty.
  std::error_code error;
  return std::filesystem::is_regular_file(filename, error) &&
         std::filesystem::file_size(filename, error) == 0 && !error;
}

}  // namespace

std::string number_words(double value) {
  std::string text = format_real(value);
  // "2.0" becomes "2", while "0.2" and "1e-05" stay as they are.
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::string point_words(const point& p) {
  std::string text = "(";  // appended, not joined with +, which g++ 12 warns of wrongly here
  text += number_words(p.x) + ", " + number_words(p.y) + ", " + number_words(p.z);
  return text + ")";
}

std::string count_words(std::uint64_t count) {
  std::string digits = std::to_string(count), text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes wherever the digits left are a multiple of three: 1234567 gets them at i = 1
    // and i = 4, giving "1,234,567". The test i > 0 keeps one from leading "123".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string steps_words(std::uint64_t count) {
  return count_words(count) + (count == 1 ? " step" : " steps");
}

std::string loaded_words(bool reload, const std::string& filename, const cl_world& world) {
  const std::string verb = reload ? "Reloaded" : "Loaded";
  std::string words = verb + " '" + printable(filename) + "'";
  if (reload && world.resolution) words += " at resolution " + std::to_string(*world.resolution);
  return load_summary(world, filename, words);
}

std::string object_command_words(const cl_world& world, const std::string& done,
                                 std::uint64_t steps) {
  if (world.objects.empty()) return "No scene is loaded, so nothing changed";
  return done + " in " + steps_words(steps);
}

std::string three_digits(double length) {
  // Zero and non-finite values leave early, because their logarithm has no finite whole part to
  // convert to int.
  if (length == 0) return "0";
  if (!std::isfinite(length)) return format_real(length);
  // The power of ten of the first digit sets the decimals: 0.156 has magnitude -1 and gets 3,
  // giving "0.156"; 1234.6 has magnitude 3 and gets none, giving "1235".
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(length))));
  char text[64];
  if (magnitude < -4 || magnitude > 6) {
    std::snprintf(text, sizeof text, "%.3g", length);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*f", std::max(0, 2 - magnitude), length);
  std::string plain = text;
  // Without a decimal point the zeros are part of the number: stripping them would turn "1200"
  // into "12". With one, 12 goes from "12.0" through "12." to "12".
  if (plain.find('.') == std::string::npos) return plain;
  plain.erase(plain.find_last_not_of('0') + 1);
  if (plain.back() == '.') plain.pop_back();
  return plain;
}

std::string load_summary(const cl_world& world, const std::string& filename,
                         const std::string& loaded) {
  // The file is looked at on disk only when nothing was read, to tell an empty file from one
  // without geometry.
  if (world.number_of_vertices == 0 && world.number_of_faces == 0)
    return loaded + (empty_file(filename) ? ": the file is empty, and so is the scene"
                                          : ": the file holds no vertex and no face");
  std::string text = loaded + ": " + counted_words(world.number_of_vertices, "vertex", "vertices") +
                     ", " + counted_words(world.number_of_faces, "face", "faces") + ", " +
                     counted_words(world.number_of_edges, "edge", "edges");
  const std::optional<extent_box> box = scene_extent(world.objects, world.workers.get());
  // A scene without an extent is described by its counts alone.
  if (!box) return text;
  const point size = box->size();
  text += "; " + three_digits(size.x) + " x " + three_digits(size.y) + " x " + three_digits(size.z);
  // The hint needs edges and at least one camera, since without either no line could be in view
  // anyway.
  if (world.number_of_edges > 0 && !world.cameras.empty() && !any_line_in_view(world.cameras))
    return nothing_in_view_hint + text;
  return text;
}

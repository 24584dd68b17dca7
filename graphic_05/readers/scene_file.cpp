/*
 * Turns scene text into vertex and face arrays in two passes: a storage estimate walks the lines
 * to size the arrays, then a scene reader walks them again to fill them. Both passes must see the
 * same lines under the same OBJ or scene rules. The sizing pass also runs alone, to trace a vertex
 * back to its line.
 */
#include "graphic_05/readers/scene_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "graphic_05/readers/scene_lines.h"
#include "graphic_05/readers/scene_reader.h"
#include "graphic_05/readers/scene_storage.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/text_file.h"

using scene_detail::names_obj_file;
using scene_detail::scene_reader;
using scene_detail::storage_estimate;

scene_data parse_scene(std::string_view text, const std::string& filename,
                       resolution_fields& resolution, std::size_t memory_budget,
                       const drawing_cost& drawing) {
  storage_estimate estimate(resolution.resolution_increment, names_obj_file(filename));
  estimate.read_lines(text);
  estimate.end();
  scene_reader reader(filename, resolution, memory_budget, drawing);
  // Reserves nothing when the estimate exceeds the budget or 32-bit indices; reading then grows
  // the arrays and fails at the record that no longer fits.
  reader.reserve_for(estimate.total());
  reader.read_lines(text);
  return reader.finish();
}

// Two passes over the file, a piece at a time: the first checks that it is text and sizes the
// arrays, the second reads it; so the file's text is never held whole. A pipe is read whole.
scene_data load_scene_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing) {
  text_file_pieces file(path);
  // A pipe cannot be rewound for the second pass.
  if (!file.regular())
    return parse_scene(file.read_whole(memory_budget), path, resolution, memory_budget, drawing);
  storage_estimate estimate(resolution.resolution_increment, names_obj_file(path));
  for (std::string_view piece; file.next(piece);) estimate.read_lines(piece);
  estimate.end();
  file.rewind();
  scene_reader reader(path, resolution, memory_budget, drawing);
  reader.reserve_for(estimate.total());
  // One reader takes every piece in order, since line numbers, joined OBJ lines and unfinished
  // patches carry over between pieces.
  for (std::string_view piece; file.next(piece);) reader.read_lines(piece);
  return reader.finish();
}

// The increment must be the load's starting one: 'n' records build on it, and it decides how many
// vertices each patch makes.
std::optional<std::size_t> line_of_vertex(const std::string& path, long long resolution_increment,
                                          std::uint64_t index) {
  try {
    text_file_pieces file(path);
    if (!file.regular()) return std::nullopt;
    storage_estimate estimate(resolution_increment, names_obj_file(path));
    estimate.look_for_vertex(index);
    for (std::string_view piece; file.next(piece) && !estimate.line_found();)
      estimate.read_lines(piece);
    return estimate.line_found();
  } catch (const failure&) {
    return std::nullopt;  // the file no longer reads
  }
}

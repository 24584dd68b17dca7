#include "graphic_05/readers/scene_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/readers/scene_lines.h"
#include "graphic_05/readers/scene_reader.h"
#include "graphic_05/readers/scene_storage.h"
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
  reader.reserve_for(estimate.total());
  reader.read_lines(text);
  return reader.finish();
}

// Two passes over the file, a piece at a time: the first checks that it is text and sizes the
// arrays, the second reads it; so the file's text is never held whole. A pipe is read whole.
scene_data load_scene_file(const std::string& path, resolution_fields& resolution,
                           std::size_t memory_budget, const drawing_cost& drawing) {
  text_file_pieces file(path);
  if (!file.regular())
    return parse_scene(file.read_whole(memory_budget), path, resolution, memory_budget, drawing);
  storage_estimate estimate(resolution.resolution_increment, names_obj_file(path));
  for (std::string_view piece; file.next(piece);) estimate.read_lines(piece);
  estimate.end();
  file.rewind();
  scene_reader reader(path, resolution, memory_budget, drawing);
  reader.reserve_for(estimate.total());
  for (std::string_view piece; file.next(piece);) reader.read_lines(piece);
  return reader.finish();
}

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

std::size_t default_scene_memory_budget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return std::size_t{1} << 31;  // unknown machine: 2 GiB
  return static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(page_size);
}

std::size_t address_space_left() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::size_t>::max();
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
  return used >= limit.rlim_cur ? 0 : static_cast<std::size_t>(limit.rlim_cur - used);
}

std::uint64_t scene_bytes(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices) {
  return saturating_add(saturating_add(saturating_mul(vertices, sizeof(hpoint)),
                                       saturating_mul(offsets, sizeof(std::uint64_t))),
                        saturating_mul(indices, sizeof(std::uint32_t)));
}

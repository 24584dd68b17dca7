/*
 * Works out the limits a load is held to, from the machine's memory and the process's address
 * space, and the bytes a scene's arrays take, to be compared with them.
 */
#include "graphic_05/mesh/scene_data.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "graphic_05/support/counts.h"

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
  // The first field of statm is the process's whole virtual size in pages. If it cannot be read,
  // nothing counts as used.
  const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGE_SIZE));
  // Usage may already be past a lowered limit; the unsigned difference would then wrap to a huge
  // number.
  return used >= limit.rlim_cur ? 0 : static_cast<std::size_t>(limit.rlim_cur - used);
}

std::uint64_t scene_bytes(std::uint64_t vertices, std::uint64_t offsets, std::uint64_t indices) {
  return saturating_add(saturating_add(saturating_mul(vertices, sizeof(hpoint)),
                                       saturating_mul(offsets, sizeof(std::uint64_t))),
                        saturating_mul(indices, sizeof(std::uint32_t)));
}

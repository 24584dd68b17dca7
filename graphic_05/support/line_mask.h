// One bit per line of a camera's pool: the lines a drawing mode keeps, the others hidden.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct line_mask {
  std::vector<std::uint64_t> words;  // line k is bit k % 64 of word k / 64

  bool kept(std::size_t line) const { return (words[line >> 6] >> (line & 63)) & 1; }
  // Room for `lines` lines, none kept; allocates only to grow.
  void clear(std::size_t lines) { words.assign((lines + 63) / 64, 0); }
  void keep(std::size_t line) { words[line >> 6] |= std::uint64_t{1} << (line & 63); }
};

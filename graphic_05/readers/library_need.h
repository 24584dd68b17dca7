// What reading a file with the mesh library can honestly need, found before the library reads
// it: the file's bytes and what it declares it holds besides (the buffers a glTF keeps in files
// of their own, the bytes an archive's entries inflate to), each times a bound for the
// library's work on them, and for glTF the nodes of its node tree as the library builds them,
// once for every way down to a node listed more than once. A file that declares more than the
// load's memory budget, whose node tree never ends or whose archive inflates more than a
// model's does is refused before the library sees it, with the reason.
#pragma once

#include <cstdint>
#include <string>

#include "graphic_05/support/file_stream.h"

// The library's working memory per byte it reads, at most: the most measured took about 9
// (a 3MF archive's XML, per byte inflated; Collada's 8, a glTF's buffers 5, OFF 3).
inline constexpr std::uint64_t library_bytes_per_byte = 64;
// What it takes for any file, however small: its tables and a first allocation of each kind.
inline constexpr std::uint64_t library_floor_bytes = std::uint64_t{64} << 20;
// Models' XML and text inflate from 3 to 20 times; more than this is a bomb.
inline constexpr std::uint64_t archive_inflation_bound = 100;

struct library_need {
  std::uint64_t file_bytes = 0;
  std::uint64_t buffer_bytes = 0;    // a glTF's buffers in files of their own, as declared
  std::uint64_t inflated_bytes = 0;  // an archive's entries, as its directory declares them
  std::uint64_t nodes_built = 0;     // a glTF's nodes as the library builds them
  std::uint64_t meshes_placed = 0;   // the meshes those nodes list

  std::uint64_t bytes() const;  // what the library may take for it; counts stop at the largest
  // "a file of 2048 bytes", "... with 36 bytes of buffers", "... that inflates to 900 bytes"
  std::string basis() const;
};

// Throws `failure` ("cannot read '<path>': <why>") for a file refused above; leaves `file` at
// its start.
library_need need_of_library_file(const std::string& path, file_stream& file,
                                  std::uint64_t memory_budget);

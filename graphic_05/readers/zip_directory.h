// The entries of a zip archive as its central directory declares them, found from the end of
// the archive as an unzipper finds them (zip64 records too): how many there are and the bytes
// they inflate to. An unzipper makes room for what an entry declares, so these are the bytes
// that opening the entries takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "graphic_05/support/file_stream.h"

struct zip_directory {
  std::uint64_t entries = 0;
  std::uint64_t inflated = 0;  // in all; the count stops at the largest count
  std::string largest;         // the name of the entry that inflates most
  std::uint64_t largest_inflated = 0;
};

// The directory of the archive `file` holds, as far as it can be read; nullopt when it holds
// none. Leaves the stream's position anywhere.
std::optional<zip_directory> read_zip_directory(file_stream& file);

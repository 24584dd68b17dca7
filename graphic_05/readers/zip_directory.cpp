#include "graphic_05/readers/zip_directory.h"

#include <algorithm>
#include <cstring>

#include "graphic_05/support/counts.h"

namespace {

constexpr std::uint32_t no_size = 0xFFFFFFFF;  // the size is in the entry's zip64 field
constexpr std::size_t end_record_size = 22;
constexpr std::size_t longest_comment = 0xFFFF;
constexpr std::size_t locator_size = 20;
constexpr std::size_t zip64_end_record_size = 56;
constexpr std::size_t entry_header_size = 46;

template <class Number> Number little(const char* at) {
  Number value = 0;
  for (std::size_t i = sizeof(Number); i-- > 0;)
    value = static_cast<Number>(value << 8 | static_cast<unsigned char>(at[i]));
  return value;
}

bool signed_as(const char* at, const char* signature) { return std::memcmp(at, signature, 4) == 0; }

// Where the central directory starts and how many entries it holds.
struct directory_place {
  std::uint64_t start = 0, entries = 0;
};

// The zip64 end record, which an unzipper takes first when its locator stands before the end
// record; the directory ends where the record it takes begins.
std::optional<directory_place> zip64_place(file_stream& file, std::uint64_t end_record) {
  if (end_record < locator_size) return std::nullopt;
  file.seek(end_record - locator_size);
  const char* locator = file.take(locator_size);
  if (!locator || !signed_as(locator, "PK\x06\x07")) return std::nullopt;
  const auto record_at = little<std::uint64_t>(locator + 8);
  if (file.size() < zip64_end_record_size || record_at > file.size() - zip64_end_record_size)
    return std::nullopt;
  file.seek(record_at);
  const char* record = file.take(zip64_end_record_size);
  if (!record || !signed_as(record, "PK\x06\x06")) return std::nullopt;
  const auto size = little<std::uint64_t>(record + 40);
  if (size > record_at) return std::nullopt;
  return directory_place{record_at - size, little<std::uint64_t>(record + 32)};
}

// The end record is the last signature in the archive's final 64 KiB and 22 bytes.
std::optional<directory_place> directory_place_of(file_stream& file) {
  if (file.size() < end_record_size) return std::nullopt;
  const auto tail = static_cast<std::size_t>(
      std::min<std::uint64_t>(file.size(), end_record_size + longest_comment));
  file.seek(file.size() - tail);
  const char* bytes = file.take(tail);
  if (!bytes) return std::nullopt;
  for (std::size_t at = tail - end_record_size + 1; at-- > 0;) {
    if (!signed_as(bytes + at, "PK\x05\x06")) continue;
    const std::uint64_t end_record = file.size() - tail + at;
    const auto entries = little<std::uint16_t>(bytes + at + 10);
    const auto size = little<std::uint32_t>(bytes + at + 12);
    if (auto wide = zip64_place(file, end_record)) return wide;
    if (size > end_record) return std::nullopt;
    return directory_place{end_record - size, entries};
  }
  return std::nullopt;
}

// The entry's inflated size, from its zip64 field when the header gives none.
std::uint64_t inflated_size(std::uint32_t in_header, const char* extra, std::size_t extra_size) {
  if (in_header != no_size) return in_header;
  for (std::size_t at = 0; at + 4 <= extra_size;) {
    const auto id = little<std::uint16_t>(extra + at);
    const auto size = little<std::uint16_t>(extra + at + 2);
    if (id == 0x0001 && size >= 8 && at + 4 + 8 <= extra_size)
      return little<std::uint64_t>(extra + at + 4);
    at += 4 + size;
  }
  return u64_max;  // no size an unzipper could use: counted as more than any budget
}

}  // namespace

std::optional<zip_directory> read_zip_directory(file_stream& file) {
  const std::optional<directory_place> place = directory_place_of(file);
  if (!place) return std::nullopt;
  zip_directory directory;
  file.seek(place->start);
  for (std::uint64_t k = 0; k < place->entries; ++k) {
    const char* header = file.take(entry_header_size);
    if (!header || !signed_as(header, "PK\x01\x02")) break;  // an unzipper stops there too
    const auto name_size = little<std::uint16_t>(header + 28);
    const auto extra_size = little<std::uint16_t>(header + 30);
    const auto comment_size = little<std::uint16_t>(header + 32);
    const auto in_header = little<std::uint32_t>(header + 24);
    const char* name = file.take(name_size);
    const std::string entry_name = name ? std::string(name, name_size) : std::string();
    const char* extra = name ? file.take(extra_size) : nullptr;
    if (!extra || !file.skip(comment_size)) break;
    const std::uint64_t inflated = inflated_size(in_header, extra, extra_size);
    ++directory.entries;
    directory.inflated = saturating_add(directory.inflated, inflated);
    if (directory.entries == 1 || inflated > directory.largest_inflated) {
      directory.largest_inflated = inflated;
      directory.largest = entry_name;
    }
  }
  return directory;
}

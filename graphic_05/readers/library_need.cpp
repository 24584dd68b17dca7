/*
 * Weighs a file by its first bytes, its extension and the sizes it declares, and throws when those
 * cannot fit the memory budget. One finder serves one file: find() takes the glTF or the archive
 * route, fills the shared need_ and runs the checks that read it, so a count has to be stored
 * before its check. A file of another kind yields only its byte size. The caller then turns the
 * counts into a limit with bytes(), where sums saturate so that a huge count cannot wrap round to
 * a small one.
 */
#include "graphic_05/readers/library_need.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

#include "graphic_05/readers/gltf_outline.h"
#include "graphic_05/readers/json_cursor.h"
#include "graphic_05/readers/zip_directory.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"

namespace {

// A node the library builds: the node itself, its place in its parent's list, and the
// allocator's share.
constexpr std::uint64_t node_bytes = sizeof(aiNode) + sizeof(aiNode*) + 64;
// One index in a node's mesh list: a mesh placed by many nodes is itself held once.
constexpr std::uint64_t placed_mesh_bytes = sizeof(unsigned int);

constexpr std::size_t glb_header_size = 20;  // the file's header and its first chunk's

class need_finder {
 public:
  need_finder(const std::string& path, file_stream& file, std::uint64_t budget)
      : path_(path), file_(file), budget_(budget) {
    need_.file_bytes = file.size();
  }
  library_need find();

 private:
  void outline(std::string_view json);
  void check_nodes(const gltf_outline& outline) const;
  void check_buffers(const gltf_outline& outline) const;
  void check_archive(const zip_directory& directory) const;
  std::string more_than_budget() const {
    return "more than the " + std::to_string(budget_) + " bytes of memory a load may use";
  }
  [[noreturn]] void refuse(const std::string& why) const {
    throw failure("cannot read '" + path_ + "': " + why);
  }

  // The path and the stream are borrowed, so both must outlive the finder.
  const std::string& path_;
  file_stream& file_;
  std::uint64_t budget_;
  library_need need_;
};

// Keeps the dot, so callers compare with ".gltf". The unsigned char parameter matters because
// tolower is undefined for negative values.
std::string lower_extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Builds the value from the last byte down, whatever the machine's byte order: bytes 10 01 00 00
// (hex) give 0x110, 272. Without the cast a byte above 0x7f could be sign-extended and spoil the
// higher bits.
std::uint32_t little_u32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
  return value;
}

// The JSON chunk of a binary glTF: the first chunk, after the 12-byte header.
std::optional<std::string_view> glb_json(file_stream& file) {
  const char* header = file.take(glb_header_size);
  if (!header || std::memcmp(header + 16, "JSON", 4) != 0) return std::nullopt;
  // The length is copied out before the next take, after which `header` may no longer be valid.
  const std::uint32_t size = little_u32(header + 12);
  const char* json = file.take(size);  // which may move the bytes `header` pointed to
  if (!json) return std::nullopt;
  return std::string_view(json, size);
}

// The leading bytes are tried before the extension, so a binary glTF or an archive is recognised
// under any name. Text glTF has no such mark and goes by its extension. The second archive mark is
// the one an archive without entries starts with.
library_need need_finder::find() {
  const char* start = file_.take(std::min<std::uint64_t>(file_.size(), 4));
  const std::string magic =
      start ? std::string(start, std::min<std::uint64_t>(file_.size(), 4)) : "";
  // take() moved past the mark, while the glTF branches below count from the file's start.
  file_.seek(0);
  if (magic == "glTF") {
    // With no readable JSON chunk nothing is outlined, and the need rests on the file's size
    // alone.
    if (const auto json = glb_json(file_)) outline(*json);
  } else if (lower_extension(path_) == ".gltf") {
    const auto size = static_cast<std::size_t>(file_.size());
    if (const char* json = file_.take(size)) outline(std::string_view(json, size));
  } else if (magic == "PK\x03\x04" || magic == "PK\x05\x06") {
    if (const auto directory = read_zip_directory(file_)) {
      need_.inflated_bytes = directory->inflated;
      check_archive(*directory);
    }
  }
  file_.seek(0);
  return need_;
}

// JSON that does not read is left to the library, which reports it in its own words.
void need_finder::outline(std::string_view json) {
  gltf_outline outline;
  try {
    outline = outline_gltf(json);
  } catch (const json_error&) {
    return;
  }
  // Stored before the checks: check_buffers reads its total from need_, not from the outline.
  need_.nodes_built = outline.nodes_built;
  need_.meshes_placed = outline.meshes_placed;
  for (const auto& buffer : outline.external_buffers)
    need_.buffer_bytes = saturating_add(need_.buffer_bytes, buffer.declared);
  check_nodes(outline);
  check_buffers(outline);
}

// A loop is refused first, before any count is relied on. The byte formula is the one bytes() uses
// for nodes, so the two must change together.
void need_finder::check_nodes(const gltf_outline& outline) const {
  if (!outline.loop.empty()) refuse(outline.loop + ", so its node tree never ends");
  const std::uint64_t bytes =
      saturating_add(saturating_mul(outline.nodes_built, node_bytes),
                     saturating_mul(outline.meshes_placed, placed_mesh_bytes));
  if (bytes <= budget_) return;
  const std::string nodes = std::to_string(outline.nodes_built) + " nodes, " + more_than_budget();
  if (outline.repeat.empty()) refuse("its node tree has " + nodes + " can hold");
  refuse(outline.repeat + ", so the library would build " + nodes + " can hold");
}

// Relies on the file itself fitting the budget, which the reader tests beforehand: the sum can
// then exceed it only if some buffer declares bytes, so `largest` points at a real buffer. With a
// budget of 1000, a file of 100 and buffers of 600 and 500 make 1200, and the message names the
// 600 of 1100.
void need_finder::check_buffers(const gltf_outline& outline) const {
  if (saturating_add(need_.file_bytes, need_.buffer_bytes) <= budget_) return;
  const auto& buffers = outline.external_buffers;
  const auto largest = std::max_element(buffers.begin(), buffers.end(),
                                        [](auto& a, auto& b) { return a.declared < b.declared; });
  const std::string named = largest->name + " ('" + largest->uri + "')";
  const std::string declared =
      buffers.size() == 1 ? named + " declares " + std::to_string(largest->declared) + " bytes"
                          : "its " + std::to_string(buffers.size()) + " buffers declare " +
                                std::to_string(need_.buffer_bytes) + " bytes, " + named + " " +
                                std::to_string(largest->declared) + " of them";
  refuse(declared + ": with the file's own " + std::to_string(need_.file_bytes) + ", " +
         more_than_budget());
}

void need_finder::check_archive(const zip_directory& directory) const {
  const std::string inflating =
      "its entries would inflate to " + std::to_string(directory.inflated) + " bytes ('" +
      directory.largest + "' to " + std::to_string(directory.largest_inflated) + ")";
  // The ratio is tested before the budget, so an archive that breaks both rules is refused for its
  // ratio. Exactly the bound passes: 2048 bytes may inflate to 204800.
  if (directory.inflated > saturating_mul(need_.file_bytes, archive_inflation_bound)) {
    refuse(inflating + ", more than the " + std::to_string(archive_inflation_bound) +
           " times its own " + std::to_string(need_.file_bytes) +
           " bytes that a model's archive may inflate to");
  }
  if (saturating_add(directory.inflated, need_.file_bytes) > budget_)
    refuse(inflating + ": with the archive's own " + std::to_string(need_.file_bytes) + " bytes, " +
           more_than_budget());
}

}  // namespace

// Bytes read are multiplied by the library's working factor; nodes are added at their own cost. A
// plain file of 2048 bytes gives 67108864 + 64 * 2048 = 67239936.
std::uint64_t library_need::bytes() const {
  const std::uint64_t read =
      saturating_add(saturating_add(file_bytes, buffer_bytes), inflated_bytes);
  const std::uint64_t nodes = saturating_add(saturating_mul(nodes_built, node_bytes),
                                             saturating_mul(meshes_placed, placed_mesh_bytes));
  return saturating_add(
      saturating_add(library_floor_bytes, saturating_mul(read, library_bytes_per_byte)), nodes);
}

// At most one of the two additions appears for a need that find() filled, since a file takes
// either the glTF or the archive route.
std::string library_need::basis() const {
  std::string words = "a file of " + std::to_string(file_bytes) + " bytes";
  if (buffer_bytes > 0) words += " with " + std::to_string(buffer_bytes) + " bytes of buffers";
  if (inflated_bytes > 0) words += " that inflates to " + std::to_string(inflated_bytes) + " bytes";
  return words;
}

library_need need_of_library_file(const std::string& path, file_stream& file,
                                  std::uint64_t memory_budget) {
  return need_finder(path, file, memory_budget).find();
}

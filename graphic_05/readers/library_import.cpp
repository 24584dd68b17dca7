#include "graphic_05/readers/library_import.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "graphic_05/support/failure.h"
#include "graphic_05/support/file_stream.h"
#include "graphic_05/support/numbers.h"
#include "graphic_05/support/text_file.h"

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw failure("cannot read '" + path + "': " + why);
}

std::string lower_extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// UTF-16 text after its byte-order mark as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8_of_utf16(const char* bytes, std::size_t size, bool little_endian) {
  std::string out;
  out.reserve(size);
  const auto unit = [&](std::size_t at) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[at]),
               b = static_cast<unsigned char>(bytes[at + 1]);
    return little_endian ? (b << 8 | a) : (a << 8 | b);
  };
  for (std::size_t at = 0; at + 1 < size; at += 2) {
    std::uint32_t code = unit(at);
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < size) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    append_utf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
  }
  return out;
}

// Up to `size` bytes from the start of the file; none when it cannot be read. No buffer is made
// for them, so that a child process held to a small growth can still look.
std::size_t read_head(const std::string& path, char* into, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, into + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got;
}

// The file's text as UTF-8 when it is UTF-16 with a byte-order mark; nothing otherwise.
std::optional<std::string> utf8_of_utf16_file(const std::string& path) {
  unsigned char mark[2];
  if (read_head(path, reinterpret_cast<char*>(mark), 2) < 2) return std::nullopt;
  if (!((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF)))
    return std::nullopt;
  // a regular file whose size the reader has checked against the load's budget already
  file_stream file(path, std::numeric_limits<std::size_t>::max());
  const std::size_t size = static_cast<std::size_t>(file.size());
  const char* text = file.take(size);
  if (!text || size < 2) return std::nullopt;
  return utf8_of_utf16(text + 2, size - 2, mark[0] == 0xFF);
}

// The files the library opens as they are, but for the one it was asked to read, which it gets
// as UTF-8; so the files that one names, beside it, are still found.
class utf8_files : public Assimp::DefaultIOSystem {
 public:
  utf8_files(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
  bool Exists(const char* file) const override {
    return is_read(file) || Assimp::DefaultIOSystem::Exists(file);
  }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (!is_read(file)) return Assimp::DefaultIOSystem::Open(file, mode);
    return new Assimp::MemoryIOStream(reinterpret_cast<const std::uint8_t*>(text_.data()),
                                      text_.size());
  }

 private:
  bool is_read(const char* file) const { return file && ComparePaths(file, path_.c_str()); }
  std::string path_, text_;
};

const aiScene* read(Assimp::Importer& importer, const std::string& path) {
  if (std::optional<std::string> text = utf8_of_utf16_file(path))
    importer.SetIOHandler(new utf8_files(path, std::move(*text)));  // the importer owns it
  return importer.ReadFile(path, 0);
}

template <class T> void delete_all(T**& items, unsigned& count) {
  for (unsigned k = 0; k < count && items; ++k) delete items[k];
  delete[] items;
  items = nullptr;
  count = 0;
}

void close_empty_slots(aiNode& root) {
  std::vector<aiNode*> pending{&root};
  while (!pending.empty()) {
    aiNode* node = pending.back();
    pending.pop_back();
    if (!node->mChildren) continue;
    unsigned kept = 0;
    for (unsigned c = 0; c < node->mNumChildren; ++c)
      if (node->mChildren[c]) node->mChildren[kept++] = node->mChildren[c];
    node->mNumChildren = kept;
    // a tree that passes a node twice is refused later, without being walked forever here
    if (pending.size() < 1000000)
      for (unsigned c = 0; c < kept; ++c) pending.push_back(node->mChildren[c]);
  }
}

void give_points_faces(aiMesh& mesh) {
  if (mesh.mNumFaces > 0 || mesh.mNumVertices == 0 || !mesh.mVertices) return;
  delete[] mesh.mFaces;
  mesh.mFaces = new aiFace[mesh.mNumVertices];
  for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
    mesh.mFaces[v].mNumIndices = 1;
    mesh.mFaces[v].mIndices = new unsigned[1]{v};
  }
  mesh.mNumFaces = mesh.mNumVertices;
  mesh.mPrimitiveTypes = aiPrimitiveType_POINT;
}

// The scene is the importer's own, made by `new` as the library makes it, so what is taken out
// here is deleted as its destructor would delete it.
void make_checkable(aiScene& scene) {
  delete_all(scene.mCameras, scene.mNumCameras);
  delete_all(scene.mLights, scene.mNumLights);
  if (!scene.mRootNode) scene.mRootNode = new aiNode("root");
  close_empty_slots(*scene.mRootNode);
  for (unsigned k = 0; k < scene.mNumMeshes && scene.mMeshes; ++k)
    if (scene.mMeshes[k]) give_points_faces(*scene.mMeshes[k]);
}

std::string counted(unsigned n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "a, b and c"
std::string listed(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t k = 0; k < parts.size(); ++k)
    out += (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") + parts[k];
  return out;
}

// The three counts of an OFF header ("OFF", "COFF", "NOFF", ...; the counts after the keyword,
// on its line or the next that is no comment), read from the file's first bytes; nothing when
// they do not read as one.
std::optional<std::array<std::uint64_t, 3>> off_counts(const std::string& path) {
  char head[4096];
  const std::string_view text(head, read_head(path, head, sizeof head));
  std::string kept;  // the first four words, wherever the lines end
  int words = 0;
  line_reader lines(text);
  for (std::string_view line; words < 4 && lines.next(line);) {
    field_reader fields(line.substr(0, line.find('#')));
    for (std::string_view word; words < 4 && fields.next(word); ++words)
      kept.append(word).push_back(' ');
  }
  field_reader fields(kept);
  std::string_view keyword;
  if (!fields.next(keyword) || !keyword.ends_with("OFF")) return std::nullopt;
  std::array<std::uint64_t, 3> counts{};
  for (std::uint64_t& count : counts) {
    std::string_view word;
    long long value = 0;
    if (!fields.next(word) || !parse_whole(word, value) || value < 0) return std::nullopt;
    count = static_cast<std::uint64_t>(value);
  }
  return counts;
}

}  // namespace

const aiScene& import_library_file(Assimp::Importer& importer, const std::string& path) {
  if (const auto malformed = malformed_off(path)) fail(path, *malformed);
  const aiScene* scene = nullptr;
  try {
    scene = read(importer, path);
  } catch (const std::bad_alloc&) {
    fail(path, import_failure_words(std::bad_alloc().what(), path));
  } catch (const failure&) {
    throw;
  } catch (const std::exception& e) {
    fail(path, e.what());
  }
  if (!scene) fail(path, import_failure_words(importer.GetErrorString(), path));
  if (scene->mNumMeshes == 0) {
    const std::string held = what_the_scene_holds(*scene), report = importer.GetErrorString();
    if (!held.empty()) fail(path, "the file holds no mesh, only " + held);
    fail(path, "the file holds no mesh" +
                   (report.empty() ? ", nor anything else the library could read" : ": " + report));
  }
  try {
    make_checkable(*const_cast<aiScene*>(scene));
    scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
  } catch (const std::bad_alloc&) {
    fail(path, import_failure_words(std::bad_alloc().what(), path));
  }
  if (!scene) fail(path, importer.GetErrorString());
  return *scene;
}

std::string what_the_scene_holds(const aiScene& scene) {
  std::vector<std::string> parts;
  if (scene.mNumAnimations > 0) {
    unsigned nodes = 0;
    for (unsigned k = 0; k < scene.mNumAnimations && scene.mAnimations; ++k)
      if (scene.mAnimations[k]) nodes += scene.mAnimations[k]->mNumChannels;
    parts.push_back(counted(scene.mNumAnimations, "animation", "animations") + " of " +
                    counted(nodes, "node", "nodes"));
  }
  if (scene.mNumCameras > 0) parts.push_back(counted(scene.mNumCameras, "camera", "cameras"));
  if (scene.mNumLights > 0) parts.push_back(counted(scene.mNumLights, "light", "lights"));
  if (scene.mNumTextures > 0) parts.push_back(counted(scene.mNumTextures, "texture", "textures"));
  if (scene.mNumMaterials > 0)
    parts.push_back(counted(scene.mNumMaterials, "material", "materials"));
  return listed(parts);
}

std::optional<std::string> malformed_off(const std::string& path) {
  if (lower_extension(path) != "off") return std::nullopt;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const auto counts = off_counts(path);
  // a vertex takes at least "0 0 0" and a line end, a face at least "0" and one
  if (!counts || ((*counts)[0] <= size / 6 && (*counts)[1] <= size / 2 &&
                  (*counts)[0] * 6 + (*counts)[1] * 2 <= size))
    return std::nullopt;
  return "the file is malformed: its header declares " + std::to_string((*counts)[0]) +
         " vertices and " + std::to_string((*counts)[1]) + " faces, more than its " +
         std::to_string(size) + " bytes can hold";
}

std::string import_failure_words(const std::string& report, const std::string& path) {
  if (report != std::bad_alloc().what()) return report;
  return malformed_off(path).value_or("out of memory");
}

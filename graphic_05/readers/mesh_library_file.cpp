#include "graphic_05/readers/mesh_library_file.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "graphic_05/geometry/transforms.h"
#include "graphic_05/readers/growth_limit.h"
#include "graphic_05/readers/library_import.h"
#include "graphic_05/readers/library_need.h"
#include "graphic_05/readers/library_scene.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/file_stream.h"

namespace {

class mesh_library_reader {
 public:
  mesh_library_reader(const std::string& path, std::size_t memory_budget)
      : path_(path), budget_(memory_budget) {}
  scene_data read();

 private:
  const aiScene& import(Assimp::Importer& importer, file_stream& file,
                        const library_need& need) const;
  [[noreturn]] void fail(const std::string& why) const;

  const std::string& path_;
  std::uint64_t budget_;
};

scene_data mesh_library_reader::read() {
  file_stream file(path_, budget_);  // every input opens by one rule; a pipe is read whole here
  // The library holds the whole file while it parses, and more.
  if (file.size() > budget_) {
    fail("the file is larger than the " + std::to_string(budget_) +
         " bytes of memory a load may use");
  }
  if (file.regular() && file.size() == 0) fail("the file is empty");
  const library_need need = need_of_library_file(path_, file, budget_);
  Assimp::Importer importer;
  // mesh data the library would make up (a skeleton drawn as a mesh) is not asked for
  importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
  return scene_data_of(import(importer, file, need), path_, budget_);
}

// A pipe's bytes, held in memory, as a file named by the path's extension. The files it names
// are found beside it, as they are for a file the library opens itself: the reader runs in a
// process of its own, whose working folder it may move.
const aiScene* read_from_memory(Assimp::Importer& importer, file_stream& pipe,
                                const std::string& path) {
  const std::filesystem::path name(path);
  const std::string extension = name.extension().string();
  if (name.has_parent_path() && ::chdir(name.parent_path().c_str()) != 0)
    throw std::runtime_error(std::string("cannot enter its folder: ") + std::strerror(errno));
  const auto size = static_cast<std::size_t>(pipe.size());
  return importer.ReadFileFromMemory(pipe.take(size), size, aiProcess_ValidateDataStructure,
                                     extension.empty() ? "" : extension.c_str() + 1);
}

// A file the library opens itself (library_import.h), or a pipe's bytes read from memory with
// no post-processing but the library's own consistency check. While it reads, the library may
// take what the file can need, no more.
const aiScene& mesh_library_reader::import(Assimp::Importer& importer, file_stream& file,
                                           const library_need& need) const {
  const aiScene* scene = nullptr;
  const narrowed_growth narrowed(need.bytes());
  const std::string out_of_memory = narrowed.narrower()
                                        ? "out of memory: the library took more than the " +
                                              std::to_string(need.bytes()) + " bytes that " +
                                              need.basis() + " may need"
                                        : "out of memory";
  try {
    scene = file.regular() ? &import_library_file(importer, path_)
                           : read_from_memory(importer, file, path_);
  } catch (const failure& e) {
    if (std::string(e.what()) == "cannot read '" + path_ + "': out of memory") fail(out_of_memory);
    throw;
  } catch (const std::bad_alloc&) {
    fail(out_of_memory);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  if (!scene) {
    const std::string report = importer.GetErrorString();
    fail(report == std::bad_alloc().what() ? out_of_memory : report);
  }
  if (!scene->mRootNode) fail("the file holds no node tree");
  return *scene;
}

void mesh_library_reader::fail(const std::string& why) const {
  throw failure("cannot read '" + path_ + "': " + why);
}

}  // namespace

bool mesh_library_imports(const std::string& extension) {
  return Assimp::Importer().IsExtensionSupported(extension);
}

std::vector<std::string> mesh_library_extensions() {
  std::string list;  // "*.3ds;*.dae;..."
  Assimp::Importer().GetExtensionList(list);
  std::vector<std::string> extensions;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string pattern = list.substr(start, end - start);
    if (pattern.rfind("*.", 0) == 0) pattern.erase(0, 2);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!pattern.empty()) extensions.push_back(pattern);
    start = end + 1;
  }
  std::sort(extensions.begin(), extensions.end());
  extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
  return extensions;
}

// The library can crash or overflow its stack on a hostile file (a node that instances itself,
// a node tree nested 100,000 deep), or wait for ever on a FIFO that a file names, so it reads
// in a process of its own.
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget,
                                  const reader_process& process) {
  return read_in_child_process(path, memory_budget, process);
}

scene_data read_with_mesh_library(const std::string& path, std::size_t memory_budget) {
  return mesh_library_reader(path, memory_budget).read();
}

#include "graphic_05/readers/mesh_library_file.h"

#include <assimp/config.h>
#include <sys/stat.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "graphic_05/readers/isolated_read.h"
#include "graphic_05/readers/library_import.h"
#include "graphic_05/readers/library_scene.h"
#include "graphic_05/support/failure.h"

namespace {

class mesh_library_reader {
 public:
  mesh_library_reader(const std::string& path, std::size_t memory_budget)
      : path_(path), budget_(memory_budget) {}
  scene_data read();

 private:
  void check_file() const;
  [[noreturn]] void fail(const std::string& why) const;

  const std::string& path_;
  std::uint64_t budget_;
};

scene_data mesh_library_reader::read() {
  check_file();
  Assimp::Importer importer;
  // mesh data the library would make up (a skeleton drawn as a mesh) is not asked for
  importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
  return scene_data_of(import_library_file(importer, path_), path_, budget_);
}

// The library would block on a pipe and reports a missing file less plainly than the other
// readers do.
void mesh_library_reader::check_file() const {
  struct stat status {};
  if (::stat(path_.c_str(), &status) != 0) {
    throw failure("cannot open file '" + path_ + "': " + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) fail("not a regular file");
  if (status.st_size == 0) fail("the file is empty");
  // The library holds the whole file while it parses, and more.
  if (static_cast<std::uint64_t>(status.st_size) > budget_) {
    fail("the file is larger than the " + std::to_string(budget_) +
         " bytes of memory a load may use");
  }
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
// a node tree nested 100,000 deep), so it reads in a process of its own.
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget) {
  return read_in_child_process(path, memory_budget,
                               [&] { return mesh_library_reader(path, memory_budget).read(); });
}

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
#include "graphic_05/readers/library_need.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/file_stream.h"

namespace {

// A mesh where one node of the tree places it.
struct placed_mesh {
  const aiMesh* mesh;
  matrix transform;
};

class mesh_library_reader {
 public:
  mesh_library_reader(const std::string& path, std::size_t memory_budget)
      : path_(path), budget_(memory_budget) {}
  scene_data read();

 private:
  const aiScene& import(Assimp::Importer& importer, file_stream& file,
                        const library_need& need) const;
  template <class Visit> void place_meshes(const aiScene& scene, Visit&& visit) const;
  void reserve(const aiScene& scene, scene_data& data) const;
  void add_mesh(const placed_mesh& placed, scene_data& data) const;
  [[noreturn]] void fail(const std::string& why) const;

  const std::string& path_;
  std::uint64_t budget_;
};

matrix to_matrix(const aiMatrix4x4& t) {
  return {{{{t.a1, t.a2, t.a3, t.a4},
            {t.b1, t.b2, t.b3, t.b4},
            {t.c1, t.c2, t.c3, t.c4},
            {t.d1, t.d2, t.d3, t.d4}}}};
}

// Node transforms are affine: the bottom row is not applied, as the library applies them.
hpoint transformed(const matrix& t, const aiVector3D& v) {
  const auto& m = t.m;
  const double x = v.x, y = v.y, z = v.z;
  return {dot4(m[0][0], m[0][1], m[0][2], m[0][3], x, y, z, 1),
          dot4(m[1][0], m[1][1], m[1][2], m[1][3], x, y, z, 1),
          dot4(m[2][0], m[2][1], m[2][2], m[2][3], x, y, z, 1), 1};
}

scene_data mesh_library_reader::read() {
  file_stream file(path_, budget_);  // every input opens by one rule; a pipe is read whole here
  // The library holds the whole file while it parses, and more.
  if (file.size() > budget_) {
    fail("the file is larger than the " + std::to_string(budget_) +
         " bytes of memory a load may use");
  }
  const library_need need = need_of_library_file(path_, file, budget_);
  Assimp::Importer importer;
  const aiScene& scene = import(importer, file, need);
  scene_data data;
  reserve(scene, data);
  place_meshes(scene, [&](const placed_mesh& mesh) { add_mesh(mesh, data); });
  return data;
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

// No post-processing but the library's own consistency check, which changes nothing; mesh
// data it would make up (a skeleton drawn as a mesh) is not asked for. While it reads, the
// library may take what the file can need, no more.
const aiScene& mesh_library_reader::import(Assimp::Importer& importer, file_stream& file,
                                           const library_need& need) const {
  importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
  const aiScene* scene = nullptr;
  const narrowed_growth narrowed(need.bytes());
  const std::string out_of_memory = narrowed.narrower()
                                        ? "out of memory: the library took more than the " +
                                              std::to_string(need.bytes()) + " bytes that " +
                                              need.basis() + " may need"
                                        : "out of memory";
  try {
    scene = file.regular() ? importer.ReadFile(path_, aiProcess_ValidateDataStructure)
                           : read_from_memory(importer, file, path_);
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

// Depth first from the root, children in file order: each node's meshes with the product of the
// transforms from the root down to it. A mesh that two nodes place comes twice.
template <class Visit>
void mesh_library_reader::place_meshes(const aiScene& scene, Visit&& visit) const {
  std::unordered_set<const aiNode*> seen;
  std::vector<std::pair<const aiNode*, matrix>> pending{
      {scene.mRootNode, to_matrix(scene.mRootNode->mTransformation)}};
  while (!pending.empty()) {
    const auto [node, transform] = pending.back();
    pending.pop_back();
    if (!seen.insert(node).second) {
      fail("the node tree passes node '" + std::string(node->mName.C_Str()) + "' twice");
    }
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const unsigned k = node->mMeshes[i];
      if (k >= scene.mNumMeshes || !scene.mMeshes[k]) {
        fail("node '" + std::string(node->mName.C_Str()) + "' names mesh " + std::to_string(k) +
             ", which does not exist");
      }
      visit(placed_mesh{scene.mMeshes[k], transform});
    }
    // Pushed last to first, so the first child's subtree is walked first.
    for (unsigned c = node->mNumChildren; c-- > 0;) {
      const aiNode* child = node->mChildren[c];
      if (child) pending.push_back({child, transform * to_matrix(child->mTransformation)});
    }
  }
}

// The arrays are sized once, after the memory they take is checked against the budget; the
// count stops at the first placement past it, and a mesh's corners are counted once however
// often it is placed.
void mesh_library_reader::reserve(const aiScene& scene, scene_data& data) const {
  std::uint64_t vertices = 0, faces = 0, indices = 0;
  std::unordered_map<const aiMesh*, std::uint64_t> corners;
  place_meshes(scene, [&](const placed_mesh& placed) {
    const aiMesh& mesh = *placed.mesh;
    const auto [counted, first] = corners.try_emplace(&mesh, 0);
    for (unsigned f = 0; first && f < mesh.mNumFaces && mesh.mFaces; ++f)
      counted->second = saturating_add(counted->second, mesh.mFaces[f].mNumIndices);
    vertices = saturating_add(vertices, mesh.mNumVertices);
    faces = saturating_add(faces, mesh.mNumFaces);
    indices = saturating_add(indices, counted->second);
    if (vertices > max_vertices) {
      fail("the scene would need more than " + std::to_string(max_vertices) +
           " vertices, which 32-bit indices cannot name");
    }
    if (scene_bytes(vertices, saturating_add(faces, 1), indices) > budget_) {
      fail("the scene would need more than the " + std::to_string(budget_) +
           " bytes of memory a load may use");
    }
  });
  if (corners.empty()) fail("the file holds no mesh");
  data.vertices.columns.reserve(vertices);
  data.faces.offset.reserve(saturating_add(faces, 1));
  data.faces.index.reserve(indices);
}

// The mesh's vertices after those already emitted, and its faces with indices moved past them.
void mesh_library_reader::add_mesh(const placed_mesh& placed, scene_data& data) const {
  const aiMesh& mesh = *placed.mesh;
  const std::string name = "mesh '" + std::string(mesh.mName.C_Str()) + "'";
  if ((mesh.mNumVertices > 0 && !mesh.mVertices) || (mesh.mNumFaces > 0 && !mesh.mFaces)) {
    fail(name + " lacks its vertex or face data");
  }
  auto& columns = data.vertices.columns;
  const auto first = static_cast<std::uint32_t>(columns.size());
  for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
    columns.push_back(transformed(placed.transform, mesh.mVertices[v]));
  }
  for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
    const aiFace& face = mesh.mFaces[f];
    if (face.mNumIndices > 0 && !face.mIndices) {
      fail(name + " face " + std::to_string(f) + " lacks its indices");
    }
    for (unsigned i = 0; i < face.mNumIndices; ++i) {
      const unsigned index = face.mIndices[i];
      if (index >= mesh.mNumVertices) {
        fail(name + " face " + std::to_string(f) + " names vertex " + std::to_string(index) +
             "; the mesh has " + std::to_string(mesh.mNumVertices));
      }
      data.faces.index.push_back(first + index);
    }
    data.faces.offset.push_back(data.faces.index.size());
    data.number_of_edges += face.mNumIndices;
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
// a node tree nested 100,000 deep), or wait for ever on a FIFO that a file names, so it reads
// in a process of its own.
scene_data read_mesh_library_file(const std::string& path, std::size_t memory_budget,
                                  const reader_process& process) {
  return read_in_child_process(path, memory_budget, process);
}

scene_data read_with_mesh_library(const std::string& path, std::size_t memory_budget) {
  return mesh_library_reader(path, memory_budget).read();
}

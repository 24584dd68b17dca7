#include "graphic_05/readers/library_scene.h"

#include <assimp/scene.h>

#include <unordered_set>
#include <utility>
#include <vector>

#include "graphic_05/geometry/transforms.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"

namespace {

// A mesh where one node of the tree places it.
struct placed_mesh {
  const aiMesh* mesh;
  matrix transform;
};

class library_scene_reader {
 public:
  library_scene_reader(const aiScene& scene, const std::string& path, std::uint64_t budget)
      : scene_(scene), path_(path), budget_(budget) {}
  scene_data read();

 private:
  std::vector<placed_mesh> placed_meshes() const;
  void reserve(const std::vector<placed_mesh>& placed, scene_data& data) const;
  void add_mesh(const placed_mesh& placed, scene_data& data) const;
  [[noreturn]] void fail(const std::string& why) const;

  const aiScene& scene_;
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

scene_data library_scene_reader::read() {
  const std::vector<placed_mesh> placed = placed_meshes();
  if (placed.empty()) fail("the file holds no mesh");
  scene_data data;
  reserve(placed, data);
  for (const placed_mesh& mesh : placed) add_mesh(mesh, data);
  data.faces.compact();
  return data;
}

// Depth first from the root, children in file order: each node's meshes with the product of the
// transforms from the root down to it. A mesh that two nodes place comes twice.
std::vector<placed_mesh> library_scene_reader::placed_meshes() const {
  std::vector<placed_mesh> placed;
  std::vector<bool> used(scene_.mNumMeshes, false);
  const aiNode* root = scene_.mRootNode;
  const matrix at_root = root ? to_matrix(root->mTransformation) : identity_matrix();
  std::unordered_set<const aiNode*> seen;
  std::vector<std::pair<const aiNode*, matrix>> pending;
  if (root) pending.push_back({root, at_root});
  while (!pending.empty()) {
    const auto [node, transform] = pending.back();
    pending.pop_back();
    if (!seen.insert(node).second) {
      fail("the node tree passes node '" + std::string(node->mName.C_Str()) + "' twice");
    }
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const unsigned k = node->mMeshes[i];
      if (k >= scene_.mNumMeshes || !scene_.mMeshes || !scene_.mMeshes[k]) {
        fail("node '" + std::string(node->mName.C_Str()) + "' names mesh " + std::to_string(k) +
             ", which does not exist");
      }
      placed.push_back({scene_.mMeshes[k], transform});
      used[k] = true;
    }
    // Pushed last to first, so the first child's subtree is walked first.
    for (unsigned c = node->mNumChildren; c-- > 0;) {
      const aiNode* child = node->mChildren[c];
      if (child) pending.push_back({child, transform * to_matrix(child->mTransformation)});
    }
  }
  // a mesh whose node the library lost, or that no node names, is still part of the model
  for (unsigned k = 0; k < scene_.mNumMeshes && scene_.mMeshes; ++k)
    if (!used[k] && scene_.mMeshes[k]) placed.push_back({scene_.mMeshes[k], at_root});
  return placed;
}

// The arrays are sized once, after the memory they take is checked against the budget.
void library_scene_reader::reserve(const std::vector<placed_mesh>& placed, scene_data& data) const {
  std::uint64_t vertices = 0, faces = 0, indices = 0;
  for (const auto& [mesh, transform] : placed) {
    vertices = saturating_add(vertices, mesh->mNumVertices);
    faces = saturating_add(faces, mesh->mNumFaces);
    for (unsigned f = 0; f < mesh->mNumFaces && mesh->mFaces; ++f) {
      indices = saturating_add(indices, mesh->mFaces[f].mNumIndices);
    }
  }
  if (vertices > max_vertices) {
    fail("the scene would need more than " + std::to_string(max_vertices) +
         " vertices, which 32-bit indices cannot name");
  }
  const std::uint64_t offsets = saturating_add(faces, 1);
  const std::uint64_t bytes = scene_bytes(vertices, offsets, indices);
  if (bytes > budget_) {
    fail("the scene would need more than the " + std::to_string(budget_) +
         " bytes of memory a load may use");
  }
  data.vertices.columns.reserve(vertices);
  data.faces.explicit_offsets().reserve(offsets);
  data.faces.index.reserve(indices);
}

// The mesh's vertices after those already emitted, and its faces with indices moved past them.
void library_scene_reader::add_mesh(const placed_mesh& placed, scene_data& data) const {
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
    data.faces.explicit_offsets().push_back(data.faces.index.size());
    data.number_of_edges += face.mNumIndices;
  }
}

void library_scene_reader::fail(const std::string& why) const {
  throw failure("cannot read '" + path_ + "': " + why);
}

}  // namespace

scene_data scene_data_of(const aiScene& scene, const std::string& path,
                         std::uint64_t memory_budget) {
  return library_scene_reader(scene, path, memory_budget).read();
}

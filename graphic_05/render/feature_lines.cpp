#include "graphic_05/render/feature_lines.h"

#include <algorithm>
#include <array>
#include <bit>

#include "graphic_05/mesh/edge_mates.h"
#include "graphic_05/mesh/face_normals.h"
#include "graphic_05/support/counts.h"
#include "graphic_05/support/face_edges.h"
#include "graphic_05/support/helper_thread.h"

namespace {

// Below this many lines the helper thread costs more than it saves.
constexpr std::size_t two_thread_lines = 65536;

// Whether each face of [from, to) turns towards the viewer (1), away (-1) or is seen edge-on
// (0), by its normal: towards the eye from its first corner, or towards the parallel viewer.
template <bool perspective>
void face_facing(const viewpoint& view, const face_list& faces, const std::vector<hpoint>& p,
                 const float* normals, std::size_t from, std::size_t to, std::int8_t* facing) {
  const point& e = view.eye;
  const point& t = view.toward;
  for (std::size_t f = from; f < to; ++f) {
    const float* n = normals + 3 * f;
    double s = 0;
    if constexpr (perspective) {
      if (faces.offset(f) < faces.offset(f + 1)) {
        const hpoint& q = p[faces.index[faces.offset(f)]];
        s = n[0] * (e.x - q.x) + n[1] * (e.y - q.y) + n[2] * (e.z - q.z);
      }
    } else {
      s = n[0] * t.x + n[1] * t.y + n[2] * t.z;
    }
    facing[f] = s > 0 ? 1 : s < 0 ? -1 : 0;  // not a number: edge-on
  }
}

// Whether an edge of a face facing `own` is drawn, by its code.
bool is_feature(std::uint32_t code, std::int8_t own, const std::int8_t* facing) {
  if (code == edge_mate::always || code == edge_mate::many) return true;
  if (!edge_mate::two_faces(code)) return false;
  if (code & edge_mate::crease) return true;
  const std::int8_t other = facing[edge_mate::other_face(code)];
  const bool other_towards = (code & edge_mate::same_way) ? other < 0 : other > 0;
  return (own > 0) != other_towards;  // a silhouette
}

// Keeps the lines of the feature edges among edges [k0, k1); edge k is line line0 + k - k0.
void keep_features(const face_list& faces, const std::uint32_t* mate, const std::int8_t* facing,
                   std::uint64_t k0, std::uint64_t k1, std::uint64_t line0, line_mask& kept) {
  for_each_face_edge_in_face(faces.index.data(), faces.offset_data(), faces.size(), k0, k1,
                             [&](std::size_t face, std::uint64_t k, std::uint32_t, std::uint32_t) {
                               if (is_feature(mate[k], facing[face], facing))
                                 kept.keep(line0 + (k - k0));
                               return true;
                             });
}

}  // namespace

struct feature_line_finder::object_edges {
  std::shared_ptr<const face_list> faces;  // the faces the codes were made for; null until made
  std::size_t vertex_count = 0;
  std::array<std::uint64_t, 2> positions{};  // the vertices' fingerprint for the normals
  std::vector<std::uint32_t> mate;
  std::vector<float> normals;  // three a face
};

struct feature_line_finder::scratch {
  std::vector<std::int8_t> facing;  // each face of the object looked at, as face_facing says
  line_mask kept;
};

feature_line_finder::feature_line_finder() : scratch_(std::make_unique<scratch>()) {}
feature_line_finder::~feature_line_finder() = default;

namespace {

// A fingerprint of every coordinate's bits, in two halves of the vertices: the normals need
// working out again only when it changes (a camera's move redraws, and moves no vertex).
std::array<std::uint64_t, 2> fingerprint(const vertex_matrix& vertices, helper_thread* helper) {
  const std::vector<hpoint>& p = vertices.columns;
  if (p.size() < two_thread_lines) helper = nullptr;
  std::array<std::uint64_t, 2> halves{};
  in_two_parts(helper, [&](std::size_t part) {
    std::uint64_t h = part + 1;
    for (std::size_t j = p.size() * part / 2; j < p.size() * (part + 1) / 2; ++j)
      for (const double c : {p[j].x, p[j].y, p[j].z})
        h = (h ^ std::bit_cast<std::uint64_t>(c)) * 0x9e3779b97f4a7c15ull + (h >> 29);
    halves[part] = h;
  });
  return halves;
}

void update_normals(const cl_object_3D& object, std::vector<float>& normals,
                    std::vector<std::uint32_t>& mate, double degrees, helper_thread* helper) {
  const face_list& faces = object.faces;
  const std::size_t count = faces.size();
  normals.resize(3 * count);
  if (faces.index.size() < two_thread_lines) helper = nullptr;
  in_two_parts(helper, [&](std::size_t part) {
    newell_normals(faces, object.vertices(), count * part / 2, count * (part + 1) / 2,
                   normals.data());
  });
  in_two_parts(helper, [&](std::size_t part) {
    mark_creases(faces, normals.data(), degrees, count * part / 2, count * (part + 1) / 2,
                 mate.data());
  });
}

}  // namespace

void feature_line_finder::prepare(const std::vector<std::unique_ptr<cl_object_3D>>& objects,
                                  double degrees, helper_thread* helper) {
  objects_.resize(objects.size());
  for (std::size_t o = 0; o < objects.size(); ++o) {
    object_edges& edges = objects_[o];
    const cl_object_3D& object = *objects[o];
    if (edges.faces == object.shared_faces() && edges.vertex_count == object.vertices().size()) {
      if (!moved_ && degrees == degrees_) continue;
      const std::array<std::uint64_t, 2> positions = fingerprint(object.vertices(), helper);
      if (positions == edges.positions && degrees == degrees_) continue;
      update_normals(object, edges.normals, edges.mate, degrees, helper);
      edges.positions = positions;
      continue;
    }
    edges = {};  // the old codes go first, so that the new ones can take their memory
    edges.mate = edge_mates(object.faces, object.vertices(), helper);
    update_normals(object, edges.normals, edges.mate, degrees, helper);
    edges.positions = fingerprint(object.vertices(), helper);
    edges.faces = object.shared_faces();
    edges.vertex_count = object.vertices().size();
  }
  moved_ = false;
  degrees_ = degrees;
}

const line_mask& feature_line_finder::lines_kept(
    const std::vector<std::unique_ptr<cl_object_3D>>& objects, double degrees,
    const viewpoint& view, std::size_t pool_size, helper_thread* helper) {
  prepare(objects, degrees, helper);
  scratch& s = *scratch_;
  s.kept.clear(pool_size);
  // Two parts only for one object, whose lines the parts split at a word of the mask.
  if (pool_size < two_thread_lines || objects.size() != 1) helper = nullptr;
  std::uint64_t first_line = 0;
  for (std::size_t o = 0; o < objects.size() && first_line < pool_size; ++o) {
    const cl_object_3D& object = *objects[o];
    const face_list& faces = object.faces;
    const std::uint64_t k0 = faces.offset(0);
    const std::uint64_t count =
        std::min<std::uint64_t>(faces.end_offset() - k0, pool_size - first_line);
    const std::size_t face_count = faces.size();
    s.facing.resize(face_count);
    const float* normals = objects_[o].normals.data();
    in_two_parts(helper, [&](std::size_t part) {
      const std::size_t from = face_count * part / 2, to = face_count * (part + 1) / 2;
      if (view.perspective)
        face_facing<true>(view, faces, object.vertices().columns, normals, from, to,
                          s.facing.data());
      else
        face_facing<false>(view, faces, object.vertices().columns, normals, from, to,
                           s.facing.data());
    });
    const std::uint64_t middle = (count / 2) & ~std::uint64_t{63};
    in_two_parts(helper, [&](std::size_t part) {
      const std::uint64_t from = part == 0 ? 0 : middle, to = part == 0 ? middle : count;
      keep_features(faces, objects_[o].mate.data(), s.facing.data(), k0 + from, k0 + to,
                    first_line + from, s.kept);
    });
    first_line += faces.end_offset() - k0;
  }
  return s.kept;
}

feature_line_finder::held_bytes feature_line_finder::bytes() const {
  held_bytes held;
  for (const object_edges& e : objects_) {
    held.codes += e.mate.capacity() * sizeof(std::uint32_t);
    held.normals += e.normals.capacity() * sizeof(float);
  }
  held.scratch =
      scratch_->facing.capacity() + scratch_->kept.words.capacity() * sizeof(std::uint64_t);
  return held;
}

std::uint64_t feature_line_bytes(std::uint64_t vertices, std::uint64_t faces, std::uint64_t edges) {
  // per edge its code, its group place while the adjacency is made, and a bit of the mask; per
  // face its normal and facing; per vertex the positions' table and the groups' ends
  const std::uint64_t per_edge = saturating_mul(edges, 9);
  const std::uint64_t per_face = saturating_mul(faces, 13);
  return saturating_add(saturating_add(per_edge, per_face), saturating_mul(vertices, 24));
}

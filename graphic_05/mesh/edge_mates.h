// Which faces share each face edge, for drawing feature lines: one code per edge of a face list,
// in edge order (so per line of a camera's pool). Two edges are the same edge when their end
// positions are bit-identical, whichever vertices hold them, so patch seams and split corners
// join. Of the lines of one edge, the line of the face that comes first speaks for the edge and
// the others are `never` drawn. Faces with fewer than three distinct positions (one- and
// two-index faces among them) stay out of it: each of their edges is `always` drawn, as plainly.
#pragma once

#include <cstdint>
#include <vector>

#include "graphic_05/mesh/cl_object_3D.h"

class helper_thread;

namespace edge_mate {

constexpr std::uint32_t always = 0xffffffff;  // a boundary, or an edge of a face that is no polygon
constexpr std::uint32_t many = 0xfffffffe;    // an edge of three faces or more
constexpr std::uint32_t never = 0xfffffffd;   // another line draws the edge, or it has no length
// Any other code is an edge of two faces: the number of the other face, with these bits.
constexpr std::uint32_t same_way = 1u << 31;  // both faces run along it in the same direction
constexpr std::uint32_t crease = 1u << 30;    // set by mark_creases (face_normals.h)
constexpr std::uint32_t face_bits = crease - 1;
constexpr std::uint64_t most_faces = face_bits - 3;  // so that no such code is one of the above

inline bool two_faces(std::uint32_t code) { return code < never; }
inline std::uint32_t other_face(std::uint32_t code) { return code & face_bits; }

}  // namespace edge_mate

// The codes of every edge of `faces`, from the positions of `vertices` as they are now; fails
// for a face list beyond 2^32 - 1 edges or most_faces faces, or beyond 2^31 - 4 vertices.
// `helper`, when given, takes half of the work. Beside the codes it takes at most 4 bytes an
// edge and 8 a vertex while it works.
std::vector<std::uint32_t> edge_mates(const face_list& faces, const vertex_matrix& vertices,
                                      helper_thread* helper = nullptr);

// Each vertex's first vertex at the same position (bit for bit), in vertex order.
std::vector<std::uint32_t> same_position_vertices(const vertex_matrix& vertices,
                                                  helper_thread* helper = nullptr);

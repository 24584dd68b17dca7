// Each face's unit normal by Newell's method, which is sound for polygons that are not flat, and
// the creases among the edges of two faces (edge_mates.h). Normals are kept in single precision,
// three floats a face; a face without area (its corners on one line) has the normal (0, 0, 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphic_05/mesh/cl_object_3D.h"

// normals[3 f] .. normals[3 f + 2] for the faces f of [from, to).
void newell_normals(const face_list& faces, const vertex_matrix& vertices, std::size_t from,
                    std::size_t to, float* normals);

// Sets edge_mate::crease on each edge of two faces, among the edges of faces [from, to), whose
// faces' normals differ by at least `degrees` (0 to 180; two faces that run along the edge the
// same way are compared with one normal turned round), and clears it on the others. An angle of
// 0 makes every such edge a crease, and so does a face without a normal.
void mark_creases(const face_list& faces, const float* normals, double degrees, std::size_t from,
                  std::size_t to, std::uint32_t* mate);

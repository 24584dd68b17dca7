// Bicubic Bezier patch tessellation on an (r + 1) x (r + 1) parameter grid.
#pragma once

#include <array>
#include <cstdint>

#include "graphic_05/mesh/cl_object_3D.h"

// Appends (r + 1)^2 vertices and the faces (r^2 quadrilaterals for face kind 4, else 2r^2
// triangles) numbered from `base`; returns the number of edges added.
std::uint64_t tessellate_patch(const std::array<point, 16>& control_points, int r,
                               int number_of_points_in_face, std::uint32_t base,
                               vertex_matrix& vertices, face_list& faces);

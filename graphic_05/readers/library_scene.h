// The mesh library's scene as the viewer's scene data: every mesh each node of the tree places,
// moved by the product of the transforms from the root down to that node (a mesh that two nodes
// place comes twice), in the order of the tree, children in file order; then, once each, the
// meshes no node places, as the root places them. Faces stay as the file gives them (polygons
// stay polygons, a line has two corners and a point one) and in the file's order.
#pragma once

#include <cstdint>
#include <string>

#include "graphic_05/mesh/scene_data.h"

struct aiScene;

// Throws `failure` "cannot read '<path>': ..." for a mesh that lacks its data or names a vertex
// it does not have, a node tree that passes a node twice, and, before the arrays are built, a
// scene that would need more than `memory_budget` bytes or 2^32 vertices.
scene_data scene_data_of(const aiScene& scene, const std::string& path,
                         std::uint64_t memory_budget);

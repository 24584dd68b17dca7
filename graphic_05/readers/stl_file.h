// The STL reader: ASCII files (solid, facet, outer loop, vertex, endloop, endfacet, endsolid;
// several solids) and binary ones (an 80-byte header, a triangle count, 50-byte records) into
// scene data. Corners with bit-identical coordinates become one vertex, numbered in order of
// first appearance, so the wireframe is the mesh's edges; facets are faces in file order.
#pragma once

#include <cstddef>
#include <string>

#include "graphic_05/mesh/scene_data.h"

class worker_pool;

// Throws `failure` naming the file and the place: "<file>:<line>: ..." in ASCII,
// "<file>: triangle 12: ..." in binary. A binary file that declares more triangles than it
// holds is refused before anything is reserved for them, and so is a mesh that would need
// more than `memory_budget` bytes.
// A binary file's corners are decoded and checked on the `workers`, when there are any, with
// the same result and the same first failure as on one thread.
scene_data read_stl_file(const std::string& path, std::size_t memory_budget,
                         worker_pool* workers = nullptr);

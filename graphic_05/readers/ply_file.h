// The PLY reader: ascii, binary_little_endian and binary_big_endian files into scene data, the
// vertex element's x, y and z (of any numeric type, wherever they stand) as vertices and the
// face element's vertex_indices (or vertex_index) lists as faces, indices counted from 0.
// Every other element and property is skipped by its declared type. A model of points alone (no
// face) gets a face of one index for each vertex.
#pragma once

#include <cstddef>
#include <string>

#include "graphic_05/mesh/scene_data.h"

class worker_pool;

// Throws `failure` naming the file and the place: "<file>:<line>: ..." in the header and in
// ascii data, "<file>: face 12: ..." in binary data. A file that declares more records than
// it holds is refused before anything is reserved for them, and so is a mesh that would need
// more than `memory_budget` bytes. Binary data is decoded on the `workers`, when there are any,
// with the same result and the same first failure as on one thread.
scene_data read_ply_file(const std::string& path, std::size_t memory_budget,
                         worker_pool* workers = nullptr);

// The binary PLY data after the header, little- or big-endian: two walks over the records, the
// first checks that the file holds every record the header declares and counts the face indices,
// the second reads the vertex and face elements into arrays reserved exactly, in parts on the
// `workers` (none: on this thread). A failure names the file and the record, "<file>: face 12:
// ...", the same first failure for any number of threads.
#pragma once

#include <string>

#include "graphic_05/mesh/mesh_builder.h"
#include "graphic_05/readers/ply_header.h"
#include "graphic_05/support/file_stream.h"

class worker_pool;

void read_ply_binary_body(file_stream& file, const ply_header& header, const std::string& filename,
                          mesh_builder& mesh, worker_pool* workers = nullptr);

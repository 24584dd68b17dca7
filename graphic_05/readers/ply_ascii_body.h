// The ascii PLY data after the header: a stream of fields, whatever lines they stand on, read
// record by record into the vertex and face arrays; other elements are passed over field by
// field. A header that declares more records than the rest of the file can hold is refused
// before anything is reserved. A failure names the file and the line.
#pragma once

#include <string>

#include "graphic_05/mesh/mesh_builder.h"
#include "graphic_05/readers/ply_header.h"
#include "graphic_05/support/file_stream.h"

void read_ply_ascii_body(file_stream& file, const ply_header& header, const std::string& filename,
                         mesh_builder& mesh);

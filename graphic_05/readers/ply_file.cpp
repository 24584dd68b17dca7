/*
 * Reads the header, then hands the same stream, now standing at the first byte of data, to the
 * ascii or the binary reader, which fills the one mesh builder.
 */
#include "graphic_05/readers/ply_file.h"

#include "graphic_05/mesh/mesh_builder.h"
#include "graphic_05/readers/ply_ascii_body.h"
#include "graphic_05/readers/ply_binary_body.h"
#include "graphic_05/readers/ply_header.h"
#include "graphic_05/support/file_stream.h"

scene_data read_ply_file(const std::string& path, std::size_t memory_budget, worker_pool* workers) {
  file_stream file(path, memory_budget);
  const ply_header header = read_ply_header(file, path);
  mesh_builder mesh(path, memory_budget);
  if (header.format == ply_format::ascii) {
    read_ply_ascii_body(file, header, path, mesh);
  } else {
    // Both byte orders come here; the reader tells them apart by header.format.
    read_ply_binary_body(file, header, path, mesh, workers);
  }
  // A cloud of points draws each vertex as a one-index face draws.
  if (mesh.face_count() == 0) mesh.add_point_faces();
  return mesh.finish();
}

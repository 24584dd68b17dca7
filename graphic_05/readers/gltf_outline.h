// What a glTF file asks of the mesh library before it builds anything, read from its JSON: the
// buffers it keeps in files of their own, and its scene's node tree as the library builds it,
// which is once for every way down to a node from the scene's roots (a node that two nodes list,
// or one node lists twice, is built twice, with everything below it). Both glTF 2, whose
// objects are numbered, and glTF 1, whose objects are named, are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct gltf_outline {
  struct buffer {
    std::string name;            // "buffer 0", or "buffer 'b'" in glTF 1
    std::string uri;             // as the file writes it
    std::uint64_t declared = 0;  // its byteLength, which the library holds whole
  };
  // The buffers with a file of their own: neither a data: URI nor a binary file's own chunk.
  std::vector<buffer> external_buffers;
  // Counts stop at the largest count: a tree that never ends counts that.
  std::uint64_t nodes_built = 0;
  std::uint64_t meshes_placed = 0;  // on those nodes; a glTF 2 mesh counts its primitives
  // The first node listed more than once that the walk from the roots meets ("node 0 lists node 1
  // twice", "node 0 and node 2 both list node 3"), and the first that lists a node holding it
  // ("node 2 lists node 0, which holds it"); empty when there is none.
  std::string repeat;
  std::string loop;
};

// Throws json_error when the JSON breaks off or is malformed where the outline looks.
gltf_outline outline_gltf(std::string_view json);

// The scenes the stand-in reader sends, shared with the tests that expect them.
#pragma once

#include <cstdint>
#include <string>

#include "graphic_05/readers/scene_file.h"

namespace stand_in {

// Large enough to need many pipe buffers; every kind of value in the columns.
inline scene_data large_scene() {
  scene_data scene;
  for (std::uint32_t i = 0; i < 100000; ++i) {
    scene.vertices.columns.push_back({i * 0.5, -1.0 * i, 1e300 / (i + 1), 1});
    const std::uint32_t face[] = {i, i / 2, i / 3};
    scene.faces.add_face(face, i % 4);
  }
  scene.number_of_edges = scene.faces.index.size();
  return scene;
}

// Triangles alone, whose offsets are implicit and go through the pipe as none.
inline scene_data triangle_scene() {
  scene_data scene;
  for (std::uint32_t i = 0; i < 100000; ++i) {
    scene.vertices.columns.push_back({i * 0.25, 2.0 * i, -1.0 / (i + 1), 1});
    const std::uint32_t face[] = {i, i / 3, i / 2};
    scene.faces.add_face(face, 3);
  }
  scene.number_of_edges = scene.faces.index.size();
  return scene;
}

// One triangle, then what `kind` breaks of it.
inline scene_data broken_scene(const std::string& kind) {
  scene_data scene;
  scene.vertices.columns = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  scene.faces.index = {0, 1, 2, 2, 1, 0};
  scene.faces.explicit_offsets() = {0, 3, 6};
  scene.number_of_edges = 6;
  if (kind == "offsets_back") scene.faces.explicit_offsets() = {0, 4, 2, 6};
  if (kind == "first_offset") scene.faces.explicit_offsets() = {1, 3, 6};
  if (kind == "short_faces") scene.faces.explicit_offsets() = {0, 3, 5};
  if (kind == "no_offsets") {  // implicit offsets, which only triangles may have
    scene.faces.index.pop_back();
    scene.faces.explicit_offsets().clear();
    scene.number_of_edges = 5;
  }
  if (kind == "index_beyond") scene.faces.index[4] = 3;
  if (kind == "edges_differ") scene.number_of_edges = 7;
  return scene;
}

}  // namespace stand_in

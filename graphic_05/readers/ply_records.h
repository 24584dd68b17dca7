// What the PLY reader's ascii and binary walks share: the check that a vertex can be drawn and
// the message for a face index that names no vertex.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

// A vertex that cannot be drawn: the viewing pipeline maps no infinity or NaN to a pixel.
inline std::optional<std::string> not_finite(const double (&xyz)[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isfinite(xyz[axis])) continue;
    return std::string("'") + char('x' + axis) + "' is " + std::to_string(xyz[axis]) +
           ", not a finite number";
  }
  return std::nullopt;
}

inline std::string names_no_vertex(const std::string& index, std::uint64_t vertices) {
  return "vertex index " + index + " names no vertex (the file has " + std::to_string(vertices) +
         (vertices == 1 ? " vertex)" : " vertices)");
}

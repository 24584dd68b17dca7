// What a load leaves on the status line: the file, its vertices, faces and edges and the
// scene's extent (width x height x depth), or that it is empty; led by a hint to press Home when
// no camera shows any of it, so that the hint shows whole however narrow the line is.
#pragma once

#include <cstdint>
#include <string>

class cl_world;

// "Loaded 'bunny.ply': 35,947 vertices, 69,451 faces, 208,353 edges; 0.156 x 0.154 x 0.121";
// "Loaded 'empty.obj': the file is empty, and so is the scene"; "Nothing in view: press Home to
// frame it. Loaded 'far.ply': ...". `loaded` is the words before the colon.
std::string load_summary(const cl_world& world, const std::string& filename,
                         const std::string& loaded);

// The hint that leads a summary when no camera shows a line of the loaded scene.
inline constexpr const char* nothing_in_view_hint = "Nothing in view: press Home to frame it. ";

// A whole number with its thousands marked: "208,353".
std::string with_thousands(std::uint64_t n);

// A length to three significant digits, in plain notation unless it is very large or small.
std::string three_digits(double length);

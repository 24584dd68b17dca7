// What a load leaves on the status line: the file, its vertices, faces and edges and the
// scene's extent (width x height x depth), and a pointer to Frame Scene when no camera shows
// any of it.
#pragma once

#include <cstdint>
#include <string>

class cl_world;

// "Loaded 'bunny.ply': 35,947 vertices, 69,451 faces, 208,353 edges; 0.156 x 0.154 x 0.121"
std::string load_summary(const cl_world& world, const std::string& filename);
// The same without its first words: ": 35,947 vertices, ...".
std::string load_details(const cl_world& world);

// A whole number with its thousands marked: "208,353".
std::string with_thousands(std::uint64_t n);

// A length to three significant digits, in plain notation unless it is very large or small.
std::string three_digits(double length);

// The words of the status line: numbers as a person reads them, what a command did, and what a
// load read (the file, its vertices, faces and edges, the scene's extent, and a pointer to
// Frame Scene when no camera shows any of it).
#pragma once

#include <cstdint>
#include <string>

#include "graphic_05/geometry/transforms.h"

class cl_world;

// The words of a status line: "0.2", "-4", "1e-05" (a real in its shortest exact form, whole
// ones without ".0"); "(0.2, 0, 0)"; "1,234"; "1 step", "3 steps".
std::string number_words(double value);
std::string point_words(const point& p);
std::string count_words(std::uint64_t count);
std::string steps_words(std::uint64_t count);
// "Loaded 'cube.txt'" or "Reloaded 'cube.txt' at resolution 5" (r and R are about the
// resolution), then what was read, as load_summary words it.
std::string loaded_words(bool reload, const std::string& filename, const cl_world& world);
// What an object command did: `done` ("Rotated 30° about y") in so many steps; or, before a
// scene is loaded, that there was nothing to change.
std::string object_command_words(const cl_world& world, const std::string& done,
                                 std::uint64_t steps);
// "Loaded 'bunny.ply': 35,947 vertices, 69,451 faces, 208,353 edges; 0.156 x 0.154 x 0.121";
// "Loaded 'empty.obj': the file is empty, and so is the scene"; "Nothing in view: press Home to
// frame it. Loaded 'far.ply': ...". `loaded` is the words before the colon; the hint leads, so
// that it shows whole however narrow the line is.
std::string load_summary(const cl_world& world, const std::string& filename,
                         const std::string& loaded);

// The hint that leads a summary when no camera shows a line of the loaded scene.
inline constexpr const char* nothing_in_view_hint = "Nothing in view: press Home to frame it. ";
// A length to three significant digits, in plain notation unless it is very large or small.
std::string three_digits(double length);

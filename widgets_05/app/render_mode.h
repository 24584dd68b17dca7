// Pictures without a window: load the cameras and the scene on a canvas of the asked nominal
// size, then write the canvas to a file. Console messages come as the window would print them.
#pragma once

#include <string>

class cl_world;
struct command_line;

// Throws `failure` when a picture written to `out` would replace the world's scene or camera
// file, by any name or link.
void refuse_output_over_input(const cl_world& world, const std::string& out);

// Returns the exit status: 0 when the picture is written, 1 after reporting a failure on
// standard error (no picture is left behind then).
int render_picture(const command_line& options);

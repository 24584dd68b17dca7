// The version of the mesh library the program runs with, for Help > About.
#pragma once

#include <string>

// "5.2.5": major, minor and patch as the library reports them.
std::string mesh_library_version();

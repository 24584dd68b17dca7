/*
 * Joins the numbers the library reports at run time, not its headers' constants.
 */
#include "graphic_05/readers/mesh_library_version.h"

#include <assimp/version.h>

std::string mesh_library_version() {
  return std::to_string(aiGetVersionMajor()) + "." + std::to_string(aiGetVersionMinor()) + "." +
         std::to_string(aiGetVersionPatch());
}

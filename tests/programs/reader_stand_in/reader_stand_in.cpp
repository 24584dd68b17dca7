// A reader program for the tests of reads in a child process: it speaks the reader's side as
// the mesh library's reader does, and behaves as the model's file name says (the file need not
// exist): "whole" sends stand_in::large_scene, "triangles" stand_in::triangle_scene, "prints"
// prints before it sends a triangle, "fails", "crashes", "exits" (without sending), "grows" (past
// any budget) and "sleeps" (for ever) do what they say, and "broken_<kind>" sends
// stand_in::broken_scene(kind).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphic_05/readers/reader_child.h"
#include "graphic_05/support/failure.h"
#include "tests/programs/reader_stand_in/stand_in_scenes.h"

namespace {

scene_data act(const std::string& path, std::size_t memory_budget) {
  const std::string name = std::filesystem::path(path).stem().string();
  if (name == "whole") return stand_in::large_scene();
  if (name == "triangles") return stand_in::triangle_scene();
  if (name == "prints") {
    std::printf("out\n");
    std::fprintf(stderr, "err\n");
    std::fflush(stdout);
    return stand_in::broken_scene("");
  }
  if (name == "fails") throw failure("cannot read '" + path + "': bad");
  if (name == "crashes") std::abort();
  if (name == "exits") ::_exit(0);
  if (name == "grows") {
    std::vector<char> more_than_the_budget(2 * memory_budget, 1);
    return {};
  }
  if (name.starts_with("sleeps"))
    for (;;) ::pause();
  if (name.starts_with("broken_")) return stand_in::broken_scene(name.substr(7));
  throw failure("the stand-in has no part '" + name + "'");
}

}  // namespace

int main(int argc, char** argv) { serve_model_read(argc, argv, act); }

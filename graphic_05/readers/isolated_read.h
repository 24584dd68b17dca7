// A model read in a child process of its own, started by exec of a reader program: a library
// that crashes, overflows its stack or waits for ever on a hostile file fails that load instead
// of ending or freezing the program. The child sends the scene, or its failure's message, back
// through a pipe (scene_transfer.h), and the scene is checked before it is used; nothing the
// child prints reaches the program's standard output or error. The child ends with the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

#include "graphic_05/readers/scene_file.h"
#include "graphic_05/support/read_time.h"

// The mesh library's reader program, built beside the viewer (mesh_reader.cpp).
inline constexpr const char* mesh_reader_name = "mesh_reader_05";

// `name` in the folder of the running program's own executable.
std::string program_beside_this_one(const std::string& name);

struct reader_process {
  std::string program = program_beside_this_one(mesh_reader_name);
  // From the start of the child to the end of what it sends.
  std::chrono::milliseconds time_limit = default_read_time_limit;
  // Called about 40 times a second while the child works; false stops it.
  std::function<bool()> go_on;
};

// A read that go_on stopped: the child was killed, and nothing of it is kept.
struct read_stopped : std::runtime_error {
  explicit read_stopped(const std::string& path);
};

// Runs `process.program` with the arguments the reader's side takes (reader_child.h) and
// returns the scene it sends. Throws the reader's `failure` as the child sent it; or one
// naming `path` and why: the program cannot be started, the child ended by a signal or before
// it had sent everything, it took longer than the time limit, or what it sent does not hold
// together. Throws read_stopped when go_on says so. The child's address space may grow by
// `memory_budget` bytes, and a scene larger than that is refused before it is taken in. Never
// reads in this process.
scene_data read_in_child_process(const std::string& path, std::size_t memory_budget,
                                 const reader_process& process = {});

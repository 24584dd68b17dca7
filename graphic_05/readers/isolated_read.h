// A reader run in a child process of its own, so that a library that crashes or overflows its
// stack on a hostile file fails that load instead of ending the program. The child sends the
// scene, or its failure's message, back through a pipe; the parent's memory is not touched, and
// nothing the child prints reaches the program's standard output or error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "graphic_05/mesh/scene_data.h"

// Throws the reader's `failure` as it threw it, or one naming `path` and the signal that ended
// the child. The child's address space may grow by `memory_budget` bytes and 64 MiB of room for
// the reader's own work, so a runaway allocation fails there. Runs the reader in this process when
// no child can be started.
scene_data read_in_child_process(const std::string& path, std::size_t memory_budget,
                                 const std::function<scene_data()>& read);

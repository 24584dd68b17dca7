// The child's side of a read in a process of its own (isolated_read.h): the main function of a
// reader program. It takes the arguments the viewer gives (its process id, the memory budget
// and the model's path), ends with the viewer, keeps whatever a library prints out of the
// viewer's streams, and sends the scene that `read` returns, or its failure, on standard
// output (scene_transfer.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "graphic_05/readers/scene_file.h"

using model_read = std::function<scene_data(const std::string& path, std::size_t memory_budget)>;

[[noreturn]] void serve_model_read(int argc, char** argv, const model_read& read);

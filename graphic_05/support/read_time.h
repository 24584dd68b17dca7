// How long reading a model may take: the reading of a pipe in all, and a mesh-library read in
// its child process. Past it the load fails with a report, so that no load waits for ever.
#pragma once

#include <chrono>
#include <string>

inline constexpr std::chrono::milliseconds default_read_time_limit{60'000};

// "60 s", "0.05 s": a limit as a report names it.
std::string time_limit_words(std::chrono::milliseconds limit);

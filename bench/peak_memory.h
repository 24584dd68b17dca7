// Peak resident memory of one reader's load, measured in a fresh copy of the benchmark program
// (started again with a flag), so that one reader's peak cannot hide another's and nothing of
// the parent's pages counts.
#pragma once

#include <string>

// What the copy runs: the reader named `reader` on `path`; false when it did not get it all.
using peak_reader = bool (*)(const std::string& reader, const std::string& path);

// Call first in main: when this process is such a copy, runs the reader, reports its peak
// and returns the exit status; otherwise returns -1.
int run_if_peak_child(int argc, char** argv, peak_reader run);

// Runs `reader` on `path` in a fresh copy; its peak resident set in bytes, 0 when it failed.
long peak_rss_of_child(const std::string& reader, const std::string& path);

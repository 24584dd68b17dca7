// The live processes whose command line names a path: how a test sees whether a reader child
// still runs. A process that has ended and waits to be reaped shows no command line.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace reader_processes {

// The command line of one process; empty when it has ended meanwhile, which a stream would
// report by throwing.
inline std::string command_line(const std::filesystem::path& process) {
  std::string line;
  const int file = ::open((process / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return line;
  char buffer[4096];
  for (ssize_t n; (n = ::read(file, buffer, sizeof buffer)) > 0;) line.append(buffer, n);
  ::close(file);
  return line;
}

inline std::vector<pid_t> naming(const std::string& path) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (command_line(entry.path()).find(path) != std::string::npos)
      found.push_back(std::stoi(name));
  }
  return found;
}

// Waits until `holds()`, looking every few milliseconds, for at most half a minute; whether
// it came to hold.
template <class Condition> bool wait_until(Condition holds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace reader_processes

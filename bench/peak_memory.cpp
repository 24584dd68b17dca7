/*
 * Runs the program again through /proc/self/exe with a flag, a reader name and a path; the child
 * sends its peak back as decimal text on descriptor 3, which the parent has made the write end of
 * a pipe. The parent reads to end of file, then reaps the child, and takes the number only after
 * exit status 0.
 */
#include "bench/peak_memory.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace {

constexpr const char* child_flag = "--peak-rss-child";

// The high-water mark of this process's resident set, in bytes. It belongs to the address
// space that the exec made, so nothing of a parent's pages counts, unlike ru_maxrss.
long own_peak_rss() {
  std::ifstream status("/proc/self/status");
  // For "VmHWM: 1234 kB", stol skips the blanks and stops at the unit, giving 1234 * 1024 =
  // 1263616 bytes.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) * 1024L;
  return 0;
}

}  // namespace

int run_if_peak_child(int argc, char** argv, peak_reader run) {
  // Four arguments match the args array built in peak_rss_of_child: program name, flag, reader,
  // path.
  if (argc != 4 || std::strcmp(argv[1], child_flag) != 0) return -1;
  if (!run(argv[2], argv[3])) return 1;
  // Taken after the run, so that the mark includes the load.
  const std::string peak = std::to_string(own_peak_rss());
  return ::write(3, peak.data(), peak.size()) == static_cast<ssize_t>(peak.size()) ? 0 : 1;
}

long peak_rss_of_child(const std::string& reader, const std::string& path) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return 0;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);  // first: it may be number 3
  ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 3);
  char* const args[] = {const_cast<char*>("bench"), const_cast<char*>(child_flag),
                        const_cast<char*>(reader.c_str()), const_cast<char*>(path.c_str()),
                        nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  std::string reported;
  char buffer[64];
  // Ends once no write end is open; had the parent kept its own, this read would block forever.
  for (ssize_t n; spawned == 0 && (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    reported.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  if (spawned != 0) return 0;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return reported.empty() ? 0 : std::stol(reported);
}

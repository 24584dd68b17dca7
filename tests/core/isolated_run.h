// Runs a test case in a forked child under caps of CPU time and address space, so that a hang
// or a runaway allocation ends as a failed case, and reports how far its resident memory grew.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace isolated {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif

// Generous caps that only catch a runaway case; the sanitizer build needs more of both.
constexpr rlim_t cpu_seconds_cap = under_asan ? 120 : 30;
constexpr long growth_cap_kb = (under_asan ? 1200L : 400L) * 1024;

inline long virtual_kb() {
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * (sysconf(_SC_PAGESIZE) / 1024);
}

inline long resident_kb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline long peak_resident_kb(int who = RUSAGE_SELF) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

// What a case did, as seen from its child.
struct outcome {
  bool threw = false;
  std::string message;
  std::uint64_t vertices = 0, faces = 0, edges = 0;  // the world's counts afterwards
  std::size_t cameras = 0;
  bool same_object = false;   // the world still holds the scene it held before the case
  bool flag = false;          // new_objects_are_loaded_flag afterwards
  long growth_kb = 0;         // peak resident memory beyond what the child started with
  long children_peak_kb = 0;  // the peak resident memory of the largest process it waited for
};

inline std::string serialise(const outcome& o) {
  std::ostringstream out;
  out << o.threw << ' ' << o.vertices << ' ' << o.faces << ' ' << o.edges << ' ' << o.cameras << ' '
      << o.same_object << ' ' << o.flag << ' ' << o.growth_kb << ' ' << o.children_peak_kb << '\n'
      << o.message;
  return out.str();
}

inline outcome deserialise(const std::string& text) {
  outcome o;
  std::istringstream in(text);
  in >> o.threw >> o.vertices >> o.faces >> o.edges >> o.cameras >> o.same_object >> o.flag >>
      o.growth_kb >> o.children_peak_kb;
  in.get();
  o.message.assign(std::istreambuf_iterator<char>(in), {});
  return o;
}

// Runs `body` in a child process and returns what it reported; fails the test when the child
// died instead (a crash, or the CPU cap for a hang).
inline std::optional<outcome> run_isolated(const std::function<outcome()>& body) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "pipe failed";
    return std::nullopt;
  }
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const rlimit cpu{cpu_seconds_cap, cpu_seconds_cap};
    setrlimit(RLIMIT_CPU, &cpu);
    if (!under_asan) {  // the sanitizer reserves far more address space than it uses
      const rlim_t bytes = (static_cast<rlim_t>(virtual_kb()) << 10) + (rlim_t{2} << 30);
      const rlimit address_space{bytes, bytes};
      setrlimit(RLIMIT_AS, &address_space);
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);  // "Resolution =" lines
    const long start_kb = resident_kb();
    outcome o;
    try {
      o = body();
    } catch (const std::exception& e) {
      o.threw = true;
      o.message = std::string("unexpected exception: ") + e.what();
    }
    o.growth_kb = peak_resident_kb() - start_kb;
    o.children_peak_kb = peak_resident_kb(RUSAGE_CHILDREN);
    const std::string text = serialise(o);
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(pipe_ends[1], text.data() + done, text.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the case's process died: "
                  << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status)));
    return std::nullopt;
  }
  return deserialise(text);
}

}  // namespace isolated

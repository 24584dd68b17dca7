#include "graphic_05/readers/isolated_read.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "graphic_05/readers/scene_transfer.h"
#include "graphic_05/support/child_process.h"
#include "graphic_05/support/failure.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How often go_on is called while the child works: often enough for a window to answer.
constexpr milliseconds tick{25};
// What one turn of the wait takes in at most, so a large scene still lets go_on be called.
constexpr std::size_t most_per_turn = std::size_t{8} << 20;

// "signal 11 (Segmentation fault)", or the exit status.
std::string how_it_ended(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Takes in whatever output has come.
void take_output(child_process& child, scene_receiver& receiver) {
  static thread_local char buffer[1 << 16];
  for (std::size_t taken = 0; taken < most_per_turn;) {
    const std::size_t got = child.read_output(buffer, sizeof buffer);
    if (got == 0) return;
    receiver.take(buffer, got);
    taken += got;
  }
}

}  // namespace

std::string program_beside_this_one(const std::string& name) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(name) : self.parent_path() / name).string();
}

read_stopped::read_stopped(const std::string& path)
    : std::runtime_error("reading '" + path + "' was stopped") {}

scene_data read_in_child_process(const std::string& path, std::size_t memory_budget,
                                 const reader_process& process) {
  const std::string cannot = "cannot read '" + path + "': ";
  const auto start = steady_clock::now();
  std::optional<child_process> child;
  try {
    child.emplace(process.program, std::vector<std::string>{std::to_string(::getpid()),
                                                            std::to_string(memory_budget), path});
  } catch (const failure& e) {
    throw failure(cannot + e.what());
  }
  scene_receiver receiver(path, memory_budget);
  auto last_asked = start - tick;
  while (!child->ended()) {
    const auto now = steady_clock::now();
    if (process.go_on && now - last_asked >= tick) {
      last_asked = now;
      if (!process.go_on()) throw read_stopped(path);  // the child goes with its holder
    }
    const auto left = std::chrono::duration_cast<milliseconds>(start + process.time_limit - now);
    if (left <= milliseconds::zero())
      throw failure(cannot + "the reader took longer than " + time_limit_words(process.time_limit));
    child->wait(std::min(left, tick));
    take_output(*child, receiver);
  }
  const int status = child->status();
  // The child ends with status 0 only after it has sent everything.
  if (!receiver.whole() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw failure(cannot + "the reader stopped on it with " + how_it_ended(status));
  return receiver.finish();
}

#include "graphic_05/readers/reader_child.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <exception>
#include <new>
#include <string_view>

#include "graphic_05/readers/growth_limit.h"
#include "graphic_05/readers/scene_transfer.h"
#include "graphic_05/support/failure.h"

namespace {

template <class Number> bool read_number(const char* text, Number& value) {
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

// Killed when the viewer ends, however it ends; a viewer that ended before this was asked for
// has left this process to another parent, and nothing would take what it sends.
void end_with_the_viewer(pid_t viewer) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != viewer) ::_exit(3);
}

// Standard output moves to a descriptor of its own, for the outcome alone; what a library
// prints, or a sanitizer reports of its crash, goes to /dev/null with standard error.
int take_outcome_channel() {
  const int channel = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (channel < 0 || null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(4);
  ::close(null);
  return channel;
}

}  // namespace

// Ends with status 0 only once everything is sent, through _exit: no exit handlers, no leak
// report of a library's.
void serve_model_read(int argc, char** argv, const model_read& read) {
  pid_t viewer = 0;
  std::size_t memory_budget = 0;
  if (argc != 4 || !read_number(argv[1], viewer) || !read_number(argv[2], memory_budget))
    ::_exit(2);
  end_with_the_viewer(viewer);
  const int channel = take_outcome_channel();
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  limit_growth(memory_budget);
  const std::string path = argv[3];
  const std::string cannot = "cannot read '" + path + "': ";
  bool sent = false;
  try {
    sent = send_scene(channel, read(path, memory_budget));
  } catch (const failure& e) {
    sent = send_failure(channel, e.what());
  } catch (const std::bad_alloc&) {
    sent = send_failure(channel, cannot + "out of memory");
  } catch (const std::exception& e) {
    sent = send_failure(channel, cannot + e.what());
  } catch (...) {
    sent = send_failure(channel, cannot + "unknown failure");
  }
  ::_exit(sent ? 0 : 1);
}

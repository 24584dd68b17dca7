#include "graphic_05/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "graphic_05/support/failure.h"

extern char** environ;

namespace {

// A launcher that ignores SIGCHLD makes every child reaped by the kernel, and waitpid then
// fails as if it had exited with status 0. A handler of someone else's is left as it is.
void stop_ignoring_children() {
  struct sigaction now {};
  if (::sigaction(SIGCHLD, nullptr, &now) != 0) return;
  if (now.sa_handler != SIG_IGN && !(now.sa_flags & SA_NOCLDWAIT)) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGCHLD, &standard, nullptr);
}

// The child starts with no signal blocked and SIGPIPE at its default, whatever this process's
// threads have set.
struct spawn_setup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  spawn_setup(int output) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~spawn_setup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

}  // namespace

child_process::child_process(const std::string& program,
                             const std::vector<std::string>& arguments) {
  const auto cannot = [&](int error) {
    throw failure("cannot start '" + program + "': " + std::strerror(error));
  };
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) cannot(errno);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  stop_ignoring_children();
  int error = 0;
  {
    const spawn_setup setup(ends[1]);
    error = ::posix_spawn(&pid_, program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                          environ);
  }
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    cannot(error);
  }
  output_ = ends[0];
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
  ::fcntl(output_, F_SETPIPE_SZ, 1 << 20);  // fewer wake-ups for a large scene; best effort
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

child_process::~child_process() {
  if (!reaped_) kill();
  if (output_ >= 0) ::close(output_);
  if (pidfd_ >= 0) ::close(pidfd_);
}

void child_process::kill() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  reap(true);
}

void child_process::reap(bool block) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {}
  if (got == 0) return;  // still running
  reaped_ = true;
  status_ = got == pid_ ? status : 0;
}

void child_process::wait(std::chrono::milliseconds timeout) {
  pollfd watched[2];
  nfds_t count = 0;
  if (output_ >= 0) watched[count++] = {output_, POLLIN, 0};
  if (!reaped_ && pidfd_ >= 0) watched[count++] = {pidfd_, POLLIN, 0};
  ::poll(watched, count, static_cast<int>(timeout.count()));
  if (!reaped_) reap(false);
}

std::size_t child_process::read_output(char* into, std::size_t room) {
  while (output_ >= 0) {
    const ssize_t got = ::read(output_, into, room);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    ::close(output_);  // the end, or a pipe that cannot be read: the output has ended
    output_ = -1;
  }
  return 0;
}

#include "graphic_05/readers/isolated_read.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "graphic_05/support/failure.h"

namespace {

// What the child sends first: a scene follows, or a failure's message up to the end.
constexpr char scene_follows = 'S';
constexpr char failure_follows = 'F';

struct scene_sizes {
  std::uint64_t vertices = 0, offsets = 0, indices = 0, edges = 0;
};

bool write_all(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// False when the pipe ends first: the child stopped before it had sent everything.
bool read_all(int fd, void* data, std::size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

template <class T> bool write_vector(int fd, const std::vector<T>& v) {
  return write_all(fd, v.data(), v.size() * sizeof(T));
}

template <class T> bool read_vector(int fd, std::vector<T>& v, std::uint64_t size) {
  v.resize(size);
  return read_all(fd, v.data(), size * sizeof(T));
}

// A write that fails ends the child early; the parent sees a child that did not finish.
void send_scene(int fd, const scene_data& scene) {
  const scene_sizes sizes{scene.vertices.columns.size(), scene.faces.offset.size(),
                          scene.faces.index.size(), scene.number_of_edges};
  if (!write_all(fd, &scene_follows, 1) || !write_all(fd, &sizes, sizeof sizes) ||
      !write_vector(fd, scene.vertices.columns) || !write_vector(fd, scene.faces.offset) ||
      !write_vector(fd, scene.faces.index)) {
    ::_exit(1);
  }
}

void send_failure(int fd, const std::string& message) {
  if (!write_all(fd, &failure_follows, 1) || !write_all(fd, message.data(), message.size())) {
    ::_exit(1);
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;  // it reserves terabytes of address space for itself
#else
constexpr bool under_asan = false;
#endif

// The child may grow by the budget, so that a file that asks for more memory than the machine
// has fails the load with "out of memory" instead of waking the kernel's out-of-memory killer;
// and by room for the reader's own buffers beside the scene, which a small budget (a scene of
// a few bytes) would otherwise leave to whatever the heap happened to hold at the fork.
constexpr rlim_t reader_working_room = rlim_t{64} << 20;
void limit_growth(std::size_t memory_budget) {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  if (pages <= 0 || under_asan) return;
  const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGE_SIZE));
  const rlim_t room = memory_budget > RLIM_INFINITY - reader_working_room
                          ? RLIM_INFINITY
                          : memory_budget + reader_working_room;
  const rlim_t cap = now > RLIM_INFINITY - room ? RLIM_INFINITY : now + room;
  const rlimit growth{cap, cap};
  ::setrlimit(RLIMIT_AS, &growth);
}

// Whatever a library prints, or a sanitizer reports of its crash, stays out of the program's
// own output: the failure says what went wrong.
void silence_output() {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::close(null);
}

// The child: no output, no core file for a crash, and no exit handlers of the parent's.
[[noreturn]] void run_child(int fd, const std::string& path, std::size_t memory_budget,
                            const std::function<scene_data()>& read) {
  silence_output();
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  limit_growth(memory_budget);
  const std::string cannot = "cannot read '" + path + "': ";
  try {
    send_scene(fd, read());
  } catch (const failure& e) {
    send_failure(fd, e.what());
  } catch (const std::bad_alloc&) {
    send_failure(fd, cannot + "out of memory");
  } catch (const std::exception& e) {
    send_failure(fd, cannot + e.what());
  } catch (...) {
    send_failure(fd, cannot + "unknown failure");
  }
  ::_exit(0);
}

// The scene or failure the child sent; false when it sent less than a whole one.
bool receive(int fd, scene_data& scene, bool& failed, std::string& failure_message) {
  char kind = 0;
  if (!read_all(fd, &kind, 1)) return false;
  failed = kind == failure_follows;
  if (failed) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      failure_message.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  scene_sizes sizes;
  if (kind != scene_follows || !read_all(fd, &sizes, sizeof sizes)) return false;
  scene.number_of_edges = sizes.edges;
  return read_vector(fd, scene.vertices.columns, sizes.vertices) &&
         read_vector(fd, scene.faces.offset, sizes.offsets) &&
         read_vector(fd, scene.faces.index, sizes.indices);
}

// "signal 11 (Segmentation fault)", or the exit status.
std::string how_it_ended(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  }
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

int wait_for(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return status;
}

}  // namespace

scene_data read_in_child_process(const std::string& path, std::size_t memory_budget,
                                 const std::function<scene_data()>& read) {
  int fds[2];
  // Close-on-exec, so that no program another thread starts holds the pipe open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return read();
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return read();
  }
  if (child == 0) {
    ::close(fds[0]);
    run_child(fds[1], path, memory_budget, read);
  }
  ::close(fds[1]);
  scene_data scene;
  bool failed = false;
  std::string failure_message;
  bool whole = false;
  try {
    whole = receive(fds[0], scene, failed, failure_message);
  } catch (...) {  // no memory for the scene: the child goes before the failure does
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    wait_for(child);
    throw;
  }
  ::close(fds[0]);
  const int status = wait_for(child);
  // The child ends with status 0 only after it has sent everything.
  if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw failure("cannot read '" + path + "': the reader stopped on it with " +
                  how_it_ended(status));
  }
  if (failed) throw failure(failure_message);
  return scene;
}

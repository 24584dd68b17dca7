#include "graphic_05/support/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "graphic_05/support/failure.h"

namespace {

// How long a pipe's writer may stay silent before the read gives up.
constexpr std::chrono::milliseconds pipe_patience{1000};

std::string quoted(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void cannot(const char* doing, const std::string& path) {
  throw failure(std::string(doing) + " " + quoted(path) + ": " + std::strerror(errno));
}

// What can never be read as a model or camera file, from its status; null for a regular file
// or a pipe.
const char* refusal_of(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return " is a folder, not a file";
  // A device such as /dev/zero never ends: reading it would fill the memory.
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return " is a device, not a file";
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) return " is not a file";
  return nullptr;
}

}  // namespace

// Opens without waiting: a plain open of a FIFO that has no writer waits for ever. A device is
// refused before it is opened, since opening some has effects of their own.
input_file::input_file(const std::string& path, std::chrono::milliseconds pipe_time_limit)
    : path_(path), pipe_time_limit_(pipe_time_limit) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0)
    if (const char* why = refusal_of(status)) refuse(why);
  pipe_deadline_ = std::chrono::steady_clock::now() + pipe_time_limit;
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor_ < 0) cannot("cannot open file", path);
  const char* why = nullptr;
  if (::fstat(descriptor_, &status) == 0) {
    why = refusal_of(status);  // the path changed since stat
  } else {
    const int error = errno;
    ::close(descriptor_);
    errno = error;
    cannot("cannot read file", path);
  }
  if (why) {
    ::close(descriptor_);
    refuse(why);
  }
  regular_ = S_ISREG(status.st_mode);
  size_ = regular_ ? static_cast<std::uint64_t>(status.st_size) : 0;
}

input_file::~input_file() { close(); }

void input_file::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

void input_file::refuse(const char* why) const { throw failure(quoted(path_) + why); }

void input_file::refuse_more_than(std::size_t most_bytes) const {
  throw failure(quoted(path_) + " holds more than the " + std::to_string(most_bytes) +
                " bytes of memory a load may use");
}

std::size_t input_file::read_some(char* into, std::size_t room) {
  if (!regular_) return read_pipe(into, room);
  for (;;) {
    const ssize_t got = ::read(descriptor_, into, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) cannot("cannot read file", path_);
  }
}

// The time limit is checked before every read, so a writer that never stops ends the read as
// surely as one that stops sending.
std::size_t input_file::read_pipe(char* into, std::size_t room) {
  using std::chrono::milliseconds;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(pipe_deadline_ - std::chrono::steady_clock::now());
    if (left <= milliseconds::zero())
      refuse((" is a pipe still being read after " + time_limit_words(pipe_time_limit_)).c_str());
    const ssize_t got = ::read(descriptor_, into, room);
    if (got == 0 && !pipe_sent_) refuse(" is a pipe that nothing writes to");
    if (got >= 0) {
      pipe_sent_ = true;
      return static_cast<std::size_t>(got);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) cannot("cannot read file", path_);
    pollfd waiting{descriptor_, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min(left, pipe_patience).count()));
    if (ready == 0 && left > pipe_patience)
      refuse(" is a pipe whose writer sent nothing for a second");
    if (ready < 0 && errno != EINTR) cannot("cannot read file", path_);
  }
}

// One fuzz input sent through a FIFO, as a reader meets a named pipe: its path, whose name ends
// as the reader needs, and a thread that writes the bytes and then closes its end. The holder
// keeps a read end open, so the writer's end opens at once and a reader that stops early lets
// the writer go when the holder closes it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace fuzz_input {

class pipe_holding {
 public:
  pipe_holding(const std::string& name, const std::uint8_t* data, std::size_t size)
      : path_("/tmp/fuzz_pipe_" + std::to_string(::getpid()) + "_" + name) {
    static const bool writes_fail_quietly = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    ::unlink(path_.c_str());
    if (!writes_fail_quietly || ::mkfifo(path_.c_str(), 0600) != 0) std::abort();
    held_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int out = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (held_ < 0 || out < 0) std::abort();
    writer_ = std::thread([out, data, size] {
      for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(out, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(out);
    });
  }
  ~pipe_holding() {
    ::close(held_);
    writer_.join();
    ::unlink(path_.c_str());
  }
  pipe_holding(const pipe_holding&) = delete;
  pipe_holding& operator=(const pipe_holding&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int held_ = -1;
  std::thread writer_;
};

}  // namespace fuzz_input

// A FIFO with a writer, as a shell's `cat model.ply > fifo &` gives one: the writer's end is
// open before any reader comes, so a reader never meets a FIFO without a writer by chance. The
// writer sends the text and closes its end, or, `endless`, sends blanks until no one reads.
// The holder keeps a read end of its own open meanwhile, so the writer's end opens at once.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

class fifo_writer {
 public:
  enum class kind { text_then_close, endless };

  fifo_writer(const std::string& path, std::string text, kind how = kind::text_then_close)
      : text_(std::move(text)) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    held_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    made_ = made_ && held_ >= 0 && out >= 0;
    writer_ = std::thread([this, out, how] {
      sigset_t pipe_signal;  // a write that no one reads fails instead of ending the tests
      sigemptyset(&pipe_signal);
      sigaddset(&pipe_signal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
      if (how == kind::endless) {
        const std::string block(65536, ' ');
        while (::write(out, block.data(), block.size()) > 0) {}
      } else {
        for (std::size_t done = 0; done < text_.size();) {
          const ssize_t n = ::write(out, text_.data() + done, text_.size() - done);
          if (n <= 0) break;
          done += static_cast<std::size_t>(n);
        }
      }
      if (out >= 0) ::close(out);
    });
  }
  // Lets a writer that no one reads go, and waits for it.
  ~fifo_writer() {
    if (held_ >= 0) ::close(held_);
    writer_.join();
  }
  fifo_writer(const fifo_writer&) = delete;
  fifo_writer& operator=(const fifo_writer&) = delete;

  bool made() const { return made_; }

 private:
  std::string text_;
  bool made_ = false;
  int held_ = -1;
  std::thread writer_;
};

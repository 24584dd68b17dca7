// A program run in a child process started by exec, whose standard output this end reads. Its
// standard input and error are /dev/null and it inherits no other descriptor, so it holds no
// pipe or file of the viewer's open. A child still running when its holder goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class child_process {
 public:
  // Throws `failure` with "cannot start '<program>': <why>". SIGCHLD, when the program was
  // started with it ignored, is set back to its default first, so that the child's end can be
  // waited for and its exit status is its own.
  child_process(const std::string& program, const std::vector<std::string>& arguments);
  ~child_process();
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  // Waits at most `timeout` for output or the child's end, whichever comes first.
  void wait(std::chrono::milliseconds timeout);
  // What output has come, up to `room` bytes, without waiting; 0 when none has.
  std::size_t read_output(char* into, std::size_t room);
  // The output has ended and the child has ended: its status is known.
  bool ended() const { return output_ < 0 && reaped_; }
  int status() const { return status_; }  // as waitpid gives it, once ended
  void kill();                            // SIGKILL, and waits for the end

 private:
  void reap(bool block);

  pid_t pid_ = -1;
  int output_ = -1;  // the read end, non-blocking; -1 once the output has ended
  int pidfd_ = -1;   // readable once the child has ended; -1 where the system has none
  bool reaped_ = false;
  int status_ = 0;
};

// The one way every reader opens its input (scene text, OBJ, PLY, STL, the mesh library's
// files and the camera file), with one rule for what is not a regular file: a folder, a device
// or any other special file is refused before it is opened, and a pipe or FIFO opens without
// waiting and is read while its writer sends. So no load waits for ever: a pipe that nothing
// writes to is refused at its first read, one whose writer stays silent for a second ends
// there, and so does one still being read when the time limit has passed since it was opened.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphic_05/support/read_time.h"

class input_file {
 public:
  // Throws `failure` for what cannot be opened or is refused above.
  explicit input_file(const std::string& path,
                      std::chrono::milliseconds pipe_time_limit = default_read_time_limit);
  ~input_file();
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  const std::string& path() const { return path_; }
  int descriptor() const { return descriptor_; }
  bool regular() const { return regular_; }
  std::uint64_t size() const { return size_; }  // of a regular file when it was opened

  // Up to `room` bytes from the descriptor's position; 0 at the end. Throws `failure` when it
  // cannot read, and for a pipe as above.
  std::size_t read_some(char* into, std::size_t room);
  // "'<path>' holds more than the N bytes of memory a load may use", for a whole read that
  // would not fit.
  [[noreturn]] void refuse_more_than(std::size_t most_bytes) const;
  void close();  // early, once everything has been read

 private:
  std::size_t read_pipe(char* into, std::size_t room);
  [[noreturn]] void refuse(const char* why) const;

  std::string path_;
  int descriptor_ = -1;
  bool regular_ = false;
  std::uint64_t size_ = 0;
  bool pipe_sent_ = false;  // a pipe's writer has sent something
  std::chrono::milliseconds pipe_time_limit_;
  std::chrono::steady_clock::time_point pipe_deadline_;
};

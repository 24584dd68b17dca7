// How a reader in a child process hands its outcome to the viewer through a pipe: a scene
// (its counts, then its vertex columns, face offsets and face indices), or a failure's message.
// The viewer checks what comes before it uses it, as it would a file: a child whose memory a
// hostile file has corrupted may send anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphic_05/readers/scene_file.h"

// The child's side: false when the pipe took less than all of it.
bool send_scene(int fd, const scene_data& scene);
bool send_failure(int fd, const std::string& message);

// The viewer's side, fed the bytes as they come. A scene is refused, with a failure naming
// `path`, as soon as its counts do not hold together or exceed `memory_budget`, before any
// array is sized; its offsets and indices are checked once it is whole.
class scene_receiver {
 public:
  scene_receiver(const std::string& path, std::size_t memory_budget);

  void take(const char* bytes, std::size_t size);
  bool whole() const;  // a failure's message, or every byte of the scene announced
  // The scene; or throws the child's failure, or one for a scene whose faces do not hold
  // together. Call once, when whole.
  scene_data finish();

 private:
  struct counts {
    std::uint64_t vertices = 0, offsets = 0, indices = 0, edges = 0;
  };
  enum class part { kind, counts, vertices, offsets, indices, done, failure_message };

  std::size_t take_into(char* to, std::size_t wanted, const char*& bytes, std::size_t& size);
  void check_counts() const;
  void begin_next_part();
  [[noreturn]] void refuse(const std::string& why) const;

  std::string path_;
  std::uint64_t budget_;
  part part_ = part::kind;
  std::size_t got_ = 0;  // bytes of the current part received
  char kind_ = 0;
  counts counts_;
  scene_data scene_;
  std::string message_;
};

// Saving a file whole or not at all, the one way every file is written. The new contents go to
// a temporary file created exclusively, under an unpredictable name, beside the target; once
// every byte is written and on disk, one rename puts it in the target's place. The old file's
// permissions are kept. A target that is a symbolic link is written through (the file it names
// is replaced, the link stays); a folder, a device or a pipe is refused. On any failure the
// temporary is removed, the old file is untouched, and the report names the target.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Where the bytes of a save go, buffered. Writing never throws, so it can sit under a toolkit's
// stream: after the first failed write every later one does nothing and returns false, and
// save_file reports that first failure.
class save_stream {
 public:
  bool write(std::string_view bytes) noexcept;
  bool write(const char* bytes, std::size_t size) noexcept { return write({bytes, size}); }
  bool good() const { return error_ == 0; }

 private:
  friend class save_job;
  friend void save_file(const std::string&, const std::function<void(save_stream&)>&);
  explicit save_stream(int descriptor);
  bool drain() noexcept;  // writes the buffer out

  int descriptor_;
  int error_ = 0;  // errno of the first failure
  std::unique_ptr<char[]> buffer_;
  std::size_t held_ = 0;
};

// Writes `path` with what `fill` writes into the stream. Throws `failure` ("cannot write file
// '<path>': <reason>") when the target cannot be written; when `fill` throws, its exception
// goes on after the temporary is removed.
void save_file(const std::string& path, const std::function<void(save_stream&)>& fill);

// Replaces the file's contents whole with `text`, through save_file.
void save_text_file(const std::string& path, std::string_view text);

// Whether both paths exist and name one file (the same device and inode), links followed.
bool same_existing_file(const std::string& a, const std::string& b);

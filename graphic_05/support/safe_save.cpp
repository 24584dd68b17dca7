#include "graphic_05/support/safe_save.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "graphic_05/support/failure.h"

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 16;
constexpr int most_link_hops = 40;  // as the kernel allows, so a loop of links ends

[[noreturn]] void fail(const std::string& path, const std::string& why) {
  throw failure("cannot write file '" + path + "': " + why);
}

[[noreturn]] void fail_errno(const std::string& path, int error) {
  fail(path, std::strerror(error));
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string link_text(const std::string& path, const std::string& target) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), text.data(), text.size());
    if (got < 0) fail_errno(target, errno);
    if (static_cast<std::size_t>(got) < text.size()) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// The file a save replaces: `path` with its links followed. `old` is filled when it exists.
struct target {
  std::string file;
  bool exists = false;
  struct stat old {};
};

target resolve(const std::string& path) {
  if (path.empty()) fail(path, "no file name");
  target t;
  t.file = path;
  for (int hop = 0; hop < most_link_hops; ++hop) {
    if (::lstat(t.file.c_str(), &t.old) != 0) {
      if (errno != ENOENT) fail_errno(path, errno);
      return t;  // a new file (or one in a missing folder, which creating will report)
    }
    if (!S_ISLNK(t.old.st_mode)) {
      if (!S_ISREG(t.old.st_mode)) fail(path, kind_of(t.old.st_mode));
      // what an in-place write would meet; the rename alone would replace a read-only file
      if (::faccessat(AT_FDCWD, t.file.c_str(), W_OK, AT_EACCESS) != 0) fail_errno(path, errno);
      t.exists = true;
      return t;
    }
    const std::string link = link_text(t.file, path);
    t.file = link.starts_with('/') ? link : folder_of(t.file) + link;
  }
  fail_errno(path, ELOOP);
}

// A short name, so that a target's name of any allowed length leaves room for it.
std::string temporary_name(const std::string& folder) {
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[10];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
  std::string name = folder + ".save-";
  for (const unsigned char r : random) name += letters[r % (sizeof letters - 1)];
  return name;
}

// A write past the file-size limit (ulimit -f) would end the program with SIGXFSZ. Held off in
// this thread while a save writes, the write fails with EFBIG instead and is reported as a
// full disk is; the signal it raised is taken back before the mask is restored.
class file_size_signal_held {
 public:
  file_size_signal_held() {
    ::sigemptyset(&signal_);
    ::sigaddset(&signal_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &signal_, &before_);
  }
  ~file_size_signal_held() {
    if (::sigismember(&before_, SIGXFSZ)) return;  // held already, by whoever called
    const timespec now{0, 0};
    while (::sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {}
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  file_size_signal_held(const file_size_signal_held&) = delete;
  file_size_signal_held& operator=(const file_size_signal_held&) = delete;

 private:
  sigset_t signal_{}, before_{};
};

}  // namespace

save_stream::save_stream(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)) {}

bool save_stream::drain() noexcept {
  std::size_t done = 0;
  while (done < held_ && !error_) {
    const ssize_t wrote = ::write(descriptor_, buffer_.get() + done, held_ - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0)
      error_ = errno;
    else if (wrote == 0)
      error_ = EIO;
    else
      done += static_cast<std::size_t>(wrote);
  }
  held_ = 0;
  return !error_;
}

bool save_stream::write(std::string_view bytes) noexcept {
  while (!error_ && !bytes.empty()) {
    const std::size_t room = buffer_size - held_;
    const std::size_t part = std::min(room, bytes.size());
    std::memcpy(buffer_.get() + held_, bytes.data(), part);
    held_ += part;
    bytes.remove_prefix(part);
    if (held_ == buffer_size) drain();
  }
  return !error_;
}

// One save from the temporary's creation to the rename; the destructor removes the temporary
// unless the rename has taken it.
class save_job {
 public:
  explicit save_job(const std::string& path) : path_(path), target_(resolve(path)) {
    const std::string folder = folder_of(target_.file);
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
      temporary_ = temporary_name(folder);
      if (temporary_.empty()) fail_errno(path_, errno);
      // 0666 lets the umask decide a new file's permissions, as for any new file; an old
      // file's own bits (the umask may narrow them) keep a private file private meanwhile
      const mode_t mode = target_.exists ? target_.old.st_mode & 0777 : 0666;
      descriptor_ =
          ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (descriptor_ < 0 && (errno != EEXIST || attempt == 100)) fail_errno(path_, errno);
    }
  }
  ~save_job() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!renamed_) ::unlink(temporary_.c_str());
  }
  save_job(const save_job&) = delete;
  save_job& operator=(const save_job&) = delete;

  int descriptor() const { return descriptor_; }

  void finish(save_stream& stream) {
    if (target_.exists) keep_permissions();
    stream.drain();
    if (!stream.good()) fail_errno(path_, stream.error_);
    // on disk before the rename, so a crash leaves the old contents or the new, never neither
    // (EINVAL: a file system that has no disk to sync to)
    if (::fsync(descriptor_) != 0 && errno != EINVAL) fail_errno(path_, errno);
    const int closed = ::close(std::exchange(descriptor_, -1));
    if (closed != 0) fail_errno(path_, errno);
    if (::rename(temporary_.c_str(), target_.file.c_str()) != 0) fail_errno(path_, errno);
    renamed_ = true;
  }

 private:
  void keep_permissions() {
    const struct stat& old = target_.old;
    // Only a privileged process may give the file away; anyone else saves it as their own.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      (void)::fchown(descriptor_, old.st_uid, old.st_gid);
    // Some file systems have no permission bits to set; what they give stays then.
    if (::fchmod(descriptor_, old.st_mode & 07777) != 0 && errno != EPERM && errno != EOPNOTSUPP)
      fail_errno(path_, errno);
  }

  std::string path_;
  target target_;
  std::string temporary_;
  int descriptor_ = -1;
  bool renamed_ = false;
};

void save_file(const std::string& path, const std::function<void(save_stream&)>& fill) {
  const file_size_signal_held held;
  save_job job(path);
  save_stream stream(job.descriptor());
  fill(stream);
  job.finish(stream);
}

void save_text_file(const std::string& path, std::string_view text) {
  save_file(path, [text](save_stream& out) { out.write(text); });
}

bool same_existing_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

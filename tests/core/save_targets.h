// Hostile save targets, shared by the tests of every save path (Save Cameras, Save Picture,
// --render): each case prepares a folder, the save runs in a forked child (under a file-size
// limit for a full disk, as an unprivileged user where root would be let through), and the
// folder is compared with what it held before: a failed save changes nothing, a good one only
// the file it writes, with its permissions kept, and neither leaves a temporary behind.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphic_05/support/failure.h"
#include "world_fixture.h"

namespace save_targets {

namespace fs = std::filesystem;

// What a save did: an empty message for success, else the report a person would see.
struct result {
  bool saved = false;
  std::string message;
};

// One hostile target: `prepare` fills the folder and gives the path to save to; a good save
// writes `written` (relative to the folder), a refused one reports `reported`.
struct save_case {
  const char* name;
  std::function<std::string(const fs::path& folder, const std::string& extension)> prepare;
  const char* written = nullptr;   // success expected when set
  const char* reported = nullptr;  // a part of the report when refused
  bool unprivileged = false;       // run as nobody: root may write anything
  rlim_t file_size_limit = RLIM_INFINITY;
};

// A folder's entries, links not followed: kind, mode, inode and contents (or link text).
struct entry {
  mode_t mode = 0;
  ino_t inode = 0;
  std::string contents;
  bool operator==(const entry&) const = default;
};

inline void PrintTo(const entry& e, std::ostream* os) {
  *os << "mode " << std::oct << e.mode << std::dec << ", inode " << e.inode << ", "
      << testing::PrintToString(e.contents);
}

inline std::string contents_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::map<std::string, entry> snapshot(const fs::path& folder) {
  std::map<std::string, entry> entries;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    struct stat status {};
    if (::lstat(item.path().c_str(), &status) != 0) continue;
    entry e{status.st_mode, status.st_ino, {}};
    if (S_ISLNK(status.st_mode))
      e.contents = fs::read_symlink(item.path()).string();
    else if (S_ISREG(status.st_mode))
      e.contents = contents_of(item.path());
    entries[item.path().lexically_relative(folder).string()] = e;
  }
  return entries;
}

inline mode_t current_umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

inline std::string write_file(const fs::path& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, static_cast<fs::perms>(mode));
  return path.string();
}

inline std::string name(const std::string& stem, const std::string& extension) {
  return stem + "." + extension;
}

// A device to save to. A saver that replaced it would break the machine for everyone had it
// the real /dev/null, so root, who could, gets a node of its own in the folder (the same
// device); anyone else gets /dev/null, which they cannot replace.
inline std::string device_node(const fs::path& folder) {
  if (::geteuid() != 0) return "/dev/null";
  const fs::path node = folder / "null_device";
  if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) ADD_FAILURE() << "mknod";
  return node.string();
}

// The cases, for a file name ending in `extension`.
inline std::vector<save_case> cases() {
  using p = const fs::path&;
  using x = const std::string&;
  return {
      {"a new file", [](p f, x e) { return (f / name("new", e)).string(); }, "new.EXT"},
      {"an old file, replaced",
       [](p f, x e) { return write_file(f / name("old", e), "old contents", 0644); }, "old.EXT"},
      {"an old file of mode 0600 keeps it",
       [](p f, x e) { return write_file(f / name("private", e), "old contents", 0600); },
       "private.EXT"},
      {"a link to a file is written through and stays a link",
       [](p f, x e) {
         write_file(f / "real", "old contents", 0640);
         fs::create_symlink("real", f / name("link", e));
         return (f / name("link", e)).string();
       },
       "real"},
      {"a link to a missing file creates that file",
       [](p f, x e) {
         fs::create_symlink("made", f / name("dangling", e));
         return (f / name("dangling", e)).string();
       },
       "made"},
      {"a planted link at the old temporary's name is left alone",
       [](p f, x e) {
         write_file(f / "victim", "not to be touched", 0644);
         fs::create_symlink("victim", f / ("." + name("target", e) + ".saving"));
         return write_file(f / name("target", e), "old contents", 0644);
       },
       "target.EXT"},
      {"a name as long as a name may be",
       [](p f, x e) { return (f / name(std::string(254 - e.size(), 'n'), e)).string(); }, "LONG"},
      {"a name longer than a name may be",
       [](p f, x e) { return (f / name(std::string(256, 'n'), e)).string(); }, nullptr,
       "File name too long"},
      {"a link to a device",
       [](p f, x e) {
         fs::create_symlink(device_node(f), f / name("device", e));
         return (f / name("device", e)).string();
       },
       nullptr, "it is a device"},
      {"a folder",
       [](p f, x e) {
         fs::create_directory(f / name("folder", e));
         return (f / name("folder", e)).string();
       },
       nullptr, "it is a folder"},
      {"a pipe",
       [](p f, x e) {
         ::mkfifo((f / name("pipe", e)).c_str(), 0644);
         return (f / name("pipe", e)).string();
       },
       nullptr, "it is a pipe"},
      {"a loop of links",
       [](p f, x e) {
         fs::create_symlink(name("b", e), f / name("a", e));
         fs::create_symlink(name("a", e), f / name("b", e));
         return (f / name("a", e)).string();
       },
       nullptr, "Too many levels of symbolic links"},
      {"a missing folder", [](p f, x e) { return (f / "none" / name("x", e)).string(); }, nullptr,
       "No such file or directory"},
      {"an unprintable byte in the name is shown escaped",
       [](p f, x e) {
         fs::create_directory(f / name("bad\x01name", e));
         return (f / name("bad\x01name", e)).string();
       },
       nullptr, "bad\\x01name"},
      {"a read-only folder",
       [](p f, x e) {
         fs::create_directory(f / "locked");
         write_file(f / "locked" / name("old", e), "old contents", 0666);
         fs::permissions(f / "locked", static_cast<fs::perms>(0555));
         return (f / "locked" / name("old", e)).string();
       },
       nullptr, "Permission denied", true},
      {"a read-only file",
       [](p f, x e) {
         fs::create_directory(f / "open");
         fs::permissions(f / "open", static_cast<fs::perms>(0777));
         return write_file(f / "open" / name("old", e), "old contents", 0444);
       },
       nullptr, "Permission denied", true},
      {"a full disk", [](p f, x e) { return write_file(f / name("old", e), "old contents", 0644); },
       nullptr, "File too large", false, 64},
  };
}

// The path a case writes, with the placeholders of the table filled in.
inline std::string written_name(const save_case& c, const std::string& extension,
                                const std::string& target) {
  std::string written = c.written;
  if (written == "LONG") return fs::path(target).filename().string();
  if (const auto at = written.find("EXT"); at != std::string::npos)
    written.replace(at, 3, extension);
  return written;
}

// Runs `save` in a forked child with the case's limits; its result comes back through a pipe.
inline result run_in_child(const save_case& c, const std::function<result()>& save) {
  int ends[2];
  if (::pipe(ends) != 0) return {false, "pipe failed"};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::signal(SIGXFSZ, SIG_DFL);  // a write past the limit would end the process: the save
                                 // holds the signal off itself
    const rlimit size{c.file_size_limit, c.file_size_limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(3);
    if (c.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(4);
    const result r = save();
    const std::string text = (r.saved ? "1" : "0") + r.message;
    const bool sent = ::write(ends[1], text.data(), text.size()) == ssize_t(text.size());
    ::_exit(sent ? 0 : 2);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
    return {false, "the saving process died, status " + std::to_string(status)};
  return {text[0] == '1', text.substr(1)};
}

// Prepares each case, saves with `save(target)` in a child, and checks the folder afterwards;
// `good_contents` judges what a good save wrote.
inline void check_every_case(const std::string& extension,
                             const std::function<result(const std::string& target)>& save,
                             const std::function<bool(const std::string&)>& good_contents) {
  const mode_t new_mode = 0666 & ~current_umask();
  for (const save_case& c : cases()) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    const fs::path root = folder.path("");
    const std::string target = c.prepare(root, extension);
    const auto before = snapshot(root);
    const result r = run_in_child(c, [&] { return save(target); });
    auto after = snapshot(root);
    for (const auto& [path, e] : after)
      EXPECT_EQ(path.find(".save-"), std::string::npos) << "a temporary is left: " << path;
    if (c.written) {
      EXPECT_TRUE(r.saved) << r.message;
      const std::string written = written_name(c, extension, target);
      ASSERT_TRUE(after.count(written)) << written;
      EXPECT_TRUE(good_contents(after[written].contents));
      const mode_t expected = before.count(written) ? before.at(written).mode & 07777 : new_mode;
      EXPECT_EQ(after[written].mode & 07777, expected) << std::oct << after[written].mode;
      EXPECT_TRUE(S_ISREG(after[written].mode));
      after.erase(written);
      auto others = before;
      others.erase(written);
      EXPECT_EQ(after, others) << "another file changed";
    } else {
      EXPECT_FALSE(r.saved);
      EXPECT_NE(r.message.find(c.reported), std::string::npos) << r.message;
      // the report names the target as given, escaped, and never the temporary
      const std::string shown = printable(fs::path(target).filename().string());
      EXPECT_NE(r.message.find(shown), std::string::npos) << r.message;
      EXPECT_EQ(r.message.find(".save-"), std::string::npos) << r.message;
      EXPECT_EQ(r.message.find('\x01'), std::string::npos) << r.message;
      EXPECT_EQ(after, before) << "the folder changed";
    }
    for (const auto& item : fs::recursive_directory_iterator(root))  // for the clean-up
      if (item.symlink_status().type() == fs::file_type::directory)
        fs::permissions(item.path(), static_cast<fs::perms>(0755));
  }
}

}  // namespace save_targets

// Every hostile save target (tests/core/save_targets.h) through the window's File > Save
// Cameras... and File > Save Picture... in each format, and through the viewer's --render run
// from a shell without a display; --render never writes over its own inputs; and arguments are
// answered without a display.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "graphic_05/readers/camera_file.h"
#include "graphic_05/support/console.h"
#include "graphic_05/world/cl_world.h"
#include "tests/core/save_targets.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"

extern char** environ;

namespace {

using save_targets::result;

// One parallel and one perspective camera, so both kinds go through each save.
// NeverWritesOverItsInputs also compares the camera file with this text byte for byte.
const char* cameras =
    "c\ni Front view\nt parallel\nw -2 2 -2 2 -2 2\ns 0.05 0.05 0.45 0.6\n"
    "c\ni Near\nt perspective\np 0 0 4\nw -2 2 -2 2 -1 3\ns 0.5 0.1 0.95 0.9\n";
const char* scene = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Whether the bytes are a whole picture of the format.
bool whole_picture(const std::string& extension, const std::string& bytes) {
  // A PNG has to show its signature at the start and its closing IEND chunk, name and checksum, as
  // the last eight bytes. A file cut short anywhere, or with bytes added after the end, therefore
  // fails.
  if (extension == "png")
    return bytes.starts_with("\x89PNG\r\n\x1a\n") &&
           bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
  if (extension == "svg") return bytes.starts_with("<?xml") && bytes.ends_with("</svg>\n");
  // Any extension other than png and svg is checked as PDF. The end marker is searched for rather
  // than matched at the very end, because a line end may follow it.
  return bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos;
}

// The assembled window on the scene, whose save dialog answers with `choice`.
struct save_paths_window : ::testing::Test {
  temp_folder inputs;
  // Read again on each call of the save dialog, so run can change the target between commands
  // while the same window stays up.
  std::string choice;
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [](QWidget*, const QStringList&) { return QString(); },
                      [this](QWidget*, const QString&, const QString&, const QStringList&) {
                        return QString::fromStdString(choice);
                      }};
  main_window window{dialogs};
  cl_world world;
  // Declared last so that it is destroyed first: its destructor removes cameras and the canvas
  // from the world and deletes widgets on the window, so both must still exist then.
  std::unique_ptr<cl_widgets> contents;

  void SetUp() override {
    // The path has to be set before cl_widgets is built, because its constructor calls add_canvas,
    // and that is the step at which the cameras come from the file.
    world.camera_file_path = inputs.write("cameras.txt", cameras);
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    contents->ob_loadfile_frame->load_named_file(
        QString::fromStdString(inputs.write("scene.txt", scene)));
  }

  // Looks in the File menu only and compares without the mnemonic marks, so "&Open..." is found as
  // "Open...". It gives null when no text matches, which the tests assert against before they use
  // the action.
  QAction* action(const QString& text) {
    for (QAction* a : contents->file_menu->actions())
      if (a->text().remove('&') == text) return a;
    return nullptr;
  }

  // Runs a menu command that saves to `target`; a failure is what it reported.
  result run(QAction* command, const std::string& target) {
    choice = target;
    std::string reported;
    set_console_listener([&](console_stream stream, const std::string& line) {
      // Only lines on the error stream count as a failure; ordinary output is ignored. Several
      // error lines are joined without a separator.
      if (stream == console_stream::err) reported += line;
    });
    // The result is taken as soon as trigger returns, so the command must have finished and
    // reported by then.
    command->trigger();
    return {reported.empty(), reported};
  }
};

using SavePaths = save_paths_window;

TEST_F(SavePaths, SaveCamerasOnEveryHostileTarget) {
  QAction* save = action("Save Cameras...");
  ASSERT_NE(save, nullptr);
  // The expected text is formatted from the cameras in the world, not copied from the input text,
  // so a difference in layout between the two does not matter.
  std::vector<camera_values> values;
  for (const auto& camera : world.cameras) values.push_back(camera->values());
  const std::string expected = format_cameras(values);
  save_targets::check_every_case(
      "txt", [&](const std::string& target) { return run(save, target); },
      [&](const std::string& contents) { return contents == expected; });
}

TEST_F(SavePaths, SavePictureOnEveryHostileTarget) {
  QAction* save = action("Save Picture...");
  ASSERT_NE(save, nullptr);
  // The extension goes both to check_every_case and to whole_picture, so the format asked for is
  // the format the bytes are checked against.
  for (const std::string extension : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(extension);
    save_targets::check_every_case(
        extension, [&](const std::string& target) { return run(save, target); },
        [&](const std::string& bytes) { return whole_picture(extension, bytes); });
  }
}

// The status also stays -1 when a pipe, the spawn or the wait fails. A crash by signal thus cannot
// be taken for exit status 0 or 1.
struct run_result {
  int status = -1;  // the exit status, or -1 when the process did not exit
  std::string out, err;
};

// Reads until end of file or an error, then closes the descriptor, so the caller must not use it
// again. End of file comes only once every copy of the pipe's write end is closed, which is why
// run_viewer closes its own copies before it calls this.
std::string read_all(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(descriptor);
  return text;
}

// The viewer run as from a shell without a display: DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM unset.
run_result run_viewer(const std::vector<std::string>& arguments) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string variable = *e;
    // The prefixes include the equals sign so that only the exact names are dropped: DISPLAY=:0
    // goes, while a variable such as DISPLAYS=2 stays.
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
        !variable.starts_with("QT_QPA_PLATFORM="))
      environment.push_back(variable);
  }
  // Both arrays only point into the strings of arguments and environment, which must stay
  // unchanged until posix_spawn has returned. The first entry is the program's own name, by
  // convention.
  std::vector<char*> argv{const_cast<char*>(VIEWER_BINARY)}, envp;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  // posix_spawn finds the end of each array by its null pointer.
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order they were added: the write ends become its
  // standard output and standard error, then it closes the read ends it has no use for.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t child = 0;
  // posix_spawn returns an error number directly, and anything but 0 means that there is no child
  // to wait for.
  const int spawned =
      posix_spawn(&child, VIEWER_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  run_result r;
  r.out = read_all(out[0]);  // the usage text is short: stderr's pipe never fills meanwhile
  r.err = read_all(err[0]);
  int status = 0;
  // Checked only after both pipes are read, so the read ends are closed even if the spawn failed.
  // Waiting before reading could hang, with the child blocked on a full pipe.
  if (spawned != 0 || ::waitpid(child, &status, 0) != child) return r;
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

TEST(RenderSaving, OnEveryHostileTargetInEveryFormat) {
  temp_folder inputs;
  const std::string cameras_path = inputs.write("cameras.txt", cameras);
  const std::string scene_path = inputs.write("scene.txt", scene);
  for (const std::string extension : {"png", "svg", "pdf"}) {
    SCOPED_TRACE(extension);
    save_targets::check_every_case(
        extension,
        [&](const std::string& target) -> result {
          const run_result r =
              run_viewer({"--render", target, "--cameras", cameras_path, scene_path});
          if (r.status == 0) return {true, r.err};
          // a failure is reported with status 1, never a crash
          if (r.status != 1) return {false, "status " + std::to_string(r.status) + ": " + r.err};
          return {false, r.err};
        },
        [&](const std::string& bytes) { return whole_picture(extension, bytes); });
  }
}

// A picture named like its scene or camera file, by the same name, a link or a second hard
// link, is refused before anything is read, and the input stays as it was.
TEST(RenderSaving, NeverWritesOverItsInputs) {
  temp_folder folder;
  // Both inputs carry the extension of a picture format, so as targets they cannot be refused
  // merely for an unknown format.
  const std::string cameras_path = folder.write("cameras.svg", cameras);
  const std::string scene_path = folder.write("scene.svg", scene);
  // The link's target is relative to the link's own folder, so it leads to the scene beside it.
  std::filesystem::create_symlink("scene.svg", folder.path("link.png"));
  // A hard link has a path of its own that resolves to nothing else, so comparing paths would miss
  // it; the two names have to be recognised as one file.
  std::filesystem::create_hard_link(cameras_path, folder.path("hard.pdf"));
  const struct {
    const char* name;
    std::string out;
    const char* reported;
  } cases[] = {
      {"the scene itself", scene_path, "it is the scene file"},
      {"a link to the scene", folder.path("link.png"), "it is the scene file"},
      {"the camera file by another name", folder.path("hard.pdf"), "it is the camera file"},
      {"the camera file", cameras_path, "it is the camera file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run_viewer({"--render", c.out, "--cameras", cameras_path, scene_path});
    EXPECT_EQ(r.status, 1);
    // Status 1 alone would also fit an unrelated failure, so the reason is checked too.
    EXPECT_NE(r.err.find(c.reported), std::string::npos) << r.err;
    EXPECT_EQ(save_targets::contents_of(scene_path), scene);
    EXPECT_EQ(save_targets::contents_of(cameras_path), cameras);
    // A save that replaced the link with a plain file would leave the scene intact and pass the
    // checks above, but fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path("link.png")));
  }
}

// A control byte in a scene's field reaches standard error escaped, never as itself.
TEST(RenderSaving, ReportsShowUnprintableBytesEscaped) {
  temp_folder folder;
  const std::string cameras_path = folder.write("cameras.txt", cameras);
  // The third coordinate is not a number, so the line is reported with its field. Sent raw to a
  // terminal, ESC [2J would clear the screen.
  const std::string scene_path = folder.write("scene.txt", "v 0 0 a\x01\x1b[2Jb\n");
  const run_result r =
      run_viewer({"--render", folder.path("out.png"), "--cameras", cameras_path, scene_path});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("scene.txt:1: "), std::string::npos) << r.err;
  // The doubled backslashes stand for the visible characters: each control byte has to arrive as
  // four of them, a backslash, an x and two hex digits.
  EXPECT_NE(r.err.find("a\\x01\\x1b[2Jb"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x01'), std::string::npos);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.path("out.png")));
}

TEST(CommandLineWithoutDisplay, EveryArgumentIsAnsweredWithoutADisplay) {
  temp_folder folder;
  const std::string cameras_path = folder.write("cameras.txt", cameras);
  const std::string scene_path = folder.write("scene.txt", scene);
  const std::string out = folder.path("out.png");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* said;  // on standard error for status 2, else on standard output
  } cases[] = {
      {"an unknown word with one dash", {"-bogus", scene_path}, 2, "Unknown option"},
      {"an unknown option", {"--bogus", scene_path}, 2, "Unknown option 'bogus'"},
      {"a window option with --render",
       {"--render", out, "-style", "fusion", scene_path},
       2,
       "-style is an option of the window"},
      {"a platform with --render",
       {"--render", out, "--platform", "xcb", scene_path},
       2,
       "--platform is an option of the window"},
      {"a window option without its value", {scene_path, "-style"}, 2, "-style needs a value"},
      {"a size without --render", {"--size", "10x10", scene_path}, 2, "--size goes with"},
      {"an unprintable byte", {"--bo\x01gus"}, 2, "Unknown option 'bo\\x01gus'"},
      {"help beside a platform", {"--help", "-platform", "xcb"}, 0, "--render <out>"},
      {"help with the toolkit's options", {"--help-all"}, 0, "--platform"},
      {"version", {"--version"}, 0, "viewer_05 "},
      {"a picture", {"--render", out, "--cameras", cameras_path, scene_path}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run_viewer(c.arguments);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string& said = c.status == 2 ? r.err : r.out;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // Matters for the option with a control byte in its name, which the message has to repeat in
    // escaped form.
    EXPECT_EQ(r.err.find('\x01'), std::string::npos);
    if (c.status == 2) {
      EXPECT_NE(r.err.find("Usage: "), std::string::npos) << r.err;
    }
  }
  // The table checks only the status and the words; that the last case really drew its picture is
  // seen from the file.
  EXPECT_TRUE(whole_picture("png", save_targets::contents_of(out)));
}

}  // namespace

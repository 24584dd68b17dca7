// The command line: an optional scene to load, --cameras FILE, --render OUT or --render-stages
// OUT with --size WxH, --frame, --hidden-lines, --feature-lines, --feature-angle DEGREES,
// --threads N, --help and --version, read with QCommandLineParser; and the toolkit's own window
// options
// (-platform, -style, ...), taken for the window only. Every argument is read before any
// application object exists, so a mistake is answered without a display; the usage text needs
// the application object.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

struct command_line {
  enum class action { window, render, render_stages, help, help_all, version, error };
  action what = action::window;
  QString scene;                        // empty: start without loading
  QString cameras;                      // empty: the working directory's cameras_05.txt
  QString render_output;                // with action::render
  QString stages_output;                // with action::render_stages: OUT of OUT-<camera>-<stage>
  QSize size{640, 640};                 // the canvas's nominal size for --render, --render-stages
  bool frame = false;                   // Frame Scene once the scene is loaded
  bool hidden_lines = false;            // View > Hide Hidden Lines from the start
  bool feature_lines = false;           // View > Feature Lines from the start
  std::optional<double> feature_angle;  // the angle View > Feature Angle... sets, 0 to 180
  std::size_t threads = 0;              // the threads a command shares its work among; 0: the machine's
  QString error;                        // with action::error: what was wrong, for a person
  // The toolkit's own options given ("-style fusion", "--reverse"): the application object
  // takes them out of the arguments itself.
  QStringList toolkit_options;

  // Only the window needs a display: help, version, pictures and mistakes do not.
  bool needs_no_display() const;
};

// `arguments` starts with the program's name, as QCoreApplication::arguments() does.
command_line read_command_line(const QStringList& arguments);

// The usage text that --help prints, naming every option.
QString usage_text();

// The program's arguments as text, before any application object exists; a file name in them
// is file-name text (file_names.h), which gives back its very bytes.
QStringList arguments_of(int argc, char* argv[]);

// --help and --version print on standard output (status 0); an argument error prints what was
// wrong and the usage on standard error (status 2). Nothing for the other actions.
std::optional<int> answer_without_running(const command_line& options);

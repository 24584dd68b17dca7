// The command line: an optional scene to load, --cameras FILE, --render OUT with --size WxH,
// --frame, --help and --version, read with QCommandLineParser. Reading needs no application object;
// the usage text does.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

struct command_line {
  enum class action { window, render, help, help_all, version, error };
  action what = action::window;
  QString scene;          // empty: start without loading
  QString cameras;        // empty: the working directory's cameras_05.txt
  QString render_output;  // with action::render
  QSize size{640, 640};   // the canvas's nominal size for --render
  bool frame = false;     // Frame Scene once the scene is loaded
  QString error;          // with action::error: what was wrong, for a person
  // A word such as "-platform" or "-style": the toolkit's own options, which the application
  // object takes out of the arguments before they are read for good.
  bool has_toolkit_style_word = false;

  // Help, version, pictures and errors in our own options need no display.
  bool needs_no_display() const;
};

// `arguments` starts with the program's name, as QCoreApplication::arguments() does.
command_line read_command_line(const QStringList& arguments);

// The usage text that --help prints, naming every option.
QString usage_text();

// The program's arguments as text, before any application object exists.
QStringList arguments_of(int argc, char* argv[]);

// --help and --version print on standard output (status 0); an argument error prints what was
// wrong and the usage on standard error (status 2). Nothing for the other actions.
std::optional<int> answer_without_running(const command_line& options);

/*
 * Turns the raw arguments into one command_line value and answers those that need no run.
 * arguments_of makes text of argv; read_command_line first sets the toolkit's options aside, then
 * parses the rest and checks it option by option, and its `what` tells the caller which action to
 * take. A mistake travels the same way, as a value built by refused, so reading neither prints nor
 * exits. answer_without_running then prints help, version or the error and gives the exit status,
 * or gives nothing when the program should go on.
 */
#include "widgets_05/app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

#include "graphic_05/support/failure.h"
#include "graphic_05/world/drawing_modes.h"
#include "widgets_05/kit/file_names.h"
#include "graphic_05/support/worker_pool.h"

namespace {

constexpr int largest_side = 16384;  // beyond this a picture no longer fits a painter's image

// One description of the options serves both the reading and the help texts, so they cannot drift
// apart. The members are also the keys for isSet and value. A new member has no effect until
// describe adds it to the parser.
struct option_set {
  QCommandLineOption cameras{"cameras", "Read the cameras from <file> instead of cameras_05.txt.",
                             "file"};
  QCommandLineOption render{"render",
                            "Write the picture of the scene to <out> and exit, without a "
                            "window; .png, .svg or .pdf by the name's extension.",
                            "out"};
  QCommandLineOption render_stages{
      "render-stages",
      "Write every stage of every camera's viewing pipeline, as the Pipeline window shows it, to "
      "<out>-<camera>-<stage> (both counted from 1) and exit, without a window; .png, .svg or "
      ".pdf by <out>'s extension. The scene is optional.",
      "out"};
  QCommandLineOption size{"size",
                          "The canvas size for --render and --render-stages (default "
                          "640x640).",
                          "WxH"};
  QCommandLineOption frame{"frame",
                           "Once the scene is loaded, move and scale every camera to show all "
                           "of it, as View > Frame Scene does; without a scene, nothing."};
  QCommandLineOption hidden_lines{
      "hidden-lines",
      "Draw only the parts of edges that no face covers, as View > "
      "Hide Hidden Lines does (in the picture with --render, in the last stage with "
      "--render-stages)."};
  QCommandLineOption feature_lines{
      "feature-lines",
      "Draw only each camera's outline, the sharp edges and the borders of open surfaces, as "
      "View > Feature Lines does (in the picture with --render, in the last stage with "
      "--render-stages)."};
  QCommandLineOption feature_angle{
      "feature-angle",
      "An edge is sharp when its faces' normals differ by at least <degrees>, from 0 to 180 "
      "(default 30), as View > Feature Angle... sets it.",
      "degrees"};
  QCommandLineOption threads{"threads",
                             "Share the work of each command among <n> threads, from 1 to 64 "
                             "(default: one per processor the viewer may use, at most 16).",
                             "n"};
};

// Every parser here must pass through this before it parses or prints help. The help text lists
// the options in the order they are added.
void describe(QCommandLineParser& parser, const option_set& o) {
  parser.setApplicationDescription(
      "Shows a 3-D wireframe scene through the cameras of the camera file.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(o.cameras);
  parser.addOption(o.render);
  parser.addOption(o.render_stages);
  parser.addOption(o.size);
  parser.addOption(o.frame);
  parser.addOption(o.hidden_lines);
  parser.addOption(o.feature_lines);
  parser.addOption(o.feature_angle);
  parser.addOption(o.threads);
  parser.addPositionalArgument("scene", "A scene file to load at start (needed with --render).",
                               "[scene]");
}

// The pattern keeps signs, spaces and long numbers out before the conversion, so toUInt cannot
// overflow. "08" gives 8, while "0" fits the pattern and fails the range test. `threads` may be
// overwritten even when the answer is false, so the caller must then drop it.
bool read_threads(const QString& text, std::size_t& threads) {
  static const QRegularExpression form("^[0-9]{1,2}$");
  if (!form.match(text).hasMatch()) return false;
  threads = text.toUInt();
  return threads >= 1 && threads <= worker_pool::most_threads;
}

// Nine digits at most keep each side within an int (999999999), so the range test sees the real
// number. "640x480" gives width 640 and height 480; "0x480" fits the pattern but is refused, and
// so is "16385x1", as each side is tested by itself. `size` is overwritten even on a refusal.
bool read_size(const QString& text, QSize& size) {
  static const QRegularExpression form("^([0-9]{1,9})x([0-9]{1,9})$");
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  size = {match.captured(1).toInt(), match.captured(2).toInt()};
  return size.width() >= 1 && size.height() >= 1 && size.width() <= largest_side &&
         size.height() <= largest_side;
}

// Starts from a fresh value, so nothing read before the mistake, toolkit options included, reaches
// the caller.
command_line refused(const QString& error) {
  command_line line;
  line.what = command_line::action::error;
  line.error = error;
  return line;
}

// The options the toolkit's application object takes out of the arguments wherever they stand,
// with one dash or two, as it reads them: the words that take the next argument as their value,
// the words alone, and the words that also take "=value".
const QStringList toolkit_words_with_value = {"platform",
                                              "platformpluginpath",
                                              "platformtheme",
                                              "plugin",
                                              "qwindowgeometry",
                                              "qwindowtitle",
                                              "qwindowicon",
                                              "geometry",
                                              "title",
                                              "icon",
                                              "session",
                                              "style",
                                              "stylesheet",
                                              "display",
                                              "name",
                                              "visual",
                                              "qmljsdebugger"};
const QStringList toolkit_words_alone = {"reverse", "widgetcount", "nograb", "dograb",
                                         "testability"};
// These words are also in the list with values, because both spellings exist: "-style fusion" is
// two arguments, "-style=fusion" is one.
const QStringList toolkit_words_with_equals = {"style", "stylesheet", "qmljsdebugger"};

// The arguments without the toolkit's options, which go to `taken`; an error text when one of
// them lacks its value.
QString take_toolkit_options(QStringList& arguments, QStringList& taken) {
  // Collects what is left in its old order, the program's name first, as the parser expects.
  QStringList rest;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    QString word = argument;
    // Only the copy loses a dash, so "--style" and "-style" compare alike while `argument` keeps
    // the spelling for `taken` and for the error text.
    if (word.startsWith("--")) word.remove(0, 1);
    // The program's name at index 0 is never an option, whatever it looks like. A lone "-" is none
    // either, nor is "--", which has been cut to "-" by now; both stay for the parser.
    const bool option = i > 0 && word.startsWith('-') && word.size() > 1;
    const QString name = word.mid(1);
    if (option && toolkit_words_with_value.contains(name)) {
      // Leaves before `arguments` is replaced, so a failure does not change the caller's list.
      if (i + 1 == arguments.size()) return argument + " needs a value.";
      // The next argument is the value whatever it looks like: in "-title --render" the second
      // word is the title. Stepping `i` here keeps the loop from reading it again.
      taken << argument << arguments[++i];
    } else if (option && (toolkit_words_alone.contains(name) ||
                          (name.contains('=') &&
                           toolkit_words_with_equals.contains(name.section('=', 0, 0))))) {
      // With "=value" the option is a single argument, so nothing more is skipped.
      taken << argument;
    } else {
      rest << argument;
    }
  }
  arguments = rest;
  // An empty text means success.
  return {};
}

}  // namespace

bool command_line::needs_no_display() const { return what != action::window; }

command_line read_command_line(const QStringList& given) {
  QStringList arguments = given;
  QStringList toolkit_options;
  // This has to come before the parser, which knows none of the toolkit's words and would refuse
  // them as unknown options.
  if (const QString error = take_toolkit_options(arguments, toolkit_options); !error.isEmpty())
    return refused(error);
  QCommandLineParser parser;
  const option_set o;
  describe(parser, o);
  // parse only reports a mistake, whereas process would print it and end the program at once.
  if (!parser.parse(arguments)) return refused(parser.errorText());
  command_line line;
  line.toolkit_options = toolkit_options;
  if (parser.isSet("help"))
    line.what = command_line::action::help;
  else if (parser.isSet("help-all"))
    line.what = command_line::action::help_all;
  else if (parser.isSet("version"))
    line.what = command_line::action::version;
  // Help and version win over the checks below: "--help --size 0x0" still shows the help. An
  // unknown option has already been refused.
  if (line.what != command_line::action::window) return line;

  const QStringList scenes = parser.positionalArguments();
  if (scenes.size() > 1) {
    return refused("Give one scene file, not " + QString::number(scenes.size()) + ".");
  }
  if (!scenes.isEmpty()) line.scene = scenes.front();
  line.cameras = parser.value(o.cameras);
  // value is empty both for a missing option and for "--cameras=", so isSet tells the mistake from
  // the default.
  if (parser.isSet(o.cameras) && line.cameras.isEmpty()) {
    return refused("--cameras needs a file name.");
  }
  // The two blocks at the end each set `what`; with both options given, the later one would
  // silently win.
  if (parser.isSet(o.render) && parser.isSet(o.render_stages))
    return refused("Give --render or --render-stages, not both.");
  if (parser.isSet(o.size)) {
    if (!parser.isSet(o.render) && !parser.isSet(o.render_stages))
      return refused("--size goes with --render or --render-stages.");
    // Writes straight into the result, which is harmless on failure because refused returns
    // another one.
    if (!read_size(parser.value(o.size), line.size)) {
      return refused("--size '" + parser.value(o.size) +
                     "' is not WxH with whole numbers from 1 to " + QString::number(largest_side) +
                     ".");
    }
  }
  // A launcher passes --frame with the file it opens, and with none from the applications menu.
  line.frame = parser.isSet(o.frame);
  line.hidden_lines = parser.isSet(o.hidden_lines);
  line.feature_lines = parser.isSet(o.feature_lines);
  if (parser.isSet(o.feature_angle)) {
    const QString text = parser.value(o.feature_angle);
    line.feature_angle = feature_angle_of(text.toStdString());
    // Tests whether there is an angle, not its value, so an angle of 0 counts as given.
    if (!line.feature_angle)
      return refused("--feature-angle '" + text + "' is not a number of degrees from 0 to 180.");
  }
  // Without --threads the right side is not evaluated and `threads` keeps its 0, which leaves the
  // number to the machine.
  if (parser.isSet(o.threads) && !read_threads(parser.value(o.threads), line.threads)) {
    return refused("--threads '" + parser.value(o.threads) + "' is not a whole number from 1 to " +
                   QString::number(worker_pool::most_threads) + ".");
  }
  if (parser.isSet(o.render)) {
    line.what = command_line::action::render;
    line.render_output = parser.value(o.render);
    if (line.render_output.isEmpty()) return refused("--render needs a file name.");
    if (line.scene.isEmpty()) return refused("--render needs a scene file.");
    // the picture is made without a window, so a window option is a mistake
    if (!toolkit_options.isEmpty())
      return refused(toolkit_options.front() + " is an option of the window; --render shows none.");
  }
  // Unlike --render, this accepts an empty scene, since the stages can be drawn without one.
  if (parser.isSet(o.render_stages)) {
    line.what = command_line::action::render_stages;
    line.stages_output = parser.value(o.render_stages);
    if (line.stages_output.isEmpty()) return refused("--render-stages needs a file name.");
    if (!toolkit_options.isEmpty())
      return refused(toolkit_options.front() +
                     " is an option of the window; --render-stages shows none.");
  }
  // With neither picture option `what` is still window, and toolkit_options may hold words for it.
  return line;
}

QString usage_text() {
  QCommandLineParser parser;
  const option_set o;
  describe(parser, o);
  return parser.helpText();
}

// Keeps argv[0], because take_toolkit_options and the parser both treat the first entry as the
// program's name.
QStringList arguments_of(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << file_name_text(argv[i]);  // names stay bytes
  return arguments;
}

// A value is the exit status to end with; nullopt tells the caller to go on with the window or the
// pictures.
std::optional<int> answer_without_running(const command_line& options) {
  switch (options.what) {
    case command_line::action::help:
      std::fputs(qPrintable(usage_text()), stdout);
      return 0;
    case command_line::action::help_all: {  // the toolkit's options too: only Qt knows them
      QCommandLineParser parser;
      const option_set o;
      describe(parser, o);
      // prints the help and exits with 0; the application object was given no arguments
      parser.process(QStringList{QCoreApplication::arguments().value(0), "--help-all"});
      // process has ended the program by now; the return keeps this case from falling into the
      // next one.
      return 0;
    }
    case command_line::action::version:
      std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                  qPrintable(QCoreApplication::applicationVersion()));
      return 0;
    case command_line::action::error:
      // a control character typed in an argument must not reach the terminal
      std::fprintf(stderr, "%s\n\n%s", printable(options.error.toStdString()).c_str(),
                   qPrintable(usage_text()));
      return 2;
    default:
      return std::nullopt;
  }
}

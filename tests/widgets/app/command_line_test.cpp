/*
 * Checks how a list of arguments becomes one command_line value, and that the usage text and the
 * README name the options. The parsing tests run tables of rows: each row's arguments go to
 * read_command_line behind a stand-alone program name, and the returned fields are compared with
 * the row's expectations. The action in `what` decides which other fields are worth comparing, and
 * a mistake comes back as action::error with its explanation in `error`. The tests share no state,
 * so they can run in any order, but the README check depends on the working directory.
 */
#include "widgets_05/app/command_line.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <string>

namespace {

using action = command_line::action;

// A row lists the whole expected result, so a field its arguments leave alone is checked to keep
// its default: empty names and a size of 640 by 640. Help drops the scene given beside it, yet an
// unknown option beside -h still makes the line an error.
TEST(CommandLine, ArgumentsChooseWhatTheProgramDoes) {
  const struct {
    const char* name;
    // The program's name must stay out of these lists, because the loop puts it in front.
    QStringList arguments;  // after the program's name
    action what;
    QString scene, cameras, render_output;
    // Compared for window and help rows too, so the default has to be set whatever the action is.
    QSize size;
  } cases[] = {
      {"nothing", {}, action::window, "", "", "", {640, 640}},
      {"a scene", {"vase.obj"}, action::window, "vase.obj", "", "", {640, 640}},
      {"cameras",
       {"--cameras", "c.txt", "s.txt"},
       action::window,
       "s.txt",
       "c.txt",
       "",
       {640, 640}},
      {"cameras with =",
       {"--cameras=my cams.txt"},
       action::window,
       "",
       "my cams.txt",
       "",
       {640, 640}},
      {"a scene named like an option after --",
       {"--", "--render"},
       action::window,
       "--render",
       "",
       "",
       {640, 640}},
      {"render at the default size",
       {"--render", "out.png", "s.txt"},
       action::render,
       "s.txt",
       "",
       "out.png",
       {640, 640}},
      {"render at a size",
       {"s.txt", "--size", "800x600", "--render=o.svg", "--cameras", "c"},
       action::render,
       "s.txt",
       "c",
       "o.svg",
       {800, 600}},
      {"stages without a scene",
       {"--render-stages", "notes.svg", "--size", "300x200"},
       action::render_stages,
       "",
       "",
       "",
       {300, 200}},
      {"help", {"--help"}, action::help, "", "", "", {640, 640}},
      {"help with an unknown option", {"-h", "--bogus"}, action::error, "", "", "", {640, 640}},
      {"help with a scene", {"s.txt", "-h"}, action::help, "", "", "", {640, 640}},
      {"help-all", {"--help-all"}, action::help_all, "", "", "", {640, 640}},
      {"version", {"--version"}, action::version, "", "", "", {640, 640}},
      {"short version", {"-v"}, action::version, "", "", "", {640, 640}},
  };
  for (const auto& c : cases) {
    // Names the row in any failure below, since all rows share the same expectation lines.
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    // After a wrong action the remaining fields would only add noise, and in an error row the
    // expected names and size are mere fillers.
    if (line.what != c.what || c.what == action::error) continue;
    EXPECT_EQ(line.scene, c.scene);
    EXPECT_EQ(line.cameras, c.cameras);
    EXPECT_EQ(line.render_output, c.render_output);
    EXPECT_EQ(line.size, c.size);
    // The table has no column for this output, so the name is fixed here: a further render_stages
    // row must also write to notes.svg or bring its own column. For every other action the field
    // has to stay empty.
    EXPECT_EQ(line.stages_output, c.what == action::render_stages ? "notes.svg" : "");
  }
}

// Sizes and thread counts are tried just outside their limits (16385 against 16384, 0 and 65
// against 1 to 64) and with numbers too long for an ordinary integer, which must give an error
// text like any other bad value.
TEST(CommandLine, MistakesAreArgumentErrorsThatSayWhat) {
  const struct {
    const char* name;
    QStringList arguments;
    const char* said;  // a part of the error text
  } cases[] = {
      {"unknown option", {"--bogus"}, "bogus"},
      {"missing value", {"s.txt", "--render"}, "--render"},
      {"missing camera file", {"--cameras"}, "--cameras"},
      {"empty camera file name", {"--cameras=", "s.txt"}, "--cameras needs a file name"},
      {"two scenes", {"a.txt", "b.txt"}, "one scene file"},
      {"render without a scene", {"--render", "o.png"}, "needs a scene"},
      {"render to an empty name", {"--render=", "s.txt"}, "--render needs a file name"},
      {"size without render", {"--size", "10x10", "s.txt"}, "--size goes with --render"},
      {"size without x", {"--render", "o.png", "--size", "640", "s"}, "'640' is not WxH"},
      {"size zero", {"--render", "o.png", "--size", "0x10", "s"}, "'0x10' is not WxH"},
      {"size negative", {"--render", "o.png", "--size", "-5x10", "s"}, "is not WxH"},
      {"size too large", {"--render", "o.png", "--size", "16385x10", "s"}, "from 1 to 16384"},
      {"size far too large", {"--render", "o.png", "--size", "99999999999x1", "s"}, "not WxH"},
      {"size with blanks", {"--render", "o.png", "--size", "10 x 10", "s"}, "not WxH"},
      {"stages to an empty name", {"--render-stages="}, "--render-stages needs a file name"},
      {"stages and a picture", {"--render-stages", "a.svg", "--render", "b.png", "s"}, "not both"},
      {"stages with a window option",
       {"--render-stages", "a.svg", "-style", "fusion"},
       "--render-stages shows none"},
      {"a framed picture without a scene", {"--render", "o.png", "--frame"}, "needs a scene"},
      {"threads without a number", {"--threads"}, "--threads"},
      {"no threads", {"--threads", "0"}, "'0' is not a whole number from 1 to 64"},
      {"too many threads", {"--threads", "65"}, "'65' is not a whole number from 1 to 64"},
      {"threads far too many", {"--threads=99999999999999999999"}, "from 1 to 64"},
      {"threads not whole", {"--threads", "2.5"}, "'2.5' is not a whole number"},
      {"threads signed", {"--threads", "+4"}, "'+4' is not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, action::error);
    // Only a fragment is matched, case included, so the wording around it may change freely while
    // the offending option or value must still be quoted.
    EXPECT_TRUE(line.error.contains(c.said)) << line.error.toStdString();
    // Holds for every mistake, so the error can be reported where no window could be opened.
    EXPECT_TRUE(line.needs_no_display());
  }
}

// A launcher passes --frame with the file it opens, and alone when started from the menu: then
// the window opens as without it.
TEST(CommandLine, FrameGoesWithAWindowsSceneOrAPictureAndAloneDoesNothing) {
  const struct {
    const char* name;
    QStringList arguments;
    action what;
    // True in the last row although no scene is named, so code that reads this flag cannot take it
    // as a sign that there is a scene. A picture differs: without a scene it is an error, framed
    // or not.
    bool frame;
  } cases[] = {
      {"a scene", {"s.txt"}, action::window, false},
      {"a scene, framed", {"--frame", "s.txt"}, action::window, true},
      {"a picture, framed", {"s.txt", "--render", "o.png", "--frame"}, action::render, true},
      {"the launcher's line without a file",
       {"--cameras", "c.txt", "--frame"},
       action::window,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    EXPECT_EQ(line.frame, c.frame);
  }
}

TEST(CommandLine, ThreadsFromOneToSixtyFourForTheWindowAndPictures) {
  const struct {
    const char* name;
    QStringList arguments;
    action what;
    // 0 stands for no --threads given. It cannot be confused with a request, because "--threads 0"
    // is refused as a mistake.
    std::size_t threads;
  } cases[] = {
      {"the machine's", {"s.txt"}, action::window, 0},
      {"one", {"--threads", "1", "s.txt"}, action::window, 1},
      {"the most", {"--threads=64"}, action::window, 64},
      {"a picture", {"s.txt", "--render", "o.png", "--threads", "3"}, action::render, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    EXPECT_EQ(line.threads, c.threads);
  }
}

TEST(CommandLine, OnlyTheWindowAndTheToolkitsOwnWordsNeedADisplay) {
  const auto needs_no_display = [](QStringList arguments) {
    return read_command_line(QStringList{"viewer_05"} + arguments).needs_no_display();
  };
  EXPECT_FALSE(needs_no_display({}));
  EXPECT_FALSE(needs_no_display({"scene.txt"}));
  // The application object takes "-platform xcb" out before the arguments are read for good.
  EXPECT_FALSE(needs_no_display({"-platform", "xcb", "scene.txt"}));
  EXPECT_TRUE(needs_no_display({"--render", "o.png", "s.txt"}));
  EXPECT_TRUE(needs_no_display({"--help"}));
  EXPECT_TRUE(needs_no_display({"--version"}));
}

// The toolkit's own options are read before any application object exists: taken, with their
// values, for the window wherever they stand; a mistake with them, or one with --render, which
// shows no window, is an argument error answered without a display.
TEST(CommandLine, TheToolkitsOptionsAreTakenForTheWindowOnly) {
  const struct {
    const char* name;
    QStringList arguments;
    action what;
    QString scene;
    // The words exactly as typed and in their order: dashes are not normalised, a separate value
    // is an entry of its own, and "-style=fusion" stays one entry. In the row with "--cameras
    // -reverse c.txt" the option is lifted out from between --cameras and its value, so c.txt does
    // not end up as the scene.
    QStringList taken;
  } cases[] = {
      {"a style and a scene",
       {"-style", "fusion", "s.txt"},
       action::window,
       "s.txt",
       {"-style", "fusion"}},
      {"two dashes",
       {"--platform", "xcb", "s.txt"},
       action::window,
       "s.txt",
       {"--platform", "xcb"}},
      {"a word alone", {"s.txt", "-reverse"}, action::window, "s.txt", {"-reverse"}},
      {"a style with =", {"-style=fusion", "s.txt"}, action::window, "s.txt", {"-style=fusion"}},
      {"taken wherever they stand",
       {"--cameras", "-reverse", "c.txt"},
       action::window,
       "",
       {"-reverse"}},
      {"an unknown word with one dash", {"-bogus", "s.txt"}, action::error, "", {}},
      {"a word that takes no =", {"-platform=xcb", "s.txt"}, action::error, "", {}},
      {"a value missing at the end", {"s.txt", "-style"}, action::error, "", {}},
      {"with --render", {"--render", "o.png", "-style", "fusion", "s.txt"}, action::error, "", {}},
      {"help beside them", {"--help", "-platform", "xcb"}, action::help, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const command_line line = read_command_line(QStringList{"viewer_05"} + c.arguments);
    EXPECT_EQ(line.what, c.what) << line.error.toStdString();
    EXPECT_EQ(line.needs_no_display(), c.what != action::window);
    // Scene and taken words are expectations for the window alone; the help row leaves them empty
    // although it has "-platform xcb" beside it.
    if (c.what != action::window) continue;
    EXPECT_EQ(line.scene, c.scene);
    EXPECT_EQ(line.toolkit_options, c.taken);
  }
}

TEST(CommandLine, UsageNamesEveryOption) {
  const QString usage = usage_text();
  // The value's placeholder is part of the text sought, so "--render <out>" is not satisfied by
  // the line for "--render-stages <out>".
  for (const char* option :
       {"--help", "--version", "--cameras <file>", "--render <out>", "--render-stages <out>",
        "--size <WxH>", "--frame", "--threads <n>", "[scene]", ".png", ".svg", ".pdf"}) {
    EXPECT_TRUE(usage.contains(option)) << option;
  }
}

// Every option the usage lists is named in the README too (the manual page's test checks it
// there, the Help window shows the usage itself). The tests run in tests/.
TEST(CommandLine, TheReadmeNamesEveryOptionOfTheUsage) {
  QFile readme("../README.md");
  // Stops here if the file cannot be opened; going on with an empty text would report every option
  // as missing.
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  // Takes two dashes after white space and then small letters and dashes, so "--size <WxH>" yields
  // "--size" without its value. One-letter forms such as -h are not collected.
  const QRegularExpression option(R"(\s(--[a-z][a-z-]*))");
  for (auto match = option.globalMatch(usage_text()); match.hasNext();) {
    const QString name = match.next().captured(1);
    // Only the opening backtick is required, so an option written together with its value in one
    // code span counts as named.
    EXPECT_TRUE(text.contains("`" + name)) << name.toStdString();
  }
}

}  // namespace

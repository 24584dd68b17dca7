// The status line: every printed message and failure report as it comes, the file a load is
// about to read, and the wait cursor while work runs; none of it changes the canvas's size.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "failure_message.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/bars/cl_scale_frame.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/kit/list_spin_box.h"
#include "widgets_05/kit/status_line.h"

namespace {

// The tests work an assembled window as a user does, through the file-name field, buttons, keys,
// menus and drops, and compare the status line with what the same action printed. capture runs an
// action and returns its standard output and standard error, and text on standard error is what
// marks a step as failed. status_fixture supplies the shared way to load a file and to read the
// line and its colour. Two tests also watch from inside the work, one through the canvas's flush
// hook and one through an event filter that counts paints. This model is the small scene that
// loads without error.
const char* triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

std::string last_line(const std::string& text) {
  if (text.empty()) return "";
  const std::size_t end = text.size() - 1;  // the final newline
  const std::size_t start = text.rfind('\n', end - 1);
  // For "a\nbc\n" end is 4 and start is 1, which gives the 2 characters from position 2, "bc".
  // With a single line start is npos, and the unsigned subtraction wraps round to a length of end,
  // the whole line without its newline.
  return text.substr(start == std::string::npos ? 0 : start + 1, end - start - 1);
}

struct status_fixture : assembled_window {
  status_line& status() { return *contents->ob_status_line; }
  QColor status_colour() {
    return status().findChild<QLabel*>()->palette().color(QPalette::WindowText);
  }
  // Goes through the field and the button, so a load takes the same path as a user's click,
  // reports included.
  void load(const std::string& name) {
    contents->ob_loadfile_frame->var_filename->setText(QString::fromStdString(name));
    QTest::mouseClick(contents->ob_loadfile_frame->load_button, Qt::LeftButton);
  }
};

using StatusLine = status_fixture;

// Each step's newest line shows: a failure report as on standard error, in the error colour;
// a command's words once it has succeeded, and otherwise a message as printed, in the normal
// colour.
TEST_F(StatusLine, ShowsTheNewestLineAsPrinted) {
  const std::string mesh = write("triangle.txt", triangle);
  // A file with a resolution record but no vertex or face: it prints while loading and still
  // succeeds.
  const std::string patches = write("patch.txt", "n 2\n");
  const std::string missing = folder.filePath("missing.txt").toStdString();
  struct step {
    const char* name;
    std::function<void()> action;
    std::string said;  // a command's words, which replace what it printed
  };
  // Failures and successes alternate on purpose: a step after a failure shows that the error
  // colour and the failure flag are cleared again.
  const std::vector<step> steps{
      {"a missing file", [&] { load(missing); }, ""},
      {"a spin-box arrow", [&] { contents->ob_rotate_frame->spinbox_degree->stepBy(1); }, ""},
      {"an empty file name", [&] { load(""); }, ""},
      {"a mesh", [&] { load(mesh); },
       "Loaded '" + mesh + "': 3 vertices, 1 face, 3 edges; 1 x 1 x 0"},
      {"a load that prints", [&] { load(patches); },
       "Loaded '" + patches + "': the file holds no vertex and no face"},
      {"a key", [&] { QTest::keyClick(contents->ob_canvas_frame->widget, 'f'); },
       "Moved front forward to (0, 0, 0.5)"},
  };
  for (const step& s : steps) {
    SCOPED_TRACE(s.name);
    const console_output out = capture(s.action);
    const bool failed = !out.err.empty();
    // A report on standard error comes first, then the command's own words, then the last line
    // printed. A load that prints is therefore expected to end with its summary and not with the
    // printed line.
    const std::string expected = failed            ? last_line(out.err)
                                 : !s.said.empty() ? s.said
                                                   : last_line(out.out);
    // A step that said nothing would otherwise compare an empty text and prove little.
    ASSERT_FALSE(expected.empty()) << out.out << out.err;
    EXPECT_EQ(status().text().toStdString(), expected);
    EXPECT_EQ(status().shows_failure(), failed);
    // Checks both directions: the error colour shows after a failure and is absent after a
    // success.
    EXPECT_EQ(status_colour() == status_line::failure_colour(), failed);
  }
}

TEST_F(StatusLine, AFailedLoadNamesTheFileAndTheReason) {
  const std::string missing = folder.filePath("missing.txt").toStdString();
  // The empty name takes the same route as a missing file, and its report shows an empty pair of
  // quotes.
  for (const std::string& name : {missing, std::string()}) {
    SCOPED_TRACE(name);
    const console_output out = capture([&] { load(name); });
    const std::string report = "Error: cannot open file '" + name + "': No such file or directory";
    EXPECT_EQ(out.err, report + "\n");
    EXPECT_EQ(status().text().toStdString(), report);
  }
}

// What every flush of the canvas saw: the status line's text and whether the wait cursor showed.
struct flush_record {
  std::vector<std::string> texts;
  // Stays true until one flush sees no wait cursor. It is also true when no flush happened, so the
  // test checks that texts is not empty before relying on it.
  bool always_waiting = true;
};

TEST_F(StatusLine, NamesTheFileBeforeALoadAndShowsTheWaitCursorWhileWorkRuns) {
  const std::string mesh = write("triangle.txt", triangle);
  const QString mesh_name = QString::fromStdString(mesh);
  flush_record seen;
  canvas_model& canvas = contents->ob_canvas_frame->canvas;
  // The wrapper calls the original hook after recording, so the canvas is still painted as usual.
  const auto paint = canvas.flush_hook;
  canvas.flush_hook = [&](const pixel_rect& changed) {
    seen.texts.push_back(status().text().toStdString());
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // overrideCursor returns null when no override is set, so the pointer is tested before its
    // shape is read.
    seen.always_waiting = seen.always_waiting && cursor && cursor->shape() == Qt::WaitCursor;
    paint(changed);
  };
  auto* canvas_view = contents->ob_canvas_frame->widget.data();
  struct work {
    const char* name;
    std::function<void()> run;
    bool loads;
  };
  // The loads come first and in this order because r and R name no file themselves: they reload
  // the one that Load and Open... have just read.
  const std::vector<work> cases{
      {"Load", [&] { load(mesh); }, true},
      {"Open...",
       [&] {
         next_choice = mesh_name;
         action(contents->file_menu, "Open...")->trigger();
       },
       true},
      {"r", [&] { QTest::keyClick(canvas_view, 'r'); }, true},
      {"R", [&] { QTest::keyClick(canvas_view, 'R', Qt::ShiftModifier); }, true},
      {"Rotate", [&] { contents->ob_rotate_frame->button_rotate->click(); }, false},
      {"Scale", [&] { contents->ob_scale_frame->button_scale->click(); }, false},
      {"Translate", [&] { contents->ob_translate_frame->button_translate->click(); }, false},
      {"Fly", [&] { contents->ob_fly_frame->top->fly_button->click(); }, false},
  };
  capture([&] { contents->ob_fly_frame->fly_window(); });  // the toolkit's notes stay out
  for (const work& w : cases) {
    SCOPED_TRACE(w.name);
    seen = {};
    const console_output out = capture(w.run);
    EXPECT_EQ(out.err, "");
    ASSERT_FALSE(seen.texts.empty());
    EXPECT_TRUE(seen.always_waiting);
    // The cursor must be given back as often as it was set; one override left over would keep the
    // whole application waiting.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    if (w.loads) {
      // The first flush already has to show the loading text, so the file is named before the
      // canvas starts to change.
      EXPECT_EQ(seen.texts.front(), "Loading '" + mesh + "'...");
    }
  }
  canvas.flush_hook = paint;
}

TEST_F(StatusLine, ALongReportChangesNeitherTheWindowNorTheCanvas) {
  const QSize window_before = window.size();
  const QSize canvas_before = contents->ob_canvas_frame->widget->size();
  const QSize status_before = status().size();
  // Both ways a text can stretch a label are tried at once: a line of over 3000 characters and a
  // second line.
  status().show_line(console_stream::err, QString("Error: ") + QString(3000, 'x') + "\nmore");
  // Layout changes are handled in the event loop; without this wait the sizes would be compared
  // before a resize could happen.
  QTest::qWait(20);
  EXPECT_EQ(window.size(), window_before);
  EXPECT_EQ(contents->ob_canvas_frame->widget->size(), canvas_before);
  EXPECT_EQ(status().size(), status_before);
  EXPECT_FALSE(status().text().contains('\n'));
}

// Counts the paints of a widget.
struct paint_counter : QObject {
  int paints = 0;
  // Qt drops an event filter when the filter object is destroyed, so a local counter stops
  // watching at the end of its scope.
  explicit paint_counter(QWidget* watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // False passes the event on, so the watched widget still paints.
    return false;
  }
};

// A scene of many resolution records prints every line, in order, while the status line paints
// only a few times a second and is left with what the load read.
TEST_F(StatusLine, ARunOfPrintedLinesPaintsAFewTimesASecond) {
  constexpr int records = 20000;
  std::string text;
  // The numbers run from 1 to 7 and start again, so neighbouring lines differ and a lost or
  // swapped line is noticed.
  for (int k = 0; k < records; ++k) text += "n " + std::to_string(k % 7 + 1) + "\n";
  const std::string scene = write("many_records.txt", text + triangle);
  QLabel* label = status().findChild<QLabel*>();
  const auto paints_of = [&](const std::string& file, console_output& out, double& seconds) {
    // Watches the label inside the status line, as that is the widget that paints the text.
    const paint_counter counter(label);
    QElapsedTimer clock;
    clock.start();
    out = capture([&] { load(file); });
    seconds = clock.elapsed() / 1000.0;
    return counter.paints;
  };
  console_output out;
  double seconds = 0;
  // The small load gives the number of paints that any load costs on this platform. The second
  // call overwrites out and seconds, so the checks below read those of the large scene.
  const int plain = paints_of(write("triangle.txt", triangle), out, seconds);
  const int paints = paints_of(scene, out, seconds);
  std::size_t printed = 0, at = 0;
  // Stops at the first line that differs, and the break skips the increment, so printed is then
  // the index of that line.
  for (int k = 0; k < records; ++k, ++printed) {
    const std::string line = "Resolution =  " + std::to_string(k % 7 + 1) + "\n";
    if (out.out.compare(at, line.size(), line) != 0) break;
    at += line.size();
  }
  EXPECT_EQ(printed, std::size_t{records});
  // what a load of one face paints, and five a second more
  EXPECT_LE(paints, plain + 1 + 5 * seconds) << paints << " paints in " << seconds << " s";
  EXPECT_PRED2(test_support::starts_with, status().text().toStdString(), "Loaded '" + scene + "'");
  // The label may lag behind the newest text while paints are held back; once pending events have
  // run, the two must agree.
  QCoreApplication::processEvents();
  EXPECT_EQ(label->text(), status().text());
}

// Of many files dropped at once the first loads; the status line says the rest did not, after
// what the load read or after its failure.
TEST_F(StatusLine, ManyDroppedFilesSayTheOthersWereNotLoaded) {
  const auto drop = [&](const QList<QUrl>& urls) {
    // The events keep a pointer to this data, so it has to live until both have been delivered.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    capture([&] {
      // A drop is preceded by a drag-enter in Qt, so the window gets both in that order.
      QCoreApplication::sendEvent(&window, &enter);
      QCoreApplication::sendEvent(&window, &event);
      // Delivers posted events while output is still captured, so work that the drop queued this
      // way is done before the status line is read.
      QCoreApplication::sendPostedEvents();
    });
  };
  const QString mesh = QString::fromStdString(write("triangle.txt", triangle));
  QList<QUrl> urls{QUrl::fromLocalFile(mesh)};
  // These 502 names have no file behind them. No error about them may appear, as the first file is
  // the one that loads.
  for (int k = 0; k < 502; ++k) urls << QUrl::fromLocalFile(folder.filePath(QString::number(k)));
  drop(urls);
  EXPECT_EQ(status().text().toStdString(),
            "Loaded '" + mesh.toStdString() +
                "': 3 vertices, 1 face, 3 edges; 1 x 1 x 0; the 502 other dropped files were not "
                "loaded: one scene loads at a time");
  // The face names vertex 1 but the file has none, so the load fails. The good file after it must
  // not be loaded in its place, and the note is joined to the failure report, in the singular for
  // one file.
  const QString broken = QString::fromStdString(write("broken.txt", "f 1\n"));
  drop({QUrl::fromLocalFile(broken), QUrl::fromLocalFile(mesh)});
  EXPECT_TRUE(status().shows_failure());
  EXPECT_TRUE(status().text().endsWith(
      "; the other dropped file was not loaded: one scene loads at a time"))
      << status().text().toStdString();
  // A single file leaves nothing out, so the note must be gone, along with the one from the drop
  // before.
  drop({QUrl::fromLocalFile(mesh)});
  EXPECT_FALSE(status().text().contains("dropped")) << status().text().toStdString();
}

}  // namespace

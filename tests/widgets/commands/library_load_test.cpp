// A load of a mesh-library format runs in the window as a long command does: while its reader
// works the window answers, the controls are held and the canvas takes no input, and Escape or
// the status line's Stop kills the reader and keeps the scene that was there, saying so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "tests/core/reader_processes.h"
#include "widgets_05/bars/cl_translate_frame.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/status_line.h"

namespace {

const char* corner = "v 0 0 0\nv 0.5 0 0.3\nv 0 0.5 -0.2\nf 1 2 3\n";

// One triangle whose positions are in a file beside it, a FIFO that nothing writes to: the
// library's reader waits in its open for ever.
const char* waiting_gltf = R"({"asset": {"version": "2.0"}, "scene": 0,
  "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "mode": 4}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": "waits.bin"}]})";

struct LibraryLoad : assembled_window {
  command_runner& runner() { return *contents->ob_command_runner; }
  QWidget* canvas_widget() { return contents->ob_canvas_frame->widget; }
  std::string status_text() { return contents->ob_status_line->text().toStdString(); }
  std::vector<bool> controls_enabled() {
    return {contents->ob_loadfile_frame->frame->isEnabled(),
            contents->ob_translate_frame->frame->isEnabled(),
            action(contents->file_menu, "Open...")->isEnabled()};
  }
};

TEST_F(LibraryLoad, EscapeOrStopKillsTheReaderAndKeepsTheSceneThatWasThere) {
  const std::vector<std::pair<const char*, std::function<void(LibraryLoad&)>>> stops{
      {"Escape",
       [](LibraryLoad& f) {
         QCoreApplication::postEvent(f.canvas_widget(),
                                     new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
       }},
      {"the Stop button",
       [](LibraryLoad& f) { QTest::mouseClick(f.runner().stop_button(), Qt::LeftButton); }},
  };
  world.reader_time_limit = std::chrono::seconds(20);  // ends the load should no stop come
  const std::string scene = write("corner.txt", corner);
  const std::string model = write("waits.gltf", waiting_gltf);
  ASSERT_EQ(::mkfifo(folder.filePath("waits.bin").toLocal8Bit().constData(), 0600), 0);
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    capture([&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(scene)); });
    const std::vector<hpoint> vertices = world.objects.front()->vertices().columns;
    const point vrp = world.cameras.front()->vrp;
    const std::size_t steps = runner().steps.size();
    bool answered = false, held = false;
    QTimer::singleShot(0, [&, stop = stop] {
      answered = true;  // the window answers while the reader works
      held = runner().stop_button()->isVisible() &&
             controls_enabled() == std::vector<bool>{false, false, false};
      // input meanwhile, in the order a person gives it: a canvas key and a second command,
      // neither of which may run, now or later, then the stop
      QCoreApplication::postEvent(canvas_widget(),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_F, {}, "f"));
      QMetaObject::invokeMethod(
          qApp, [this] { guarded([this] { contents->ob_translate_frame->translate(); }); },
          Qt::QueuedConnection);
      QMetaObject::invokeMethod(
          qApp, [this, stop] { stop(*this); }, Qt::QueuedConnection);
    });
    const console_output printed = capture(
        [&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(model)); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(held);
    EXPECT_EQ(status_text(), "Loading stopped; the scene that was there stays");
    EXPECT_EQ(printed.err, "");
    EXPECT_FALSE(contents->ob_status_line->shows_failure());
    EXPECT_EQ(world.objects.front()->vertices().columns, vertices);
    EXPECT_EQ(world.cameras.front()->vrp.z, vrp.z);
    EXPECT_EQ(runner().steps.size(), steps);
    EXPECT_TRUE(reader_processes::naming(model).empty()) << "the reader still runs";
    EXPECT_FALSE(runner().running());
    EXPECT_FALSE(runner().stop_button()->isVisible());
    EXPECT_EQ(controls_enabled(), (std::vector<bool>{true, true, true}));
  }
}

}  // namespace

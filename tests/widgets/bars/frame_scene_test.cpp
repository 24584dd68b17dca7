// Bringing a model into view from the window: View > Frame Scene and the Home key, View > Reset
// Cameras, the wheel over a viewport, --frame, and the status line's word on what a load read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "graphic_05/world/framing.h"
#include "image_print.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/render_mode.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/commands/status_words.h"
#include "widgets_05/kit/status_line.h"

namespace {

// Four cameras tiling the canvas: parallel, oblique parallel, perspective, oblique perspective.
const char* four_cameras =
    "c\ni parallel\nt parallel\np 0 0 5\nw -1.5 1.5 -1 1 -3 3\ns 0 0 0.5 0.5\n"
    "c\ni oblique\nt parallel\nn 1 0.5 0.3\np 1.2 -0.8 2\nw -1 2 -1 1 -1 1\ns 0.5 0 1 0.5\n"
    "c\ni perspective\nt perspective\nn 1 0.8 1.2\nu 0 -1 0\np 0 0 6\nw -1.4 1.4 -1.4 1.4 -2 2\n"
    "s 0 0.5 0.5 1\n"
    "c\ni oblique perspective\nt perspective\nn -0.3 0.2 1\np 0.7 0.4 -4\nw -1 1 -0.5 1.5 1 3\n"
    "s 0.5 0.5 1 1\n";

// A cube with its six faces, `size` wide about `centre`.
std::string cube(double cx, double cy, double cz, double size) {
  std::string text;
  for (int k = 0; k < 8; ++k)
    text += "v " + std::to_string(cx + (k & 1 ? 0.5 : -0.5) * size) + ' ' +
            std::to_string(cy + (k & 2 ? 0.5 : -0.5) * size) + ' ' +
            std::to_string(cz + (k & 4 ? 0.5 : -0.5) * size) + '\n';
  return text + "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n";
}

const std::string far_cube = cube(500, -300, 20, 100);
const std::string near_cube = cube(0.1, 0.2, -0.1, 1);
const char* far_cube_said = "8 vertices, 6 faces, 24 edges; 100 x 100 x 100";

struct framing_window : assembled_window {
  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt", four_cameras);
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  cl_canvas_frame& area() { return *contents->ob_canvas_frame; }
  canvas_widget* canvas_view() { return area().widget.data(); }
  QString status() { return contents->ob_status_line->text(); }
  QImage canvas_pixels() {
    const QSize nominal(area().canvas.width(), area().canvas.height());
    return canvas_view()->grab(QRect(QPoint(), nominal)).toImage();
  }
  console_output load(const std::string& name) {
    contents->ob_loadfile_frame->var_filename->setText(QString::fromStdString(name));
    return capture([&] { contents->ob_loadfile_frame->load_button->click(); });
  }
  console_output view_command(const QString& text) {
    return capture([&] { action(contents->view_menu, text)->trigger(); });
  }
  bool shows_lines(const cl_camera& c) {
    for (const item_handle line : c.line_handles)
      if (c.canvas->view(line).state == item_state::normal) return true;
    return false;
  }
  void expect_every_camera_shows_lines() {
    for (const auto& c : world.cameras) EXPECT_TRUE(shows_lines(*c)) << c->camera_name;
  }
  void wheel(const QPoint& at, int units, bool inverted = false) {
    QWheelEvent event(at, canvas_view()->mapToGlobal(at), QPoint(), QPoint(0, units), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(canvas_view(), &event);
  }
  QPoint centre_of(const cl_camera& c) {
    return {(c.viewportLeft + c.viewportRight) / 2, (c.viewportTop + c.viewportBottom) / 2};
  }
};

using FrameSceneWindow = framing_window;

TEST_F(FrameSceneWindow, ViewMenuOffersFrameAndResetWithTips) {
  for (const QString text : {"Frame Scene", "Reset Cameras"}) {
    SCOPED_TRACE(text.toStdString());
    QAction* command = action(contents->view_menu, text);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->statusTip().isEmpty());
  }
  EXPECT_TRUE(action(contents->view_menu, "Frame Scene")->statusTip().contains("Home"));
}

// A model far out of view: the status line says so; Frame Scene and Home bring it into every
// viewport, silently and alike; Reset Cameras gives back the picture of the start.
TEST_F(FrameSceneWindow, FrameAndHomeBringAFarModelInAndResetTakesItBack) {
  // the keys for Home, from the start: the focus border then shows in every picture
  QTest::mouseClick(canvas_view(), Qt::LeftButton, {}, QPoint(5, 5));
  const std::string far = write("far.txt", far_cube);
  const console_output loaded = load(far);
  EXPECT_EQ(loaded.out, "");
  EXPECT_EQ(loaded.err, "");
  EXPECT_EQ(status().toStdString(),
            nothing_in_view_hint + ("Loaded '" + far + "': ") + far_cube_said);
  EXPECT_FALSE(any_line_in_view(world.cameras));
  const QImage start = canvas_pixels();

  const console_output framed = view_command("Frame Scene");
  EXPECT_EQ(framed.out, "");
  EXPECT_EQ(framed.err, "");
  expect_every_camera_shows_lines();
  EXPECT_EQ(status(), "Framed the scene in every camera");
  const QImage by_menu = canvas_pixels();
  EXPECT_NE(by_menu, start);

  const console_output reset = view_command("Reset Cameras");
  EXPECT_EQ(reset.out + reset.err, "");
  EXPECT_EQ(canvas_pixels(), start);
  EXPECT_EQ(status(), "The cameras are as the camera file gave them");

  const console_output home = capture([&] { QTest::keyClick(canvas_view(), Qt::Key_Home); });
  EXPECT_EQ(home.out + home.err, "");
  EXPECT_EQ(canvas_pixels(), by_menu);
  EXPECT_EQ(status(), "Framed the scene in every camera");
}

TEST_F(FrameSceneWindow, NothingToFrameIsReportedAndChangesNothing) {
  const QImage before = canvas_pixels();
  const console_output framed = view_command("Frame Scene");
  EXPECT_EQ(framed.out, "");
  EXPECT_EQ(framed.err,
            "Error: Frame Scene: there is nothing to frame; load a scene with vertices first\n");
  EXPECT_TRUE(contents->ob_status_line->shows_failure());
  EXPECT_EQ(canvas_pixels(), before);
}

// The wheel over a viewport zooms that camera alone, redrawing only it; turning back gives the
// picture back, whether the turn came in notches or in a fine wheel's eighths.
TEST_F(FrameSceneWindow, TheWheelZoomsTheCameraUnderThePointerAndTurnsBack) {
  load(write("near.txt", near_cube));
  struct turn_case {
    const char* name;
    std::vector<int> units;
    bool inverted = false;
  };
  const std::vector<turn_case> turns{
      {"a notch up then down", {120, -120}},
      {"two notches down then up", {-120, -120, 240}},
      {"eighths of a notch, then a notch back", {15, 15, 15, 15, 15, 15, 15, 15, -120}},
      {"inverted scrolling", {120, -120}, true},
  };
  for (std::size_t k = 0; k < world.cameras.size(); ++k) {
    const cl_camera& camera = *world.cameras[k];
    SCOPED_TRACE(camera.camera_name);
    for (const turn_case& t : turns) {
      SCOPED_TRACE(t.name);
      const QImage before = canvas_pixels();
      std::vector<std::array<double, 6>> windows;
      for (const auto& c : world.cameras) windows.push_back(c->w);
      const double width = camera.umax() - camera.umin();

      const std::uint64_t flushes = area().canvas.flush_count();
      const console_output first =
          capture([&] { wheel(centre_of(camera), t.units.front(), t.inverted); });
      EXPECT_EQ(first.out + first.err, "");
      EXPECT_EQ(area().canvas.flush_count(), flushes + 1);  // this camera's picture alone
      const double turned = t.units.front() * (t.inverted ? -1 : 1);
      EXPECT_EQ(camera.umax() - camera.umin() < width, turned > 0);  // away from the user: nearer
      for (std::size_t j = 0; j < world.cameras.size(); ++j) {
        if (j != k) {
          EXPECT_EQ(world.cameras[j]->w, windows[j]);
        }
      }

      for (std::size_t i = 1; i < t.units.size(); ++i)
        wheel(centre_of(camera), t.units[i], t.inverted);
      EXPECT_EQ(camera.w, windows[k]);
      EXPECT_EQ(canvas_pixels(), before);
    }
  }
}

TEST_F(FrameSceneWindow, TheWheelOutsideEveryViewportDoesNothing) {
  // a single camera in the middle of the canvas
  world.camera_file_path = write("one.txt", "c\ni middle\ns 0.25 0.25 0.75 0.75\n");
  world.load_cameras_file();
  world.take_pictures();
  const QImage before = canvas_pixels();
  const std::uint64_t flushes = area().canvas.flush_count();
  const console_output out = capture([&] { wheel(QPoint(20, 20), 120); });
  EXPECT_EQ(out.out + out.err, "");
  EXPECT_EQ(area().canvas.flush_count(), flushes);
  EXPECT_EQ(canvas_pixels(), before);
  wheel(centre_of(*world.cameras[0]), 120);
  EXPECT_NE(world.cameras[0]->w, (std::array<double, 6>{-1, 1, -1, 1, -1, 1}));
}

// Every way of loading tells on the status line what it read, after what it printed, led by the
// hint to press Home while nothing of it is in view; standard output is what it always was.
TEST_F(FrameSceneWindow, EveryLoadSaysWhatItRead) {
  const std::string far = write("far.txt", "n 3\n" + far_cube);
  const std::string near = write("near.txt", near_cube);
  struct load_case {
    const char* name;
    std::string file;
    std::function<void()> run;
    std::string printed;
  };
  QLineEdit* entry = contents->ob_loadfile_frame->var_filename;
  const auto reload_key = [this](char key, const std::string& file) {
    world.current_filename = file;
    QTest::keyClick(canvas_view(), key, key == 'R' ? Qt::ShiftModifier : Qt::NoModifier);
  };
  const std::vector<load_case> cases{
      {"Load", far, [&] { contents->ob_loadfile_frame->load_button->click(); },
       "Resolution =  3\n"},
      {"Enter", near, [&] { QTest::keyClick(entry, Qt::Key_Return); }, ""},
      {"Open...", far,
       [&] {
         next_choice = QString::fromStdString(far);
         action(contents->file_menu, "Open...")->trigger();
       },
       "Resolution =  3\n"},
      {"r", near, [&] { reload_key('r', near); }, "r key was pressed\n"},
      {"R", far, [&] { reload_key('R', far); }, "Resolution =  4\nR key was pressed\n"},
      {"a name on the command line", near,
       [&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(near)); }, ""},
  };
  QTest::mouseClick(canvas_view(), Qt::LeftButton, {}, QPoint(5, 5));  // r and R need the keys
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    entry->setText(QString::fromStdString(c.file));
    world.resolution_increment = 0;
    world.reset_cameras();  // as Open... left them
    const console_output out = capture(c.run);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.out, c.printed);
    const std::string said =
        c.file == far ? far_cube_said : "8 vertices, 6 faces, 24 edges; 1 x 1 x 1";
    const std::string_view name = c.name;
    const std::string loaded = name == "r"   ? "Reloaded '" + c.file + "' at resolution 3"
                               : name == "R" ? "Reloaded '" + c.file + "' at resolution 4"
                                             : "Loaded '" + c.file + "'";
    // Open... frames what it loaded; the others keep the cameras, and the far cube out of view
    const bool out_of_view = c.file == far && name != "Open...";
    EXPECT_EQ(status().toStdString(),
              (out_of_view ? nothing_in_view_hint : "") + loaded + ": " + said);
    EXPECT_FALSE(contents->ob_status_line->shows_failure());
  }
  // a later piece of work that succeeds silently does not mark the report "done"
  const console_output rotated =
      capture([&] { contents->ob_rotate_frame->button_rotate->click(); });
  EXPECT_EQ(rotated.err, "");
  EXPECT_FALSE(status().endsWith(" done")) << status().toStdString();
}

TEST(LoadSummary, CountsWithThousandsAndLengthsToThreeDigits) {
  EXPECT_EQ(count_words(0), "0");
  EXPECT_EQ(count_words(999), "999");
  EXPECT_EQ(count_words(35947), "35,947");
  EXPECT_EQ(count_words(1234567), "1,234,567");
  struct length_case {
    double length;
    const char* shown;
  };
  for (const length_case& c :
       {length_case{0, "0"}, length_case{0.15634, "0.156"}, length_case{1.5, "1.5"},
        length_case{100, "100"}, length_case{0.99996, "1"}, length_case{12345.6, "12346"},
        length_case{2.5e-7, "2.5e-07"}, length_case{3.14159e12, "3.14e+12"}})
    EXPECT_EQ(three_digits(c.length), c.shown) << c.length;
}

// --frame: at start the window frames the scene it loads; --render draws the same picture.
TEST_F(FrameSceneWindow, TheFrameOptionFramesAtStartAndInAPicture) {
  const std::string far = write("far.txt", far_cube);
  capture([&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(far), true); });
  expect_every_camera_shows_lines();
  EXPECT_EQ(status().toStdString(), "Loaded '" + far + "': " + far_cube_said);  // now in view
  const QSize nominal(area().canvas.width(), area().canvas.height());
  const QString out = folder.filePath("framed.png");
  const command_line options = read_command_line(
      {"viewer_05", "--cameras", QString::fromStdString(world.camera_file_path), "--frame",
       "--render", out, "--size", QString("%1x%2").arg(nominal.width()).arg(nominal.height()),
       QString::fromStdString(far)});
  ASSERT_TRUE(options.frame);
  EXPECT_EQ(render_picture(options), 0);
  EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32),
            canvas_pixels().convertToFormat(QImage::Format_RGB32));
}

}  // namespace

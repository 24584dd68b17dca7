// What a desktop program shows beyond its commands: a title naming the file last loaded, the
// menu items' status tips on the status line, full screen and back, and a canvas that assistive
// tools can name.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/status_line.h"

namespace {

using DesktopConventions = assembled_window;

const char* triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// Every way of loading names the file in the title once it has succeeded; a load that fails
// leaves the title as it was.
TEST_F(DesktopConventions, TheTitleNamesTheFileLastLoadedWithSuccess) {
  EXPECT_EQ(window.windowHandle()->title(), "Wireframe Viewer");
  const std::string ring = write("ring.obj", triangle);
  const std::string cube = write("cube.txt", triangle);
  const std::string marked = write("a[*].txt", triangle);
  const std::string bad = write("bad.txt", "f 1 2 3\n");
  struct load_case {
    const char* name;
    std::function<void()> load;
    QString title_after;
  };
  const std::vector<load_case> cases{
      {"File > Open...",
       [&] {
         next_choice = QString::fromStdString(ring);
         action(contents->file_menu, "Open...")->trigger();
       },
       "ring.obj - Wireframe Viewer"},
      {"a missing file",
       [&] { contents->ob_loadfile_frame->load_named_file(folder.filePath("none.obj")); },
       "ring.obj - Wireframe Viewer"},
      {"a file that does not read",
       [&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(bad)); },
       "ring.obj - Wireframe Viewer"},
      {"Load",
       [&] {
         contents->ob_loadfile_frame->var_filename->setText(QString::fromStdString(cube));
         QTest::mouseClick(contents->ob_loadfile_frame->load_button, Qt::LeftButton);
       },
       "cube.txt - Wireframe Viewer"},
      {"R reloads the file Open chose",
       [&] {
         world.current_filename = ring;
         contents->ob_canvas_frame->R_key_pressed_callback();
       },
       "ring.obj - Wireframe Viewer"},
      {"r on a file that does not read",
       [&] {
         world.current_filename = bad;
         guarded([&] { contents->ob_canvas_frame->r_key_pressed_callback(); });  // as the key
       },
       "ring.obj - Wireframe Viewer"},
      {"a name with the toolkit's modified mark",
       [&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(marked)); },
       "a[*].txt - Wireframe Viewer"},
  };
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    capture(c.load);
    EXPECT_EQ(window.windowHandle()->title(), c.title_after);  // as the window manager shows it
  }
}

// While the pointer is on a menu item its tip shows on the status line; when it leaves, the
// newest message comes back as it was, a failure in its colour.
TEST_F(DesktopConventions, MenuItemsShowTheirStatusTipsAndTheNewestMessageComesBack) {
  status_line& status = *contents->ob_status_line;
  const QLabel* shown = status.findChild<QLabel*>();
  const auto colour = [shown] { return shown->palette().color(QPalette::WindowText); };
  capture([&] { contents->ob_loadfile_frame->load_named_file(folder.filePath("none.obj")); });
  ASSERT_TRUE(status.shows_failure());
  ASSERT_EQ(colour(), status_line::failure_colour());
  QMenu* file = contents->file_menu;
  QAction* open = action(file, "Open...");
  contents->menu_bar->setActiveAction(file->menuAction());  // opens it from the menu bar
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  file->setActiveAction(open);  // as the pointer on it does
  EXPECT_EQ(status.tip(), open->statusTip());
  EXPECT_EQ(shown->text(), open->statusTip());
  EXPECT_NE(colour(), status_line::failure_colour());
  file->setActiveAction(action(file, "Quit"));
  EXPECT_EQ(shown->text(), "Close the viewer, once you confirm");
  // A message meanwhile is the one that comes back.
  capture([&] { contents->ob_loadfile_frame->load_named_file(folder.filePath("other.obj")); });
  EXPECT_EQ(shown->text(), "Close the viewer, once you confirm");
  file->hide();
  EXPECT_EQ(status.tip(), "");
  EXPECT_EQ(shown->text(), status.text());
  EXPECT_TRUE(status.text().contains("other.obj")) << status.text().toStdString();
  EXPECT_EQ(colour(), status_line::failure_colour());
  // Any control's tip comes the same way.
  QStatusTipEvent tip("a control's tip");
  QCoreApplication::sendEvent(contents->ob_loadfile_frame->load_button, &tip);
  EXPECT_EQ(shown->text(), "a control's tip");
}

// View > Full Screen and back, by the menu and by Escape; the check mark follows, and the
// canvas takes the new size as from any resize.
TEST_F(DesktopConventions, FullScreenAndBackByTheMenuOrEscape) {
  QAction* full = contents->full_screen;
  const QSize before = window.size();
  full->trigger();
  EXPECT_TRUE(window.isFullScreen());
  EXPECT_TRUE(full->isChecked());
  QTest::qWait(0);
  const QSize canvas = contents->ob_canvas_frame->widget->size();
  EXPECT_EQ(
      QSize(contents->ob_canvas_frame->canvas.width(), contents->ob_canvas_frame->canvas.height()),
      canvas - QSize(4, 4));
  // Escape that no control takes leaves full screen; the canvas's own keys stay as they were.
  QTest::keyClick(contents->ob_loadfile_frame->var_filename, Qt::Key_Escape);
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_FALSE(full->isChecked());
  QTest::keyClick(&window, Qt::Key_Escape);  // not in full screen: nothing
  EXPECT_FALSE(window.isFullScreen());
  full->trigger();
  full->trigger();
  EXPECT_FALSE(window.isFullScreen());
  EXPECT_FALSE(full->isChecked());
  QTest::qWait(0);
  EXPECT_EQ(window.size(), before);
}

// The canvas is a canvas to assistive tools, named; the keys still go to it only on a left
// press, never by the tab key.
TEST_F(DesktopConventions, TheCanvasHasAnAccessibleNameAndRole) {
  QWidget* canvas = contents->ob_canvas_frame->widget;
  QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(canvas);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->role(), QAccessible::Canvas);
  EXPECT_EQ(seen->text(QAccessible::Name), "Canvas");
  EXPECT_FALSE(seen->text(QAccessible::Description).isEmpty());
  EXPECT_EQ(canvas->focusPolicy(), Qt::NoFocus);
}

}  // namespace

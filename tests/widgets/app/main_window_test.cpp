#include "widgets_05/app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphic_05/support/failure.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/kit/status_line.h"

namespace {

const char* two_cameras =
    "c\ni front\nt parallel\ns 0.1 0.1 0.4 0.4\n"
    "c\ni side\ns 0.5 0.25 0.9 0.75\n";

// The main window with its contents, a camera file in a temporary folder and scripted dialogs.
struct window_fixture : ::testing::Test {
  QTemporaryDir folder;
  bool answer = false;
  std::vector<QStringList> questions;
  std::function<void()> while_asking, while_browsing;  // what happens while a dialog is open
  dialog_seam dialogs{
      [this](QWidget* parent, const QString& title, const QString& question) {
        questions.push_back({title, question, parent == &window ? "main window" : "other"});
        if (while_asking) while_asking();
        return answer;
      },
      [this](QWidget*, const QStringList&) {
        if (while_browsing) while_browsing();
        return QString();
      }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;

  void build(const std::string& cameras = two_cameras) {
    const QString path = folder.filePath("cameras_05.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cameras.c_str());
    file.close();
    world.camera_file_path = path.toStdString();
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
  }
  void show() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  canvas_widget& canvas_view() { return *contents->ob_canvas_frame->widget; }
  canvas_model& canvas() { return contents->ob_canvas_frame->canvas; }
  std::vector<QWidget*> rows() {
    std::vector<QWidget*> r;
    for (int i = 0; i < window.layout()->count(); ++i)
      r.push_back(window.layout()->itemAt(i)->widget());
    return r;
  }
  // The viewport corners a camera computes from the canvas's nominal size.
  static std::array<int, 4> expected_viewport(const cl_camera& c, int nominal_w, int nominal_h) {
    return {
        static_cast<int>(c.xmin() * (nominal_w - 4)), static_cast<int>(c.ymin() * (nominal_h - 4)),
        static_cast<int>(c.xmax() * (nominal_w - 4)), static_cast<int>(c.ymax() * (nominal_h - 4))};
  }
  void expect_viewports_follow_the_canvas() {
    const QSize outer = canvas_view().size();
    EXPECT_EQ(canvas().width(), outer.width() - 4);
    EXPECT_EQ(canvas().height(), outer.height() - 4);
    for (const auto& camera : world.cameras) {
      SCOPED_TRACE(camera->camera_name);
      const auto r = canvas().view(*camera->viewport);
      EXPECT_EQ((std::array{r.x1, r.y1, r.x2, r.y2}),
                expected_viewport(*camera, canvas().width(), canvas().height()));
      // Only a second rendering attaches the gestures to the rectangle.
      EXPECT_NE(canvas().handler_of(*camera->viewport, pointer_event_kind::left_press), 0u);
    }
  }
};

using MainWindow = window_fixture;

TEST_F(MainWindow, BuildsTheBarsAboveTheCanvasAndRendersEveryCameraOnce) {
  build();
  const std::vector<QWidget*> r = rows();
  ASSERT_EQ(r.size(), 7u);  // five bars, the canvas, then the status line
  EXPECT_EQ(r.front(), contents->ob_loadfile_frame->frame);
  EXPECT_EQ(r[5], &canvas_view());
  EXPECT_EQ(r.back(), contents->ob_status_line.data());
  ASSERT_EQ(world.cameras.size(), 2u);
  EXPECT_EQ(canvas().world, &world);
  EXPECT_EQ(world.current_filename, "patches_05.txt");
  // Before the first size report the nominal size is 640 x 640 and the rectangles are inert.
  const auto front = canvas().view(*world.cameras[0]->viewport);
  EXPECT_EQ((std::array{front.x1, front.y1, front.x2, front.y2}), (std::array{63, 63, 254, 254}));
  EXPECT_EQ(canvas().handler_of(*world.cameras[0]->viewport, pointer_event_kind::left_press), 0u);
}

TEST_F(MainWindow, FirstSizeReportComesWithShowingAndReRendersEveryCamera) {
  build();
  const std::uint64_t flushes = canvas().flush_count();
  show();
  EXPECT_EQ(canvas_view().height(), 644);  // the window opens at the size its contents ask for
  EXPECT_GE(canvas_view().width(), 644);
  EXPECT_GE(canvas().flush_count(), flushes + 2);
  expect_viewports_follow_the_canvas();
}

TEST_F(MainWindow, GrowingTheWindowGrowsOnlyTheCanvasAndTheSizeSettles) {
  build();
  show();
  const QSize canvas_before = canvas_view().size();
  std::vector<QRect> bars_before;
  for (QWidget* row : rows()) bars_before.push_back(row->geometry());
  const QRect status_before = bars_before.back();
  bars_before.resize(5);

  window.resize(window.width() + 200, window.height() + 150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas_view().size() != canvas_before; }));
  EXPECT_EQ(canvas_view().size(), canvas_before + QSize(200, 150));
  expect_viewports_follow_the_canvas();
  const std::vector<QWidget*> r = rows();
  for (std::size_t i = 0; i < bars_before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i]->size(), bars_before[i].size());
    EXPECT_NEAR(r[i]->geometry().center().x(), window.rect().center().x(), 1);
  }
  // The status line keeps its height and stays at the foot of the window.
  EXPECT_EQ(r.back()->height(), status_before.height());
  EXPECT_EQ(r.back()->geometry().bottom() - window.height(),
            status_before.bottom() - (window.height() - 150));

  // Setting the nominal size must not set off reports that change the window again.
  const QSize settled = window.size();
  const std::uint64_t flushes = canvas().flush_count();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), settled);
  EXPECT_EQ(canvas().flush_count(), flushes);
}

TEST_F(MainWindow, ACanvasWithoutCamerasShowsOnlyItsBackground) {
  build("i nobody\n");
  show();
  EXPECT_TRUE(world.cameras.empty());
  const QImage image = canvas_view().grab().toImage();
  for (const QPoint p :
       {QPoint(0, 0), QPoint(100, 100), QPoint(image.width() - 1, image.height() - 1)})
    EXPECT_EQ(image.pixelColor(p), QColor(255, 255, 0));
}

TEST_F(MainWindow, AMissingCameraFileFailsStartUp) {
  world.camera_file_path = folder.filePath("no_such_file.txt").toStdString();
  EXPECT_THROW((cl_widgets{&window, world, dialogs}), failure);
  EXPECT_TRUE(world.canvases.empty());
}

TEST_F(MainWindow, CancelKeepsTheWindow) {
  build();
  show();
  answer = false;
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], (QStringList{"Quit", "Do you really wish to quit?", "main window"}));
  EXPECT_EQ(world.cameras.size(), 2u);
}

TEST_F(MainWindow, OkClosesTheWindowWithItsChildWindowsAndEndsTheLoop) {
  build();
  show();
  auto* dialog = new QWidget(&window, Qt::Window);  // as a fly dialog is made
  dialog->show();
  answer = true;
  QTimer::singleShot(0, &window, [this] { window.close(); });
  QTimer safety;  // ends a loop that the close failed to end
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  safety.start(20000);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace

namespace {

// Buttons and radio buttons take no focus from a click, so keys keep reaching the canvas.
TEST_F(MainWindow, ClickingButtonsLeavesTheKeyboardWithTheCanvas) {
  build();
  show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(&canvas_view(), Qt::LeftButton, {},
                    QPoint(canvas_view().width() - 5, canvas_view().height() - 5));
  ASSERT_TRUE(canvas_view().hasFocus());
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    if (button->text() == "Browse" || button->text() == "Fly Camera...") continue;  // open windows
    SCOPED_TRACE(button->text().toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(canvas_view().hasFocus());
  }
}

}  // namespace

namespace {

// A modal dialog as Browse opens one, with the window manager's close request arriving while it
// is open (the toolkit itself drops such a request).
void run_modal_dialog_with_a_close_request(main_window& window, std::vector<QStringList>& asked) {
  QDialog dialog(&window);
  dialog.setModal(true);
  QTimer::singleShot(0, &dialog, [&] {
    window.hold_close_request();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.empty());  // not while the dialog is open
    dialog.accept();
  });
  dialog.exec();
}

TEST_F(MainWindow, ACloseRequestDuringAModalDialogIsAskedOnceTheDialogHasGone) {
  build();
  show();
  answer = false;
  while_browsing = [this] { run_modal_dialog_with_a_close_request(window, questions); };
  QTest::mouseClick(contents->ob_loadfile_frame->browse_button, Qt::LeftButton);
  EXPECT_TRUE(questions.empty());  // the handler that opened the dialog runs to its end first
  ASSERT_TRUE(QTest::qWaitFor([&] { return !questions.empty(); }, 2000));
  EXPECT_EQ(questions[0], (QStringList{"Quit", "Do you really wish to quit?", "main window"}));
  QTest::qWait(50);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(window.isVisible());
}

// A second close request while the quit question is open is that same question: asked once.
TEST_F(MainWindow, ACloseRequestDuringTheQuitQuestionIsNotAskedAgain) {
  build();
  show();
  answer = false;
  while_asking = [this] { window.hold_close_request(); };
  EXPECT_FALSE(window.close());
  QTest::qWait(50);
  EXPECT_EQ(questions.size(), 1u);
}

}  // namespace

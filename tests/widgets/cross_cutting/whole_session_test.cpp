// One whole session as the start-up unit builds it: the example cameras, a load of the example
// patches chosen with Browse, rotations from the keys and the rotate bar, a flight from a fly
// dialog, a reload at another resolution, and a confirmed quit. In the sanitizer build,
// LeakSanitizer checks at the end of the process that the session gave back everything it took.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/bars/cl_rotate_frame.h"

namespace {

TEST(WholeSession, StartLoadAnimateFlyReloadAndQuit) {
  int quit_questions = 0;
  dialog_seam dialogs{
      [&](QWidget*, const QString&, const QString&) {
        ++quit_questions;
        return true;
      },
      [](QWidget*, const QStringList&) { return QString("../examples/patches_05.txt"); }};
  main_window window(dialogs);
  cl_world world;
  world.camera_file_path = "../examples/cameras_05.txt";
  auto contents = std::make_unique<cl_widgets>(&window, world, dialogs);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  testing::internal::CaptureStdout();

  QTest::mouseClick(contents->ob_loadfile_frame->browse_button, Qt::LeftButton);
  QTest::mouseClick(contents->ob_loadfile_frame->load_button, Qt::LeftButton);
  ASSERT_EQ(world.objects.size(), 1u);
  ASSERT_GT(world.number_of_edges, 0u);
  const hpoint before = world.objects.front()->vertices().columns.at(7);

  canvas_widget* canvas = contents->ob_canvas_frame->widget;
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 3, canvas->height() - 3));
  for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right})
    QTest::keyClick(canvas, k);
  QTest::keyClick(canvas, Qt::Key_Up, Qt::ShiftModifier);
  QTest::mouseClick(contents->ob_rotate_frame->button_rotate, Qt::LeftButton);
  EXPECT_NE(world.objects.front()->vertices().columns.at(7), before);

  QTest::mouseClick(contents->ob_fly_frame->button, Qt::LeftButton);
  ASSERT_NE(contents->ob_fly_frame->top, nullptr);
  const point vrp_before = world.cameras.front()->vrp;
  contents->ob_fly_frame->top->fly_2_box->setText("[0.5, 0.5, 0.5]");
  QTest::mouseClick(contents->ob_fly_frame->top->fly_button, Qt::LeftButton);
  EXPECT_NE(world.cameras.front()->vrp, vrp_before);

  const std::uint64_t edges_before = world.number_of_edges;
  QTest::keyClick(canvas, 'R', Qt::ShiftModifier);
  EXPECT_GT(world.number_of_edges, edges_before);

  QTimer::singleShot(0, &window, [&] { window.close(); });
  QTimer safety;  // ends a loop that the close failed to end
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  safety.start(20000);
  EXPECT_EQ(QApplication::exec(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(quit_questions, 1);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace

// The first words of a window opened without a scene: how to load one, on the status line only.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "assembled_window.h"
#include "widgets_05/app/first_look.h"
#include "widgets_05/kit/status_line.h"

namespace {

using FirstLook = assembled_window;

TEST_F(FirstLook, TheStatusLineSaysHowToLoadAndTheNextLoadReplacesIt) {
  status_line& status = *contents->ob_status_line;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both streams are captured around this call alone, after SetUp has built and shown the window,
  // so the two empty strings below speak for the hint and not for anything start-up prints.
  show_how_to_load(status);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(status.text(), "Open a model with File > Open..., drop one here, or press Load");
  EXPECT_FALSE(status.shows_failure());

  contents->ob_loadfile_frame->var_filename->setText(
      QString::fromStdString(write("triangle.txt", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")));
  QTest::mouseClick(contents->ob_loadfile_frame->load_button, Qt::LeftButton);
  // One object in the world shows that the click did load the triangle; without that, the next
  // check would say nothing about a load replacing the hint.
  ASSERT_EQ(world.objects.size(), 1u);
  EXPECT_FALSE(status.text().contains("File > Open")) << status.text().toStdString();
}

}  // namespace

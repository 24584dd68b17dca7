// View > Pipeline Stages... in the assembled window: one Pipeline window that steps through a
// camera's stages, shows each factor and composite exactly, draws its last stage as the camera
// draws its viewport, plays as a stoppable command and follows what changes the camera.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "bar_test_support.h"
#include "failure_message.h"
#include "file_folder.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/stage_set.h"
#include "image_print.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/commands/command_run.h"
#include "widgets_05/commands/matrix_grid.h"
#include "widgets_05/commands/pipeline_window.h"
#include "widgets_05/commands/stage_panel.h"
#include "widgets_05/commands/stage_pictures.h"
#include "widgets_05/commands/stage_view.h"
#include "widgets_05/commands/stage_words.h"
#include "widgets_05/kit/status_line.h"

namespace {

// A parallel camera with an oblique PRP and a perspective one from off every axis, in
// viewports that do not overlap.
const char* cameras_text =
    "c\ni Front\np 0.5 -0.3 5\nw -2 2 -1.5 1.5 -3 3\ns 0 0 0.45 0.45\n"
    "c\ni Side\nt perspective\nn 1 0.3 1\nu 0.2 1 0\np 0.4 0.2 8\nw -3 3 -3 3 -4 4\n"
    "s 0.5 0.5 1 1\n";
// A cube, a face across it and an edge beyond every volume.
const char* scene_text =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "v -3 0 0\nv 3 0.5 0.5\nv 0 4 0\n"
    "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\nf 9 10 11\n";

QImage image_of(QWidget& widget, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  widget.render(&image, QPoint(), QRegion(QRect(QPoint(), size)));
  return image;
}

struct pipeline_test : ::testing::Test, file_folder {
  QString save_as;  // what the save dialog returns
  dialog_seam dialogs{
      [](QWidget*, const QString&, const QString&) { return false; },
      [](QWidget*, const QStringList&) { return QString(); },
      [this](QWidget*, const QString&, const QString&, const QStringList&) { return save_as; }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;

  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt", cameras_text);
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::string scene = write("scene.txt", scene_text);
    capture([&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(scene)); });
  }
  void trigger(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text().remove('&') == text) return a->trigger();
    ADD_FAILURE() << "no action " << text.toStdString();
  }
  pipeline_window* open() {
    trigger(contents->view_menu, "Pipeline Stages...");
    auto* w = window.findChild<pipeline_window*>();
    // active, as a click in it makes it, so that its shortcuts work; the offscreen platform
    // does not activate windows itself
    if (w) QApplication::setActiveWindow(w);
    return w;
  }
  std::string status() { return contents->ob_status_line->text().toStdString(); }
  const cl_camera& camera(int k) { return *world.cameras[static_cast<std::size_t>(k)]; }
  // The camera's viewport as the main canvas paints it.
  QImage viewport_picture(int k) {
    const cl_camera& c = camera(k);
    canvas_model& canvas = contents->ob_canvas_frame->canvas;
    const QImage whole =
        image_of(*contents->ob_canvas_frame->widget, QSize(canvas.width(), canvas.height()));
    return whole.copy(
        QRect(QPoint(c.viewportLeft, c.viewportTop), QPoint(c.viewportRight, c.viewportBottom)));
  }
  // The last stage's picture, cut to where it shows the camera's viewport.
  QImage mapped_picture(pipeline_window& w) {
    const stage_panel& panel = *w.panel;
    EXPECT_NE(panel.mapped_view(), nullptr);
    const auto [dx, dy] = mapped_stage_offset(*w.stages(), panel.picture_size());
    const auto [left, top, right, bottom] = w.stages()->stages().viewport();
    return image_of(*panel.mapped_view(), panel.picture_size())
        .copy(QRect(QPoint(left + dx, top + dy), QPoint(right + dx, bottom + dy)));
  }
};

using PipelineWindow = pipeline_test;

TEST_F(PipelineWindow, OpensOnceStepsWithPageKeysAndClosesOnEscape) {
  pipeline_window* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Pipeline");
  EXPECT_EQ(open(), w) << "opening again raises the same window";
  EXPECT_EQ(w->chooser->accessibleName(), "Camera");
  EXPECT_EQ(w->chooser->itemText(1), "2: Side");
  ASSERT_EQ(w->stage_list->count(), 10);
  EXPECT_EQ(w->stage_list->item(7)->text(), "8. After S");
  for (int k = 0; k < 7; ++k) QTest::keyClick(w, Qt::Key_PageDown);
  EXPECT_EQ(w->selected(), 7);
  EXPECT_EQ(w->stage_list->currentRow(), 7);
  QTest::keyClick(w, Qt::Key_PageUp);
  EXPECT_EQ(w->selected(), 6);
  QPointer<pipeline_window> alive(w);
  QTest::keyClick(w->stage_list, Qt::Key_Escape);
  QTest::qWait(0);  // deleted on close, later
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

// The grids show each entry in four significant digits and exactly in its tooltip and the
// accessible text; after S the composite is the camera's own, and their product is too.
TEST_F(PipelineWindow, GridsShowTheFactorAndTheCompositeExactly) {
  pipeline_window* w = open();
  w->choose(1);
  w->select(7);
  const matrix c = camera(1).composite_perspective().first;
  EXPECT_EQ(w->composite_grid->accessibleDescription(), exact_words(c));
  EXPECT_EQ(w->composite_grid->title(), "Composite: S · Sh · T2 · Az · Ay · Ax · T1");
  EXPECT_EQ(w->factor_grid->title(), "Factor: S");
  const QLabel* entry = w->composite_grid->entry(0, 3);
  EXPECT_EQ(entry->text(), QString::number(c.m[0][3], 'g', 4));
  EXPECT_EQ(entry->toolTip(), exact_words(c.m[0][3]));
  EXPECT_EQ(entry->toolTip().toDouble(), c.m[0][3]) << "the tooltip reads back exactly";
  w->select(0);
  EXPECT_EQ(w->composite_grid->accessibleDescription(),
            "[1, 0, 0, 0; 0, 1, 0, 0; 0, 0, 1, 0; 0, 0, 0, 1]");
  EXPECT_EQ(w->factor_grid->accessibleDescription(), "none");
}

// The last stage is the camera's viewport pixel for pixel, in either drawing mode.
TEST_F(PipelineWindow, TheLastStageIsTheCameraViewportPixelForPixel) {
  pipeline_window* w = open();
  w->resize(1400, 900);  // room for the whole viewport in the panel
  QCoreApplication::processEvents();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(camera(k).camera_name);
    w->choose(k);
    w->select(9);
    EXPECT_EQ(mapped_picture(*w), viewport_picture(k));
  }
  capture([&] { contents->hide_hidden_lines->trigger(); });
  ASSERT_TRUE(world.hidden_lines);
  const QImage hidden = mapped_picture(*w);
  EXPECT_EQ(hidden, viewport_picture(1)) << "the mode's change redrew the stages";
  w->choose(0);
  w->select(9);
  EXPECT_EQ(mapped_picture(*w), viewport_picture(0));
  // a resize of the canvas moves the viewport; the stage follows once the cameras have drawn
  const int width_before = camera(0).viewportRight - camera(0).viewportLeft;
  window.resize(window.size() + QSize(120, 80));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return camera(0).viewportRight - camera(0).viewportLeft != width_before; }));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return w->stages()->stages().viewport()[2] == camera(0).viewportRight; }));
  EXPECT_EQ(mapped_picture(*w), viewport_picture(0));
}

// A command that moved the camera redraws the stages once it has ended; the stage stays.
TEST_F(PipelineWindow, FollowsTheCameraAfterACommand) {
  pipeline_window* w = open();
  w->select(1);
  const point vrp = camera(0).vrp;
  capture([&] { contents->ob_canvas_frame->f_key_pressed_callback(); });
  ASSERT_NE(camera(0).vrp, vrp);
  EXPECT_EQ(w->selected(), 1);
  EXPECT_EQ(w->stages()->stages().stages()[1].factor->from.front().values,
            (std::vector<double>{camera(0).vrp.x, camera(0).vrp.y, camera(0).vrp.z}));
  capture([&] { contents->ob_command_runner->undo(); });
  EXPECT_EQ(w->stages()->stages().stages()[1].factor->from.front().values,
            (std::vector<double>{vrp.x, vrp.y, vrp.z}))
      << "undo moved it back";
}

// Play runs as a command: the other controls wait, Escape ends it after its frame, and the
// stage reached is shown whole.
TEST_F(PipelineWindow, PlayRunsAsAStoppableCommand) {
  pipeline_window* w = open();
  // on the last stage, made anew by a command: Play starts from the first
  w->select(9);
  capture([&] { contents->ob_canvas_frame->f_key_pressed_callback(); });
  bool held = false, stop_offered = false;
  QTimer::singleShot(150, w, [&] {  // fires between two frames of Play
    held = !contents->ob_rotate_frame->frame->isEnabled() && !w->chooser->isEnabled();
    stop_offered = w->stop_button->isEnabled();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  w->play();
  EXPECT_TRUE(held);
  EXPECT_TRUE(stop_offered);
  EXPECT_FALSE(w->playing());
  EXPECT_TRUE(w->isVisible()) << "Escape stopped Play and left the window";
  EXPECT_TRUE(w->chooser->isEnabled());
  EXPECT_PRED2(test_support::starts_with, status(), "Playing the stages stopped after step ");
  EXPECT_LT(w->selected(), 9);
  EXPECT_EQ(w->stage_list->currentRow(), w->selected());
  w->select(8);
  w->play();
  EXPECT_EQ(w->selected(), 9);
  EXPECT_EQ(status(), "Played the stages of Front");
  EXPECT_FALSE(contents->ob_command_runner->steps.can_undo() &&
               contents->ob_command_runner->steps.undo_name() == "Play Stages")
      << "Play changes nothing to undo";
}

// Ctrl+S in the window writes the selected stage as it is shown.
TEST_F(PipelineWindow, SavesTheSelectedStageAsShown) {
  pipeline_window* w = open();
  w->select(4);
  save_as = folder.filePath("stage.png");
  QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
  const QImage saved(save_as);
  ASSERT_FALSE(saved.isNull());
  const QSize size = w->panel->picture_size();
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
            image_of(*w->panel->painter_widget(), size));
  EXPECT_EQ(status(), "Saved picture 'stage.png' (" + std::to_string(size.width()) + " x " +
                          std::to_string(size.height()) + ")");
}

}  // namespace

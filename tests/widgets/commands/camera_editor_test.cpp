// View > Edit Cameras... in the assembled window: one Cameras window whose fields change the
// chosen camera as one undo step each, refuse what the camera cannot use, and follow the camera
// when something else moves it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bar_test_support.h"
#include "file_folder.h"
#include "graphic_05/readers/camera_file.h"
#include "graphic_05/render/cl_camera.h"
#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/view_volume_layer.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"
#include "widgets_05/bars/cl_fly_frame.h"
#include "widgets_05/commands/camera_editor.h"
#include "widgets_05/kit/status_line.h"

namespace {

const char* cameras_text =
    "c\ni Front\np 0 0 5\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n"
    "c\ni Side\nt perspective\nn 1 0.3 1\np 0 0 8\nw -3 3 -3 3 -4 4\ns 0.5 0.5 1 1\n";
const char* scene_text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.3 0.4 1\nf 1 2 3\nf 1 2 4\nf 2 3 4\n";

std::vector<std::array<int, 4>> lines_of(const canvas_model& canvas) {
  std::vector<std::array<int, 4>> lines;
  canvas.for_each_item([&](const canvas_model::item_view& item) {
    if (item.kind == item_kind::line && item.state == item_state::normal)
      lines.push_back({item.x1, item.y1, item.x2, item.y2});
  });
  return lines;
}

struct editor_window : ::testing::Test, file_folder {
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [](QWidget*, const QStringList&) { return QString(); }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;
  std::string scene;

  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt", cameras_text);
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    scene = write("scene.txt", scene_text);
    capture([&] { contents->ob_loadfile_frame->load_named_file(QString::fromStdString(scene)); });
  }
  camera_editor* open_editor() {
    for (QAction* a : contents->view_menu->actions())
      if (a->text().remove('&') == "Edit Cameras...") a->trigger();
    return window.findChild<camera_editor*>();
  }
  canvas_model& canvas() { return contents->ob_canvas_frame->canvas; }
  QWidget* canvas_widget() { return contents->ob_canvas_frame->widget; }
  // Types into a field as a person does, ending with Enter.
  void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    capture([&] { QTest::keyClick(field, Qt::Key_Return); });
  }
  // The lines a world started from this camera text draws on a canvas of the window's size.
  std::vector<std::array<int, 4>> restarted_lines(const std::string& cameras) {
    canvas_model other(canvas().width(), canvas().height());
    cl_world restarted;
    restarted.camera_file_path = write("restart.txt", cameras);
    capture([&] {
      restarted.add_canvas(&other);
      restarted.load_file(scene);
    });
    return lines_of(other);
  }
  QString status() { return contents->ob_status_line->text(); }
  QString undo_text() { return contents->edit_menu->actions().at(0)->text().remove('&'); }
};

using CameraEditor = editor_window;

TEST_F(CameraEditor, OpensOneWindowBesideTheMainWindowWithEveryField) {
  camera_editor* editor = open_editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), "Cameras");
  EXPECT_TRUE(editor->isWindow());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(open_editor(), editor);
  EXPECT_EQ(window.findChildren<camera_editor*>().size(), 1);
  EXPECT_EQ(editor->chooser->accessibleName(), "Camera");
  ASSERT_EQ(editor->chooser->count(), 2);
  EXPECT_EQ(editor->chooser->itemText(0), "1: Front");
  EXPECT_EQ(editor->chooser->itemText(1), "2: Side");
  EXPECT_EQ(editor->projection->accessibleName(), "Projection");
  for (const auto& [field, entry] : editor->entries)
    EXPECT_EQ(entry->accessibleName(), field_label(field));
  EXPECT_EQ(editor->entries[camera_field::name]->text(), "Front");
  EXPECT_EQ(editor->projection->currentText(), "parallel");
  EXPECT_EQ(editor->entries[camera_field::prp]->text(), "[0.0, 0.0, 5.0]");
  EXPECT_EQ(editor->entries[camera_field::viewport]->text(), "0.0 0.0 0.45 0.45");

  editor->chooser->setCurrentIndex(1);
  editor->chooser->activated(1);
  EXPECT_EQ(editor->projection->currentText(), "perspective");
  EXPECT_EQ(editor->entries[camera_field::vpn]->text(), "[1.0, 0.3, 1.0]");
  EXPECT_EQ(editor->entries[camera_field::window]->text(), "-3.0 3.0 -3.0 3.0 -4.0 4.0");

  const QPointer<camera_editor> closing(editor);
  QTest::keyClick(editor->entries[camera_field::vrp], Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());  // Escape closes it, and the window goes
  EXPECT_EQ(world.cameras.size(), 2u);
}

// Typing a VUP and Enter redraws at once what a restart on those cameras draws; undo takes
// it back in one step.
TEST_F(CameraEditor, TypedVupRedrawsAsARestartAndUndoes) {
  camera_editor* editor = open_editor();
  editor->chooser->activated(1);
  const auto before = lines_of(canvas());
  type(editor->entries[camera_field::vup], "0.4, 1, 0");
  EXPECT_EQ(editor->entries[camera_field::vup]->text(), "[0.4, 1.0, 0.0]");
  EXPECT_EQ(undo_text(), "Undo Edit Side VUP");
  const auto after = lines_of(canvas());
  EXPECT_NE(after, before);
  EXPECT_EQ(after, restarted_lines(std::string(cameras_text) + "u 0.4 1 0\n"));

  capture([&] { contents->edit_menu->actions().at(0)->trigger(); });
  EXPECT_EQ(lines_of(canvas()), before);
  EXPECT_EQ(editor->entries[camera_field::vup]->text(), "[0.0, 1.0, 0.0]");
}

TEST_F(CameraEditor, RefusedValueMarksTheFieldAndLeavesTheCamera) {
  camera_editor* editor = open_editor();
  const std::string cameras_before = format_cameras({world.cameras[0]->values()});
  const auto lines_before = lines_of(canvas());
  type(editor->entries[camera_field::vpn], "0 0 0");
  EXPECT_TRUE(editor->refused(camera_field::vpn));
  EXPECT_TRUE(status().contains("VPN")) << status().toStdString();
  EXPECT_EQ(format_cameras({world.cameras[0]->values()}), cameras_before);
  EXPECT_EQ(lines_of(canvas()), lines_before);
  EXPECT_EQ(undo_text(), "Undo Load");
  EXPECT_EQ(editor->entries[camera_field::vpn]->text(), "0 0 0");  // kept for mending

  type(editor->entries[camera_field::vpn], "0 0 2");
  EXPECT_FALSE(editor->refused(camera_field::vpn));
  EXPECT_EQ(editor->entries[camera_field::vpn]->text(), "[0.0, 0.0, 2.0]");
}

// A value that reads but that the camera cannot draw the scene with is refused at its first
// drawing as any other: framed red, named with the camera, no undo step, nothing saved of it.
TEST_F(CameraEditor, ValueTheCameraCannotDrawIsRefused) {
  camera_editor* editor = open_editor();
  const std::string cameras_before = format_cameras(values_of(world.cameras));
  const auto lines_before = lines_of(canvas());
  const struct {
    camera_field field;
    QString text;
  } cases[] = {{camera_field::window, "-5e-324 5e-324 -5e-324 5e-324 -3 3"},
               {camera_field::prp, "1e308 1e308 5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    type(editor->entries[c.field], c.text);
    EXPECT_TRUE(editor->refused(c.field));
    EXPECT_TRUE(status().contains(QString(field_label(c.field)) + ": camera 'Front'"))
        << status().toStdString();
    EXPECT_EQ(format_cameras(values_of(world.cameras)), cameras_before);
    EXPECT_EQ(lines_of(canvas()), lines_before);
    EXPECT_EQ(undo_text(), "Undo Load");
    EXPECT_EQ(editor->entries[c.field]->text(), c.text);  // kept for mending
  }
  contents->ob_canvas_frame->widget->setFocus();
  capture([&] { QTest::keyClick(canvas_widget(), 'f'); });
  EXPECT_EQ(undo_text(), "Undo Move Front Forward");  // later commands draw and are kept
}

// A drag, the f key and the projection combo: the fields show the camera as it is now.
TEST_F(CameraEditor, FieldsFollowTheCameraMovedByOtherMeans) {
  camera_editor* editor = open_editor();
  const cl_camera& front = *world.cameras[0];
  const QPoint centre((front.viewportLeft + front.viewportRight) / 2,
                      (front.viewportTop + front.viewportBottom) / 2);
  QTest::mousePress(canvas_widget(), Qt::LeftButton, {}, centre);
  QTest::mouseMove(canvas_widget(), centre + QPoint(30, -20));
  capture(
      [&] { QTest::mouseRelease(canvas_widget(), Qt::LeftButton, {}, centre + QPoint(30, -20)); });
  EXPECT_NE(front.vrp.x, 0.0);
  EXPECT_EQ(editor->entries[camera_field::vrp]->text().toStdString(),
            field_text(front.values(), camera_field::vrp));

  contents->ob_canvas_frame->widget->setFocus();
  capture([&] { QTest::keyClick(canvas_widget(), 'f'); });
  EXPECT_EQ(editor->entries[camera_field::vrp]->text().toStdString(),
            field_text(front.values(), camera_field::vrp));
  EXPECT_EQ(undo_text(), "Undo Move Front Forward");
}

// A new name shows in the chooser and the viewport, and undo gives both back; a projection
// chosen in the combo applies at once.
TEST_F(CameraEditor, NameAndProjectionApplyAndUndo) {
  camera_editor* editor = open_editor();
  const cl_camera& front = *world.cameras[0];
  const auto label = [&] { return *canvas().view(*front.text).text; };
  type(editor->entries[camera_field::name], "  Top   view ");
  EXPECT_EQ(front.camera_name, "Top view");
  EXPECT_EQ(label(), "Top view");
  EXPECT_EQ(editor->chooser->itemText(0), "1: Top view");
  contents->ob_fly_frame->fly_window();
  EXPECT_EQ(contents->ob_fly_frame->top->camera_selector->itemText(0), "Top view");
  capture([&] { contents->edit_menu->actions().at(0)->trigger(); });
  EXPECT_EQ(label(), "Front");
  EXPECT_EQ(editor->chooser->itemText(0), "1: Front");
  EXPECT_EQ(contents->ob_fly_frame->top->camera_selector->itemText(0), "Front");

  const auto before = lines_of(canvas());
  editor->projection->setCurrentText("perspective");
  capture([&] { editor->projection->textActivated("perspective"); });
  EXPECT_EQ(front.projection_type, "perspective");
  EXPECT_EQ(undo_text(), "Undo Edit Front Projection");
  EXPECT_EQ(lines_of(canvas()),
            restarted_lines(
                "c\ni Front\nt perspective\np 0 0 5\ns 0 0 0.45 0.45\nw -2 2 -2 2 -2 2\n"
                "c\ni Side\nt perspective\nn 1 0.3 1\np 0 0 8\nw -3 3 -3 3 -4 4\ns 0.5 0.5 1 1\n"));
  EXPECT_NE(lines_of(canvas()), before);
}

// With view volumes shown, an edit of one camera redraws its volume in the other's viewport.
TEST_F(CameraEditor, EditRedrawsTheOtherViewportsVolume) {
  camera_editor* editor = open_editor();
  capture([&] { contents->camera_menu_commands.show_view_volumes->trigger(); });
  ASSERT_TRUE(world.view_volumes);
  const auto in_side = [&] {  // Front's volume edges in Side's viewport
    std::vector<std::array<int, 5>> lines;
    const item_handle* handles = view_volumes_of(world)->lines_of(1, 0);
    for (int k = 0; k < 12; ++k) {
      const canvas_model::item_view v = canvas().view(handles[k]);
      lines.push_back({v.x1, v.y1, v.x2, v.y2, v.state == item_state::hidden});
    }
    return lines;
  };
  const auto before = in_side();
  type(editor->entries[camera_field::window], "-1 1 -1 1 -1 1");
  EXPECT_NE(in_side(), before);
  capture([&] { contents->edit_menu->actions().at(0)->trigger(); });
  EXPECT_EQ(in_side(), before);
}

// Add Camera copies the chosen one; Remove Camera takes one away, never the last. The canvas,
// the fly dialog's list and the view volumes follow; the history, kept camera by camera, goes.
TEST_F(CameraEditor, AddAndRemoveKeepTheFlyDialogAndVolumesInStep) {
  camera_editor* editor = open_editor();
  contents->ob_fly_frame->fly_window();
  cl_fly_dialog* fly = contents->ob_fly_frame->top;
  capture([&] { contents->camera_menu_commands.show_view_volumes->trigger(); });
  editor->chooser->activated(1);
  capture([&] { editor->add_button->click(); });
  ASSERT_EQ(world.cameras.size(), 3u);
  EXPECT_EQ(editor->chooser->itemText(2), "3: Camera 3");
  EXPECT_EQ(editor->chooser->currentIndex(), 2);
  EXPECT_EQ(editor->entries[camera_field::name]->text(), "Camera 3");
  ASSERT_EQ(fly->camera_selector->count(), 3);
  EXPECT_EQ(fly->camera_selector->itemText(2), "Camera 3");
  EXPECT_NE(view_volumes_of(world)->lines_of(0, 2), nullptr);
  EXPECT_FALSE(contents->edit_menu->actions().at(0)->isEnabled());
  EXPECT_EQ(status(), "Added Camera 3");

  type(editor->entries[camera_field::viewport], "0 0.5 0.45 1");
  capture([&] { contents->camera_menu_commands.show_view_volumes->trigger(); });
  const std::string copy =
      "c\ni Camera 3\nt perspective\nn 1 0.3 1\np 0 0 8\nw -3 3 -3 3 -4 4\ns 0 0.5 0.45 1\n";
  EXPECT_EQ(lines_of(canvas()), restarted_lines(std::string(cameras_text) + copy));

  editor->chooser->activated(0);
  capture([&] { editor->remove_button->click(); });
  ASSERT_EQ(world.cameras.size(), 2u);
  EXPECT_EQ(editor->chooser->itemText(0), "1: Side");
  EXPECT_EQ(fly->camera_selector->itemText(0), "Side");
  EXPECT_EQ(fly->camera_selector->count(), 2);
  EXPECT_EQ(lines_of(canvas()),
            restarted_lines("c\ni Side\nt perspective\nn 1 0.3 1\np 0 0 8\nw -3 3 -3 3 -4 4\n"
                            "s 0.5 0.5 1 1\n" +
                            copy));
  capture([&] { editor->remove_button->click(); });
  ASSERT_EQ(world.cameras.size(), 1u);
  capture([&] { editor->remove_button->click(); });
  EXPECT_EQ(world.cameras.size(), 1u);
  EXPECT_TRUE(status().contains("last camera")) << status().toStdString();
}

// Remove Camera: an open fly dialog keeps to the camera it had chosen; when that camera is the
// one removed, it takes the first and shows that camera's VRP.
TEST_F(CameraEditor, AFlyDialogFollowsItsCameraThroughARemoval) {
  camera_editor* editor = open_editor();
  capture([&] { editor->add_button->click(); });  // Front, Side, Camera 3
  world.cameras[2]->vrp = {0.5, 0.25, 0};
  contents->ob_fly_frame->fly_window();
  cl_fly_dialog* fly = contents->ob_fly_frame->top;
  fly->camera_selector->setCurrentIndex(1);
  fly->combo_selected("Side");
  editor->chooser->activated(0);
  capture([&] { editor->remove_button->click(); });  // Front goes
  EXPECT_EQ(fly->camera_number_to_fly, 0);
  EXPECT_EQ(fly->camera_var(), "Side");

  fly->fly_1_box->setText("[9,9,9]");
  editor->chooser->activated(0);
  capture([&] { editor->remove_button->click(); });  // Side goes: the first is Camera 3
  EXPECT_EQ(fly->camera_number_to_fly, 0);
  EXPECT_EQ(fly->camera_var(), "Camera 3");
  EXPECT_EQ(fly->fly_1_box->text(), "[0.5,0.25,0.0]");
}

// A field being typed in keeps its text when a command elsewhere refreshes the others.
TEST_F(CameraEditor, FieldBeingTypedInKeepsItsText) {
  camera_editor* editor = open_editor();
  QLineEdit* vup = editor->entries[camera_field::vup];
  vup->setFocus();
  QTest::keyClicks(vup, "9");
  const QString typed = vup->text();
  world.cameras[0]->vrp.x = 0.5;  // as a command would move it
  editor->refresh();
  EXPECT_EQ(vup->text(), typed);
  EXPECT_EQ(editor->entries[camera_field::vrp]->text(), "[0.5, 0.0, 0.0]");
}

}  // namespace

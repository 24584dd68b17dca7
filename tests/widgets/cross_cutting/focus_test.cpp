// Where the keys go: nothing holds them at start-up, a click on a label leaves them there, the
// canvas border shows when the canvas has them, and Enter in the file name loads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <string>
#include <vector>

#include <QStyle>
#include <QStyleOptionSpinBox>
#include "assembled_window.h"
#include "bar_test_support.h"
#include "image_print.h"
#include "widgets_05/bars/cl_rotate_frame.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/kit/list_spin_box.h"

namespace {

struct focus_fixture : assembled_window {
  canvas_widget& canvas() { return *contents->ob_canvas_frame->widget; }
  // A key as a person types it: to whatever holds the keyboard focus, else to the window.
  void type(char key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &window, key);
  }
  std::vector<QString> entry_texts() {
    std::vector<QString> texts;
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) texts.push_back(e->text());
    return texts;
  }
  QLabel* label(const QString& text) {
    for (QLabel* l : window.findChildren<QLabel*>())
      if (l->text() == text) return l;
    return nullptr;
  }
  QPoint canvas_corner() { return {canvas().width() - 5, canvas().height() - 5}; }
};

using Focus = focus_fixture;

TEST_F(Focus, NoControlHoldsTheKeysAtStartOrAfterAClickOnALabel) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(focused == nullptr || focused == &window) << focused->metaObject()->className();
  const std::vector<QString> before = entry_texts();
  const point vrp = world.cameras.front()->vrp;
  for (const QString text : {"Filename: ", "Degree:", "Steps"}) {
    SCOPED_TRACE(text.toStdString());
    ASSERT_NE(label(text), nullptr);
    QTest::mouseClick(label(text), Qt::LeftButton);
    const console_output out = capture([&] {
      for (char key : {'f', 'r', 'R', 'b', 'x'}) type(key);
    });
    EXPECT_EQ(out.out + out.err, "");
    EXPECT_EQ(entry_texts(), before);
    EXPECT_EQ(world.cameras.front()->vrp, vrp);
  }
}

// After a click on a spin box's arrow the keys still reach the canvas: "f" moves the camera and
// types nothing into the spin box.
TEST_F(Focus, ASpinBoxArrowLeavesTheKeysWithTheCanvas) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas_corner());
  list_spin_box* degree = contents->ob_rotate_frame->spinbox_degree;
  QStyleOptionSpinBox option;
  option.initFrom(degree);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                       QStyle::SC_SpinBoxEditField;
  option.frame = true;
  const QPoint up = degree->style()
                        ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, degree)
                        .center();
  const point vrp = world.cameras.front()->vrp;
  const console_output out = capture([&] {
    QTest::mouseClick(degree, Qt::LeftButton, {}, up);
    type('f');
  });
  EXPECT_EQ(out.out.substr(0, out.out.find('\n')), "Degree  100  is selected!");
  EXPECT_NE(out.out.find("f key was pressed"), std::string::npos) << out.out;
  EXPECT_EQ(degree->text(), "100");
  EXPECT_NE(world.cameras.front()->vrp, vrp);
}

// The border shows the focus colour while the canvas has the keys, and what it showed before
// once they go elsewhere; inside the border nothing changes.
TEST_F(Focus, TheCanvasBorderShowsWhenTheCanvasHasTheKeys) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QImage before = canvas().grab().toImage();
  QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas_corner());
  ASSERT_TRUE(canvas().hasFocus());
  const QImage focused = canvas().grab().toImage();
  const QColor focus_colour = canvas().palette().color(QPalette::Highlight);
  ASSERT_NE(focus_colour, QColor(Qt::yellow));
  const int w = before.width(), h = before.height();
  for (const QPoint p : {QPoint(0, 0), QPoint(1, h / 2), QPoint(w - 1, h - 1), QPoint(w / 2, h - 2),
                         QPoint(w - 2, 7), QPoint(30, 1)}) {
    SCOPED_TRACE(p.x() * 10000 + p.y());
    EXPECT_EQ(focused.pixelColor(p), focus_colour);
  }
  for (const QPoint p : {QPoint(2, 2), QPoint(w / 2, h / 2), QPoint(w - 3, h - 3)})
    EXPECT_EQ(focused.pixelColor(p), before.pixelColor(p));

  QTest::mouseClick(contents->ob_loadfile_frame->var_filename, Qt::LeftButton);
  ASSERT_FALSE(canvas().hasFocus());
  EXPECT_EQ(canvas().grab().toImage(), before);
}

// The regions the canvas paints while it is watched.
struct paint_log : QObject {
  std::vector<QRegion> regions;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
};

// Taking the keys and giving them up repaint the border and nothing inside it, once each; a
// menu opened over the canvas and closed again, which takes the keys for a while without
// moving them elsewhere, repaints nothing at all.
TEST_F(Focus, AFocusChangeRepaintsTheBorderAloneAndAMenuNothing) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  paint_log log;
  canvas().installEventFilter(&log);
  const QRegion inside = QRegion(canvas().rect().adjusted(2, 2, -2, -2));
  const auto painted_inside = [&] {
    for (const QRegion& r : log.regions)
      if (r.intersects(inside)) return true;
    return false;
  };
  QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas_corner());
  ASSERT_TRUE(canvas().hasFocus());
  QApplication::processEvents();
  EXPECT_FALSE(painted_inside());
  EXPECT_FALSE(log.regions.empty());  // the border, in the focus colour

  log.regions.clear();
  contents->view_menu->popup(canvas().mapToGlobal(canvas().rect().center()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(contents->view_menu));
  contents->view_menu->close();
  QApplication::processEvents();
  EXPECT_TRUE(canvas().hasFocus());
  EXPECT_TRUE(log.regions.empty()) << log.regions.size() << " paints";

  QTest::mouseClick(contents->ob_loadfile_frame->var_filename, Qt::LeftButton);
  ASSERT_FALSE(canvas().hasFocus());
  QApplication::processEvents();
  EXPECT_FALSE(painted_inside());
  EXPECT_EQ(log.regions.size(), 1u);
  canvas().removeEventFilter(&log);
}

// Enter in the file name does what Load does: the same output, the same scene.
TEST_F(Focus, EnterInTheFileNameLoadsAsLoadDoes) {
  const std::string mesh = write("triangle.txt", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string patch = write("patch.txt", "n 3\nv 0 0 0\nf 1 1\n");
  QLineEdit* name = contents->ob_loadfile_frame->var_filename;
  // How often the cameras have drawn (a load draws them, a failed one does not), and the edges.
  const auto scene = [&] {
    return std::pair{contents->ob_canvas_frame->canvas.flush_count(), world.number_of_edges};
  };
  for (const std::string& file :
       {mesh, folder.filePath("missing.txt").toStdString(), std::string(), patch}) {
    SCOPED_TRACE(file);
    name->setText(QString::fromStdString(file));
    const auto at_start = scene();
    const console_output by_button =
        capture([&] { contents->ob_loadfile_frame->load_button->click(); });
    const auto after_button = scene();
    const console_output by_enter = capture([&] { QTest::keyClick(name, Qt::Key_Return); });
    const auto after_enter = scene();
    EXPECT_EQ(by_enter.out, by_button.out);
    EXPECT_EQ(by_enter.err, by_button.err);
    EXPECT_EQ(after_enter.second, after_button.second);
    const bool loaded = by_button.err.empty();
    EXPECT_EQ(after_button.first != at_start.first, loaded);
    EXPECT_EQ(after_enter.first != after_button.first, loaded);
  }
}

}  // namespace

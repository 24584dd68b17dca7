/*
 * Checks the canvas widget from both sides: what it paints for the items of a canvas_model, and
 * how it passes Qt mouse and key events back to the handlers and bindings registered there.
 * Painting tests grab the widget into an image and probe pixels, or log paint events to see when
 * and where a repaint happens. Pointer and key tests record each handler call as a string and
 * compare the sequences. The fixtures build the model before the widget, which refers to it, and
 * tests that depend on exposure or focus first wait for the window to reach that state.
 */
#include "widgets_05/canvas/canvas_widget.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <string>
#include <vector>

namespace {

const QColor yellow(255, 255, 0);
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor green(0, 255, 0);
const QColor cyan(0, 255, 255);

// Grabbing renders the widget even when it has not been shown, so the pixel tests need no window.
QImage picture(canvas_widget& widget) { return widget.grab().toImage(); }

// Comparing names such as #ffff00 makes a failed check print readable colours.
std::string name_of(const QColor& c) { return c.name().toStdString(); }

// All three channels must be low, so the yellow background, with red and green at 255, is not
// dark.
bool is_dark(const QColor& c) { return c.red() < 128 && c.green() < 128 && c.blue() < 128; }

// Dark pixels in the box [left, right) x [top, bottom) of the picture.
int dark_pixels(const QImage& image, int left, int top, int right, int bottom) {
  int count = 0;
  // The box is clipped to the image because pixelColor must not be asked for a position outside
  // it.
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
      count += is_dark(image.pixelColor(x, y));
  return count;
}

// Records the area of every paint the widget receives.
struct paint_log : QObject {
  std::vector<QRect> areas;
  bool eventFilter(QObject*, QEvent* event) override {
    // For a paint made of several pieces, rect() is the box around all of them.
    if (event->type() == QEvent::Paint) areas.push_back(static_cast<QPaintEvent*>(event)->rect());
    // Returning false lets the event go on to the widget, so logging does not suppress the paint.
    return false;
  }
};

struct canvas_fixture : ::testing::Test {
  canvas_model model{200, 200};
  canvas_widget widget{model};
  // The 200 by 200 canvas plus the 4 pixels its border adds in each direction.
  void SetUp() override { widget.resize(204, 204); }
};

using CanvasPainting = canvas_fixture;

TEST_F(CanvasPainting, DrawsItemsInStackingOrderWithTheirStates) {
  model.create_rectangle(10, 10, 60, 50, "white");
  model.create_line(0, 100, 199, 100, item_state::normal);
  model.create_rectangle(20, 90, 40, 110, "#0f0");         // covers part of the line below it
  model.create_line(30, 80, 30, 120, item_state::normal);  // lies above that rectangle
  model.create_line(100, 60, 100, 80, item_state::disabled);
  model.create_line(120, 60, 120, 80, item_state::hidden);
  // Rectangles are created without a state argument, so hiding or disabling one takes a second
  // call through its handle.
  const item_handle hidden = model.create_rectangle(150, 150, 190, 190, "white");
  model.set_state(hidden, item_state::hidden);
  const item_handle disabled = model.create_rectangle(150, 10, 190, 40, "#0ff");
  model.set_state(disabled, item_state::disabled);

  const QImage image = picture(widget);
  struct probe {
    const char* name;
    int x, y;
    QColor expected;
  };
  // Probes use the items' own coordinates. At (25,100) the green rectangle covers the horizontal
  // line made before it; at (30,95) the vertical line made after it shows on top.
  const probe probes[] = {
      {"background", 5, 180, yellow},
      {"rectangle inside", 35, 30, white},
      {"rectangle left outline", 10, 30, black},
      {"rectangle right outline", 60, 30, black},
      {"rectangle top outline", 35, 10, black},
      {"rectangle bottom outline", 35, 50, black},
      {"just outside the rectangle", 61, 30, yellow},
      {"line", 100, 100, black},
      {"line under a later rectangle", 25, 100, green},
      {"line over an earlier rectangle", 30, 95, black},
      {"disabled line is drawn", 100, 70, black},
      {"hidden line is not drawn", 120, 70, yellow},
      {"hidden rectangle is not drawn", 170, 170, yellow},
      {"disabled rectangle is drawn", 170, 25, cyan},
  };
  for (const probe& p : probes) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(name_of(image.pixelColor(p.x, p.y)), name_of(p.expected));
  }
}

TEST_F(CanvasPainting, TextsSitAtTheirAnchorCornerAndHitTestWithTheirFontBox) {
  // Sizes come from the widget's own font, so the checks do not depend on which font the platform
  // supplies.
  const QFontMetrics metrics = widget.fontMetrics();
  const int w = metrics.horizontalAdvance("Front"), h = metrics.height();
  const item_handle left_text = model.create_text(50, 50, text_anchor::top_left, "Front");
  model.create_text(150, 120, text_anchor::top_right, "Front");

  // The model's text size must agree with the font the widget paints with, or hit tests would miss
  // the drawn text.
  EXPECT_EQ(model.text_extent("Front"), (std::pair{w, h}));
  const QImage image = picture(widget);
  // More than 10 dark pixels is enough to show that glyphs were drawn, without relying on their
  // shapes. The right-anchored text is looked for in the box from 150 - w to 150.
  EXPECT_GT(dark_pixels(image, 50, 50, 50 + w, 50 + h), 10);
  EXPECT_EQ(dark_pixels(image, 0, 50, 50, 50 + h), 0);
  EXPECT_EQ(dark_pixels(image, 0, 0, 200, 49), 0);
  EXPECT_GT(dark_pixels(image, 150 - w, 120, 150, 120 + h), 10);
  EXPECT_EQ(dark_pixels(image, 151, 120, 200, 120 + h), 0);
  // Two pixels inside the right edge at half height may fall between strokes; the hit counts for
  // the whole text box, not just for inked pixels.
  EXPECT_EQ(model.item_at(50 + w - 2, 50 + h / 2), left_text);
}

TEST_F(CanvasPainting, FlushRepaintsOnlyTheChangedAreaAtOnce) {
  const item_handle line = model.create_line(10, 10, 20, 10, item_state::normal);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  // Flushes the creation of the line before logging starts, so that the log sees only the move.
  model.flush();
  paint_log log;
  widget.installEventFilter(&log);

  model.move(line, 150, 150, 160, 150);
  model.flush();  // no event processing: the paint must already have happened

  // One paint has to cover both the old place, to erase the line, and the new one.
  ASSERT_EQ(log.areas.size(), 1u);
  EXPECT_TRUE(log.areas[0].contains(QRect(QPoint(10, 10), QPoint(20, 10))));
  EXPECT_TRUE(log.areas[0].contains(QRect(QPoint(150, 150), QPoint(160, 150))));
  // The two places span x from 10 to 160, which is 151 pixels. The limit of 170 leaves room for a
  // margin but rules out a repaint of the full 204.
  EXPECT_LT(log.areas[0].width(), 170);
  // Comes after the log checks because grabbing sends the widget a paint event too.
  EXPECT_EQ(name_of(picture(widget).pixelColor(155, 150)), name_of(black));
  widget.removeEventFilter(&log);
}

TEST_F(CanvasPainting, ChangesOutsideAFlushArePaintedAfterThePointerEvent) {
  const item_handle rect = model.create_rectangle(10, 10, 60, 60, "white");
  model.attach(rect, pointer_event_kind::left_press,
               model.register_handler([&](const pointer_event&) { model.set_fill(rect, "#0f0"); }));
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  // Handles paints still pending from the show, which would otherwise be logged as if the press
  // had caused them.
  QCoreApplication::processEvents();
  paint_log log;
  widget.installEventFilter(&log);

  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.areas.empty(); }));

  EXPECT_TRUE(log.areas[0].contains(QRect(QPoint(10, 10), QPoint(60, 60))));
  widget.removeEventFilter(&log);
}

TEST_F(CanvasPainting, AsksForTheNominalSizePlusBorderAndKeepsAskingIt) {
  EXPECT_EQ(widget.sizeHint(), QSize(204, 204));
  model.set_size(500, 300);
  // The hint stays at the original 200 plus 4 even after the model is resized, so a resize does
  // not feed back into the size the layout is asked for.
  EXPECT_EQ(widget.sizeHint(), QSize(204, 204));
  EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(widget.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

// Pointer delivery from real Qt mouse events to the model's item handlers.
struct pointer_fixture : canvas_fixture {
  std::vector<std::string> events;
  item_handle rect = model.create_rectangle(10, 10, 100, 100, "white");
  void SetUp() override {
    canvas_fixture::SetUp();
    // The order must match the enumerators of pointer_event_kind, since the index is cast to that
    // type below; a changed order would log events under the wrong names.
    const char* names[] = {"left_press",  "left_release",  "left_drag",
                           "right_press", "right_release", "right_drag"};
    for (int k = 0; k < 6; ++k) {
      const std::string name = names[k];
      model.attach(rect, static_cast<pointer_event_kind>(k),
                   model.register_handler([this, name](const pointer_event& e) {
                     events.push_back(name + "@" + std::to_string(e.x) + "," + std::to_string(e.y));
                   }));
    }
    // Taking the focus is left to this handler, which the focus test relies on.
    model.set_canvas_left_press([this](const pointer_event&) { model.focus_set(); });
  }
};

using CanvasPointer = pointer_fixture;

TEST_F(CanvasPointer, GesturesReachThePressedItemUntilRelease) {
  struct gesture {
    const char* name;
    Qt::MouseButton button;
    std::vector<std::string> expected;
  };
  // The pressed rectangle ends at 100, yet the drag and release at (-5,300) still reach it, with
  // coordinates that are not clamped to the canvas. The middle button delivers nothing.
  const gesture gestures[] = {
      {"left",
       Qt::LeftButton,
       {"left_press@20,30", "left_drag@40,35", "left_drag@-5,300", "left_release@-5,300"}},
      {"right",
       Qt::RightButton,
       {"right_press@20,30", "right_drag@40,35", "right_drag@-5,300", "right_release@-5,300"}},
      {"middle", Qt::MiddleButton, {}},
  };
  for (const gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    events.clear();
    QTest::mousePress(&widget, g.button, {}, QPoint(20, 30));
    QTest::mouseMove(&widget, QPoint(40, 35));
    QTest::mouseMove(&widget, QPoint(-5, 300));  // outside the item and the widget
    QTest::mouseRelease(&widget, g.button, {}, QPoint(-5, 300));
    EXPECT_EQ(events, g.expected);
  }
}

TEST_F(CanvasPointer, LeftPressFocusesTheCanvasAndRightPressDoesNot) {
  QWidget window;
  auto* other = new QWidget(&window);
  other->setFocusPolicy(Qt::StrongFocus);
  // Parented before the window is shown, so the canvas becomes visible along with it.
  widget.setParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();

  QTest::mouseClick(&widget, Qt::RightButton, {}, QPoint(150, 150));
  EXPECT_TRUE(other->hasFocus());
  QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(150, 150));  // on no item
  EXPECT_TRUE(widget.hasFocus());
  // The canvas is a member of the fixture, so it has to leave the window before the window is
  // destroyed and deletes its children.
  widget.setParent(nullptr);
}

TEST_F(CanvasPointer, AFailingHandlerIsReportedAndDeliveryGoesOn) {
  // Takes the place of the fixture's left_press handler, which is why no left_press appears in the
  // events expected below.
  model.attach(rect, pointer_event_kind::left_press,
               model.register_handler(
                   [](const pointer_event&) -> void { throw std::runtime_error("bad press"); }));
  ::testing::internal::CaptureStderr();
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(20, 30));
  QTest::mouseMove(&widget, QPoint(25, 30));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(25, 30));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: bad press\n");
  EXPECT_EQ(events, (std::vector<std::string>{"left_drag@25,30", "left_release@25,30"}));
}

// Key names and characters as the model receives them.
struct key_fixture : ::testing::Test {
  canvas_model model{200, 200};
  QWidget window;
  // Owned by the window, which is declared after the model and so is destroyed, along with the
  // canvas, while the model still exists.
  canvas_widget* widget = new canvas_widget(model, &window);
  std::vector<std::string> ran;
  void SetUp() override {
    for (const char* name :
         {"Up", "Down", "Left", "Right", "Shift-Up", "Shift-Down", "Shift-Left", "Shift-Right"})
      model.bind_key(name, [this, name] { ran.push_back(name); });
    // Only r is bound in both cases; F and B stay unbound so that the test can show that letter
    // case matters.
    for (const char* c : {"f", "b", "r", "R"}) model.bind_char(c, [this, c] { ran.push_back(c); });
    widget->resize(204, 204);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Keys are sent to the window rather than to the canvas, so Qt's focus decides who receives
  // them. The handle exists once the window has been shown.
  QWindow* handle() { return window.windowHandle(); }
};

using CanvasKeys = key_fixture;

TEST_F(CanvasKeys, ArrowsByNameWithShiftFirstAndLettersByCharacter) {
  widget->setFocus();
  struct key_case {
    const char* name;
    Qt::Key key;
    char ascii;  // 0: sent by key code
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> expected;
  };
  const key_case cases[] = {
      {"Up", Qt::Key_Up, 0, {}, {"Up"}},
      {"Down", Qt::Key_Down, 0, {}, {"Down"}},
      {"Left", Qt::Key_Left, 0, {}, {"Left"}},
      {"Right", Qt::Key_Right, 0, {}, {"Right"}},
      {"Shift+Up runs only the Shift binding", Qt::Key_Up, 0, Qt::ShiftModifier, {"Shift-Up"}},
      {"Shift+Down", Qt::Key_Down, 0, Qt::ShiftModifier, {"Shift-Down"}},
      {"Shift+Left", Qt::Key_Left, 0, Qt::ShiftModifier, {"Shift-Left"}},
      {"Shift+Right", Qt::Key_Right, 0, Qt::ShiftModifier, {"Shift-Right"}},
      {"f", Qt::Key_F, 'f', {}, {"f"}},
      {"b", Qt::Key_B, 'b', {}, {"b"}},
      {"r", Qt::Key_R, 'r', {}, {"r"}},
      {"R is Shift+r", Qt::Key_R, 'R', Qt::ShiftModifier, {"R"}},
      {"F runs nothing", Qt::Key_F, 'F', Qt::ShiftModifier, {}},
      {"B runs nothing", Qt::Key_B, 'B', Qt::ShiftModifier, {}},
      {"x runs nothing", Qt::Key_X, 'x', {}, {}},
      {"Ctrl+r runs nothing", Qt::Key_R, 'r', Qt::ControlModifier, {}},
      {"Alt+f runs nothing", Qt::Key_F, 'f', Qt::AltModifier, {}},
      {"Ctrl+Up runs nothing", Qt::Key_Up, 0, Qt::ControlModifier, {}},
  };
  for (const key_case& k : cases) {
    SCOPED_TRACE(k.name);
    ran.clear();
    // Letters are sent as characters because their bindings tell r from R, which share one key
    // code.
    if (k.ascii)
      QTest::keyClick(handle(), k.ascii, k.modifiers);
    else
      QTest::keyClick(handle(), k.key, k.modifiers);
    EXPECT_EQ(ran, k.expected);
  }
}

TEST_F(CanvasKeys, KeysReachTheCanvasOnlyOnceALeftPressGaveItFocus) {
  auto* entry = new QWidget(&window);
  entry->setFocusPolicy(Qt::StrongFocus);
  // Needs its own show(), since a child added to a window already visible stays hidden.
  entry->show();
  model.set_canvas_left_press([this](const pointer_event&) { model.focus_set(); });
  entry->setFocus();

  QTest::keyClick(handle(), Qt::Key_Up);
  QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(50, 50));
  QTest::keyClick(handle(), Qt::Key_Down);
  // Neither key ran a binding: the first went to the focused entry, and the right click in between
  // did not move the focus to the canvas.
  EXPECT_TRUE(ran.empty());

  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::keyClick(handle(), Qt::Key_Up);
  EXPECT_EQ(ran, std::vector<std::string>{"Up"});
}

}  // namespace

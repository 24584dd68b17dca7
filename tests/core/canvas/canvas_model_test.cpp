/*
 * Drives a canvas_model as its callers do and checks what they can see of it: which item hears the
 * pointer, how items stack, which keys run and what area is reported for repainting. The pointer
 * tests attach handlers made by a recorder, feed presses, drags and releases, and compare the list
 * of strings the handlers left behind. The stacking tests walk the items from bottom to top and
 * compare handles. The later tests write runs of lines through a line_batch and check that a run
 * survives lines inserted around it, being concealed and being made again. take_dirty empties the
 * changed area, so a test calls it before a step whose repaint it measures.
 */
#include "graphic_05/canvas/canvas_model.h"

#include <gtest/gtest.h>

#include "graphic_05/canvas/line_batch.h"
#include "graphic_05/support/failure.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Turns handler calls into text that a test can compare in one go, order included. The handlers
// keep a pointer to this object, so it must stay where it is for as long as the canvas may call
// them; a copy would not receive their events.
struct recorder {
  canvas_model& canvas;
  std::vector<std::string> events;
  handler_id make(const std::string& name) {
    // The name is captured by value because the argument is usually a temporary. A press at (75,
    // 75) on the handler named "above" is logged as "above@75,75", so the log shows the
    // coordinates handed over as well as the receiver.
    return canvas.register_handler([this, name](const pointer_event& e) {
      events.push_back(name + "@" + std::to_string(e.x) + "," + std::to_string(e.y));
    });
  }
};

// Every test starts with an empty canvas and a recorder of the handlers' calls on it.
struct CanvasModel : ::testing::Test {
  canvas_model canvas;
  // Declared after the canvas because members are built in that order, and the recorder refers to
  // it.
  recorder r{canvas, {}};
};

TEST_F(CanvasModel, PressGoesToTopmostAnsweringItem) {
  const item_handle below = canvas.create_rectangle(0, 0, 100, 100, "white");
  const item_handle above = canvas.create_rectangle(50, 50, 150, 150, "white");
  canvas.attach(below, pointer_event_kind::left_press, r.make("below"));
  canvas.attach(above, pointer_event_kind::left_press, r.make("above"));

  // The rectangles overlap from 50 to 100 in both directions, so the next three presses hit both
  // and the upper one's state alone decides who answers. Each press has coordinates of its own,
  // which tells the log entries apart.
  canvas.press(mouse_button::left, 75, 75);
  canvas.release(mouse_button::left, 75, 75);
  canvas.set_state(above, item_state::disabled);
  canvas.press(mouse_button::left, 76, 76);
  canvas.release(mouse_button::left, 76, 76);
  canvas.set_state(above, item_state::hidden);
  canvas.press(mouse_button::left, 77, 77);
  canvas.release(mouse_button::left, 77, 77);
  canvas.set_state(above, item_state::normal);
  canvas.press(mouse_button::left, 10, 10);  // only the lower one is there
  canvas.release(mouse_button::left, 10, 10);

  EXPECT_EQ(r.events,
            (std::vector<std::string>{"above@75,75", "below@76,76", "below@77,77", "below@10,10"}));
}

TEST_F(CanvasModel, ItemWithoutHandlersSwallowsThePress) {
  const item_handle rect = canvas.create_rectangle(0, 0, 100, 100, "white");
  canvas.attach(rect, pointer_event_kind::left_press, r.make("rect"));
  canvas.attach(rect, pointer_event_kind::left_drag, r.make("drag"));
  canvas.create_text(10, 10, text_anchor::top_left, "name");  // no handlers, lies above
  // The press lands on the text, whose corner is at (10, 10), and is not passed down to the
  // rectangle. The text then holds the gesture, so the rectangle's drag handler stays silent too,
  // although (40, 40) lies inside the rectangle.
  canvas.press(mouse_button::left, 12, 12);
  canvas.drag(40, 40);
  canvas.release(mouse_button::left, 40, 40);
  EXPECT_TRUE(r.events.empty());
}

TEST_F(CanvasModel, GrabKeepsTheGestureOnThePressedItemUntilRelease) {
  const item_handle line = canvas.create_line(0, 10, 100, 10, item_state::normal);
  const item_handle other = canvas.create_rectangle(200, 0, 300, 100, "white");
  for (auto [kind, name] : {std::pair{pointer_event_kind::left_press, "press"},
                            std::pair{pointer_event_kind::left_drag, "drag"},
                            std::pair{pointer_event_kind::left_release, "release"}})
    canvas.attach(line, kind, r.make(name));
  canvas.attach(other, pointer_event_kind::left_drag, r.make("other"));

  // The line runs at y = 10 and the press is at y = 11: a line can be hit from at least one pixel
  // away.
  canvas.press(mouse_button::left, 50, 11);
  canvas.set_state(line, item_state::hidden);  // the line moves away during the gesture
  canvas.drag(250, 50);                        // over another item
  canvas.drag(-20, 900);                       // outside the canvas
  canvas.release(mouse_button::left, -20, 900);
  canvas.drag(250, 50);  // no button down: nobody hears it

  EXPECT_EQ(r.events, (std::vector<std::string>{"press@50,11", "drag@250,50", "drag@-20,900",
                                                "release@-20,900"}));
}

TEST_F(CanvasModel, AttachingAgainReplacesAndRightButtonHasItsOwnHandlers) {
  const item_handle rect = canvas.create_rectangle(0, 0, 10, 10, "white");
  canvas.attach(rect, pointer_event_kind::right_press, r.make("first"));
  canvas.attach(rect, pointer_event_kind::right_press, r.make("second"));
  canvas.attach(rect, pointer_event_kind::left_press, r.make("left"));
  canvas.press(mouse_button::right, 5, 5);
  canvas.release(mouse_button::right, 5, 5);
  EXPECT_EQ(r.events, (std::vector<std::string>{"second@5,5"}));
}

TEST_F(CanvasModel, OtherButtonDuringAGestureGoesToTheGrabbingItem) {
  int left_presses = 0;
  canvas.set_canvas_left_press([&](const pointer_event&) { ++left_presses; });
  const item_handle a = canvas.create_rectangle(0, 0, 10, 10, "white");
  const item_handle b = canvas.create_rectangle(20, 0, 30, 10, "white");
  canvas.attach(a, pointer_event_kind::right_press, r.make("a right"));
  canvas.attach(a, pointer_event_kind::right_drag, r.make("a right drag"));
  canvas.attach(a, pointer_event_kind::right_release, r.make("a right release"));
  canvas.attach(a, pointer_event_kind::left_press, r.make("a left"));
  canvas.attach(a, pointer_event_kind::left_release, r.make("a left release"));
  canvas.attach(b, pointer_event_kind::left_press, r.make("b left"));
  canvas.press(mouse_button::right, 5, 5);
  canvas.press(mouse_button::left, 25, 5);  // over b, but a holds the gesture
  // Both buttons are down, but a has no left_drag handler, so one drag is logged. Releasing the
  // left button next does not end the gesture: the right release still reaches a, at a point
  // outside it.
  canvas.drag(26, 6);
  canvas.release(mouse_button::left, 26, 6);
  canvas.release(mouse_button::right, 26, 6);
  EXPECT_EQ(r.events, (std::vector<std::string>{"a right@5,5", "a left@25,5", "a right drag@26,6",
                                                "a left release@26,6", "a right release@26,6"}));
  // The canvas-wide callback runs even though the press was also delivered to a.
  EXPECT_EQ(left_presses, 1);
}

TEST_F(CanvasModel, CanvasLeftPressRunsForEveryLeftPressOnly) {
  int left_presses = 0;
  canvas.set_canvas_left_press([&](const pointer_event&) { ++left_presses; });
  // Has no handlers: the canvas-wide callback does not depend on the item under the pointer having
  // one.
  canvas.create_rectangle(0, 0, 10, 10, "white");
  canvas.press(mouse_button::left, 5, 5);
  canvas.release(mouse_button::left, 5, 5);
  canvas.press(mouse_button::left, 500, 500);  // empty canvas
  canvas.release(mouse_button::left, 500, 500);
  canvas.press(mouse_button::right, 5, 5);
  canvas.release(mouse_button::right, 5, 5);
  EXPECT_EQ(left_presses, 2);
}

TEST_F(CanvasModel, DeletionKeepsStackingAndHandlesOfOtherItems) {
  std::vector<item_handle> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back(canvas.create_line(i, 0, i, 5, item_state::normal));
  const item_handle text = canvas.create_text(1, 1, text_anchor::top_left, "top");
  // Leaves a single line below the text. Removing the dead entries must not disturb the handles of
  // the items that remain.
  for (int i = 0; i < 2999; ++i) canvas.delete_item(lines[i]);
  const item_handle fresh = canvas.create_line(0, 0, 9, 9, item_state::disabled);  // compacts
  EXPECT_EQ(canvas.item_count(), 3u);
  // Handles of deleted items can come back, so this also requires that the line just made did not
  // get this one.
  EXPECT_FALSE(canvas.exists(lines[0]));
  EXPECT_EQ(canvas.view(lines[2999]).x1, 2999);
  std::vector<item_handle> order;
  canvas.for_each_item([&](const canvas_model::item_view& v) { order.push_back(v.handle); });
  EXPECT_EQ(order, (std::vector<item_handle>{lines[2999], text, fresh}));
}

TEST_F(CanvasModel, KeysByNameThenByCharacter) {
  std::vector<std::string> ran;
  canvas.bind_key("Up", [&] { ran.push_back("Up"); });
  canvas.bind_key("Shift-Up", [&] { ran.push_back("Shift-Up"); });
  canvas.bind_char("r", [&] { ran.push_back("r"); });
  canvas.bind_char("R", [&] { ran.push_back("R"); });
  // The first argument is the key's name and the second its character; each call here gives one of
  // them. Shift-Up must not run the plain Up binding as well, and characters are told apart by
  // case. The result says whether a binding ran: "F" has none.
  EXPECT_TRUE(canvas.deliver_key("Shift-Up", ""));
  EXPECT_TRUE(canvas.deliver_key("", "R"));
  EXPECT_FALSE(canvas.deliver_key("", "F"));
  EXPECT_EQ(ran, (std::vector<std::string>{"Shift-Up", "R"}));
}

TEST_F(CanvasModel, FlushReportsTheChangedAreaOnce) {
  std::vector<pixel_rect> flushed;
  canvas.flush_hook = [&](const pixel_rect& r) { flushed.push_back(r); };
  const item_handle line = canvas.create_line(10, 10, 20, 20, item_state::normal);
  canvas.flush();
  canvas.move(line, 30, 40, 50, 60);
  canvas.flush();
  // Nothing has changed since the flush before, yet the hook is still called, with an empty area,
  // and the flush is counted.
  canvas.flush();
  ASSERT_EQ(flushed.size(), 3u);
  EXPECT_EQ(flushed[0].left, 10);
  EXPECT_EQ(flushed[1].left, 10);  // the old place must be repainted as well as the new
  EXPECT_EQ(flushed[1].bottom, 60);
  EXPECT_TRUE(flushed[2].empty());
  EXPECT_EQ(canvas.flush_count(), 3u);
}

}  // namespace

namespace {

std::vector<item_handle> stacking_order(const canvas_model& canvas) {
  std::vector<item_handle> order;
  canvas.for_each_item([&](const canvas_model::item_view& v) { order.push_back(v.handle); });
  return order;
}

// Lines slipped in below a run of lines keep their colour and leave the run drawing as before.
TEST_F(CanvasModel, ColouredLinesInsertedAboveAnItem) {
  const item_handle rect = canvas.create_rectangle(0, 0, 100, 100, "white");
  const item_handle text = canvas.create_text(0, 0, text_anchor::top_left, "A");
  const line_range run = canvas.create_lines(4, item_state::disabled, {});
  canvas.delete_item(canvas.create_line(1, 1, 1, 1, item_state::normal));  // a dead slot above

  // Above the text means directly below the run, and the handles are returned from bottom to top:
  // rect, text, the two new lines, then the run's four.
  const std::vector<item_handle> inserted = canvas.create_lines_above(text, 2, "#e00000");
  ASSERT_EQ(inserted.size(), 2u);
  std::vector<item_handle> expected = {rect, text, inserted[0], inserted[1]};
  expected.insert(expected.end(), run.begin(), run.end());
  EXPECT_EQ(stacking_order(canvas), expected);
  for (const item_handle line : inserted) {
    const canvas_model::item_view v = canvas.view(line);
    EXPECT_EQ(v.kind, item_kind::coloured_line);
    EXPECT_EQ(v.state, item_state::hidden);
    ASSERT_NE(v.fill, nullptr);
    EXPECT_EQ(*v.fill, "#e00000");
  }
  EXPECT_EQ(canvas.view(run[0]).fill, nullptr);  // plain lines have no colour

  // the run, now further up, is still rewritten line by line
  pixel_rect extent;
  {
    line_batch batch(canvas, run, extent);
    for (std::size_t k = 0; k < run.size(); ++k) batch.show(int(k), 10, int(k) + 5, 20);
  }
  for (std::size_t k = 0; k < run.size(); ++k) {
    EXPECT_EQ(canvas.view(run[k]).x1, int(k));
    EXPECT_EQ(canvas.view(run[k]).state, item_state::normal);
  }
  // The line now passes through (6, 7), where the next check looks. The run's lines are higher and
  // normal but start at y = 10, and the other inserted line is still hidden, so the text is the
  // topmost item that answers.
  canvas.move(inserted[1], 5, 6, 7, 8);
  canvas.set_state(inserted[1], item_state::disabled);
  EXPECT_EQ(canvas.item_at(6, 7), std::optional<item_handle>(text));  // the line does not answer

  for (const item_handle line : inserted) canvas.delete_item(line);
  EXPECT_EQ(canvas.item_count(), 2u + run.size());
  EXPECT_EQ(*canvas.view(rect).fill, "white");  // the freed colours do not leak into others
  const item_handle next = canvas.create_rectangle(0, 0, 1, 1, "blue");
  EXPECT_EQ(*canvas.view(next).fill, "blue");
  // The item to insert above must be alive; this one was deleted a few lines earlier.
  EXPECT_THROW(canvas.create_lines_above(inserted[0], 1, "red"), failure);

  // slipped in within the run: they stack between its lines and answer above those below
  const std::vector<item_handle> within = canvas.create_lines_above(run[1], 1, "#0050ff");
  EXPECT_EQ(stacking_order(canvas),
            (std::vector{rect, text, run[0], run[1], within[0], run[2], run[3], next}));
  // Three lines get the same ends, so at (50, 40) stacking alone decides. Taking away the topmost
  // one each time must uncover run[2], then within[0], then run[1]. The inserted line starts
  // hidden and has to be made normal before it can answer.
  canvas.move(run[1], 40, 40, 60, 40);
  canvas.move(within[0], 40, 40, 60, 40);
  canvas.move(run[2], 40, 40, 60, 40);
  canvas.set_state(within[0], item_state::normal);
  EXPECT_EQ(canvas.item_at(50, 40), std::optional<item_handle>(run[2]));
  canvas.set_state(run[2], item_state::hidden);
  EXPECT_EQ(canvas.item_at(50, 40), std::optional<item_handle>(within[0]));
  canvas.delete_item(within[0]);
  EXPECT_EQ(canvas.item_at(50, 40), std::optional<item_handle>(run[1]));
}

}  // namespace

namespace {

std::array<int, 4> corners(const pixel_rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The ends of the lines a painter is shown, bottom to top.
std::vector<std::array<int, 4>> shown_lines(const canvas_model& canvas) {
  // The area asked for holds every line the tests below draw. Items that arrive through the second
  // callback are left out of the list.
  std::vector<std::array<int, 4>> lines;
  canvas.for_each_shown(
      {0, 0, 1000, 1000},
      [&](int x1, int y1, int x2, int y2) {
        lines.push_back({x1, y1, x2, y2});
      },
      [](const canvas_model::item_view&) {});
  return lines;
}

// Shows the first lines of the run at the given ends and hides the rest. There must be no more
// ends than lines, since a batch throws when it is taken past its last line. The extent starts
// empty on each call, so where the lines were drawn earlier is not carried over, and it is
// declared first so that it outlives the batch.
void show_run(canvas_model& canvas, line_range run, const std::vector<std::array<int, 4>>& ends) {
  pixel_rect extent;
  line_batch batch(canvas, run, extent);
  for (const auto& e : ends) batch.show(e[0], e[1], e[2], e[3]);
  while (!batch.visited_all()) batch.hide();
}

// A concealed run reads as hidden everywhere and keeps what is written into it meanwhile,
// which shows once it is no longer concealed; what it drew, and draws again, is repainted.
TEST_F(CanvasModel, AConcealedRunReadsAsHiddenAndKeepsItsLines) {
  const line_range run =
      canvas.create_lines(3, item_state::disabled, {r.make("line"), 0, 0, 0, 0, 0});
  // Two ends for three lines: the third is hidden, so the drawn area is (10, 10) to (90, 20),
  // which is what concealing must report.
  show_run(canvas, run, {{10, 10, 90, 10}, {10, 20, 90, 20}});
  canvas.take_dirty();
  canvas.conceal_lines(run, true);
  EXPECT_EQ(corners(canvas.take_dirty()), (std::array<int, 4>{10, 10, 90, 20}));
  show_run(canvas, run, {{10, 30, 90, 30}, {10, 40, 90, 40}, {10, 50, 90, 50}});
  EXPECT_TRUE(shown_lines(canvas).empty());
  EXPECT_EQ(canvas.view(run[0]).state, item_state::hidden);
  EXPECT_EQ(canvas.view(run[1]).y1, 40);  // its ends are kept
  EXPECT_FALSE(canvas.any_line_in_state(run, item_state::normal));
  EXPECT_TRUE(canvas.any_line_in_state(run, item_state::hidden));
  EXPECT_FALSE(canvas.item_at(50, 30));
  canvas.press(mouse_button::left, 50, 30);
  canvas.release(mouse_button::left, 50, 30);
  EXPECT_TRUE(r.events.empty());

  // Discards whatever has been marked so far, so that the next check measures the reappearance
  // alone: the lines at y = 30, 40 and 50, not the old ones at 10 and 20.
  canvas.take_dirty();
  canvas.conceal_lines(run, false);
  EXPECT_EQ(corners(canvas.take_dirty()), (std::array<int, 4>{10, 30, 90, 50}));
  EXPECT_EQ(shown_lines(canvas), (std::vector<std::array<int, 4>>{
                                     {10, 30, 90, 30}, {10, 40, 90, 40}, {10, 50, 90, 50}}));
  EXPECT_EQ(canvas.item_at(50, 40), run[1]);
  canvas.delete_lines(run);
  canvas.conceal_lines(run, true);  // lines that are gone are left as they are
}

// A run made again stays where it was among the items, and a gesture pressed on one of its
// lines goes on with the new run's line of that number.
TEST_F(CanvasModel, ARunMadeAgainKeepsItsPlaceAndTheGesture) {
  // The slots follow the order of pointer_event_kind: left press, left release, left drag, then
  // the right button's three, which stay 0.
  const std::array<handler_id, 6> handlers{
      r.make("press"), r.make("release"), r.make("drag"), 0, 0, 0};
  const line_range run = canvas.create_lines(2, item_state::hidden, handlers);
  // Lies above the run, so the order checked at the end shows that the new run took the old one's
  // place; a run simply created would come out on top of this rectangle.
  const item_handle cover = canvas.create_rectangle(0, 0, 5, 5, "white");
  show_run(canvas, run, {{10, 10, 90, 10}, {10, 20, 90, 20}});
  canvas.press(mouse_button::left, 50, 20);
  const line_range again = canvas.remake_lines(run, 4, item_state::hidden, handlers);
  ASSERT_EQ(again.size(), 4u);
  show_run(canvas, again, {{10, 60, 90, 60}, {10, 70, 90, 70}});
  canvas.drag(51, 20);
  canvas.release(mouse_button::left, 52, 20);
  EXPECT_EQ(r.events, (std::vector<std::string>{"press@50,20", "drag@51,20", "release@52,20"}));
  std::vector<item_handle> order;
  canvas.for_each_item([&](const canvas_model::item_view& v) { order.push_back(v.handle); });
  EXPECT_EQ(order, (std::vector<item_handle>{again[0], again[1], again[2], again[3], cover}));
}

}  // namespace

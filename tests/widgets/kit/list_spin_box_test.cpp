/*
 * Checks a spin box that steps through a list of texts but lets a person type anything, and the
 * text entry made beside it. Keys, clicks and wheel turns are sent as Qt events, or stepBy is
 * called directly, and the tests then read the box's text, its focus and the number of stepped
 * signals. A step moves to the neighbouring entry by value, stops at the ends of the list and
 * signals even when the text stays the same. Typing alone does not signal. The focus tests share
 * one window with a second field, which shows where the keys go.
 */
#include "widgets_05/kit/list_spin_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

namespace {

const QStringList degrees = whole_number_texts(0, 350, 10);

// Arrow presses as the keyboard sends them; they reach the spin box's stepBy.
void press_arrow(list_spin_box& box, int direction) {
  // Only the sign of direction counts, and zero would press Down.
  QTest::keyClick(&box, direction > 0 ? Qt::Key_Up : Qt::Key_Down);
}

// A spin box at "5" with a text field below it, in one shown window.
struct box_and_field {
  // The window comes first because the next two initialisers pass it as parent. It owns both
  // children and deletes them, so the plain pointers need no delete.
  QWidget window;
  list_spin_box* box = new list_spin_box(whole_number_texts(0, 10), "5", 3, &window);
  QLineEdit* other = new QLineEdit(&window);
  box_and_field() {
    // Both children start at the top left corner; without the move the field would lie over the
    // box and take its clicks.
    other->move(0, 40);
    window.show();
  }
};

TEST(WholeNumberTexts, lists_the_range_with_its_step) {
  EXPECT_EQ(whole_number_texts(0, 10),
            QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  // Both ends are in the list: 350 / 10 + 1 = 36 entries.
  EXPECT_EQ(degrees.size(), 36);
  EXPECT_EQ(degrees.front(), "0");
  EXPECT_EQ(degrees.back(), "350");
}

TEST(ListSpinBox, arrows_step_through_the_list_and_stop_at_its_ends) {
  struct step_case {
    const char* name;
    QString start;
    int direction;
    QString expected;
  };
  // Up takes the first entry greater than the number in the box and down the last one smaller, so
  // 45.5 goes to 50 or 40. The comparison is by value: 90.0 equals the entry 90 and goes on to
  // 100. Where no entry lies that way, the nearest end is taken, and text that is no number goes
  // to the first entry in either direction.
  const step_case cases[] = {
      {"up from inside", "90", +1, "100"},
      {"down from inside", "90", -1, "80"},
      {"up at the top end stays", "350", +1, "350"},
      {"down at the bottom end stays", "0", -1, "0"},
      {"up from the last but one", "340", +1, "350"},
      {"typed value between entries, up", "45.5", +1, "50"},
      {"typed value between entries, down", "45.5", -1, "40"},
      {"typed value above the list, up", "400", +1, "350"},
      {"typed value above the list, down", "400", -1, "350"},
      {"typed value below the list, up", "-5", +1, "0"},
      {"same number written otherwise, up", "90.0", +1, "100"},
      {"same number written otherwise, down", "90.0", -1, "80"},
      {"typed text, up", "abc", +1, "0"},
      {"typed text, down", "abc", -1, "0"},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    list_spin_box box(degrees, c.start, 3);
    QSignalSpy stepped(&box, &list_spin_box::stepped);
    press_arrow(box, c.direction);
    EXPECT_EQ(box.text(), c.expected);
    EXPECT_EQ(stepped.count(), 1);
  }
}

TEST(ListSpinBox, both_arrows_stay_enabled_at_the_ends_and_never_wrap) {
  list_spin_box box(whole_number_texts(0, 10), "10", 3);
  QSignalSpy stepped(&box, &list_spin_box::stepped);
  for (int i = 0; i < 3; ++i) box.stepBy(1);
  EXPECT_EQ(box.text(), "10");
  box.stepBy(-1);
  EXPECT_EQ(box.text(), "9");
  // A step longer than the list stops at the end: 20 down from 9 gives 0.
  box.stepBy(-20);
  EXPECT_EQ(box.text(), "0");
  box.stepBy(-1);
  EXPECT_EQ(box.text(), "0");
  // One signal for each stepBy call, however far it moved: three up, then -1, -20 and -1 make 6.
  EXPECT_EQ(stepped.count(), 6);
  EXPECT_FALSE(box.wrapping());
}

// The point inside the spin box's up or down arrow, as the style lays it out.
QPoint arrow_centre(const list_spin_box& box, QStyle::SubControl arrow) {
  QStyleOptionSpinBox option;
  // initFrom fills only what all widgets have in common, such as the rectangle and state. The
  // parts and the frame are the spin box's own and must be set before the style can place the
  // arrows.
  option.initFrom(&box);
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                       QStyle::SC_SpinBoxEditField;
  option.frame = true;
  return box.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &box).center();
}

TEST(ListSpinBox, mouse_on_an_arrow_at_an_end_still_signals) {
  struct arrow_case {
    const char* name;
    QString start;
    QStyle::SubControl arrow;
    QString expected;
  };
  const arrow_case cases[] = {
      {"up inside the range", "5", QStyle::SC_SpinBoxUp, "6"},
      {"up at the top end", "10", QStyle::SC_SpinBoxUp, "10"},
      {"down at the bottom end", "0", QStyle::SC_SpinBoxDown, "0"},
  };
  for (const arrow_case& c : cases) {
    SCOPED_TRACE(c.name);
    list_spin_box box(whole_number_texts(0, 10), c.start, 3);
    // Showing the box gives it its proper size, from which arrow_centre then works out where to
    // click.
    box.show();
    QSignalSpy stepped(&box, &list_spin_box::stepped);
    // Qt ignores a click on an arrow that is disabled, so the signal at either end depends on the
    // box keeping both arrows enabled there.
    QTest::mouseClick(&box, Qt::LeftButton, {}, arrow_centre(box, c.arrow));
    EXPECT_EQ(box.text(), c.expected);
    EXPECT_EQ(stepped.count(), 1);
  }
}

TEST(ListSpinBox, typed_text_stays_and_emits_nothing) {
  const QString typed_texts[] = {"45.5", "12", "-3", "abc", " 7 ", ""};
  for (const QString& typed : typed_texts) {
    SCOPED_TRACE(typed.toStdString());
    QWidget window;
    auto* box = new list_spin_box(whole_number_texts(0, 10), "5", 3, &window);
    auto* other = new QLineEdit(&window);
    window.show();
    QSignalSpy stepped(box, &list_spin_box::stepped);
    box->setFocus();
    // Clears the starting 5, so that the typed text stands alone; for the empty case nothing
    // follows and the box must stay empty.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    other->setFocus();  // focus leaving a spin box is where Qt would correct its text
    QCoreApplication::processEvents();
    EXPECT_EQ(box->text(), typed);
    EXPECT_EQ(stepped.count(), 0);
  }
}

TEST(ListSpinBox, width_follows_the_number_of_characters) {
  const list_spin_box narrow(degrees, "90", 3);
  const list_spin_box wide(degrees, "90", 12);
  // Nine zeros, for the 12 - 3 = 9 characters between the two boxes. The next check allows two
  // pixels less than their width.
  const int char_width = narrow.fontMetrics().horizontalAdvance(QString(9, u'0'));
  EXPECT_GE(wide.sizeHint().width() - narrow.sizeHint().width(), char_width - 2);
  EXPECT_GT(narrow.sizeHint().width(), narrow.fontMetrics().horizontalAdvance("000"));
}

TEST(MakeEntry, keeps_its_text_and_is_wider_for_more_characters) {
  QWidget parent;
  // Both entries hold the same text and the parent is not shown, so a difference in width can only
  // come from the character count.
  const QLineEdit* short_entry = make_entry(&parent, "[1,1,1]", 4);
  const QLineEdit* long_entry = make_entry(&parent, "[1,1,1]", 10);
  EXPECT_EQ(long_entry->text(), "[1,1,1]");
  EXPECT_EQ(long_entry->parent(), &parent);
  EXPECT_GT(long_entry->width(), short_entry->width());
  EXPECT_GE(long_entry->width(), long_entry->fontMetrics().horizontalAdvance("0000000000"));
}

}  // namespace

namespace {

// The wheel and the page keys are no arrow presses: they neither step nor take the keys.
TEST(ListSpinBox, wheel_and_page_keys_neither_step_nor_take_focus) {
  box_and_field shown;
  auto& [window, box, other] = shown;
  other->setFocus();
  QSignalSpy stepped(box, &list_spin_box::stepped);
  const QPointF at(box->width() / 2.0, box->height() / 2.0);
  // An angle of 120 is one notch of a common wheel, turned up, which would move a plain spin box
  // by one step.
  QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->text(), "5");
  EXPECT_EQ(box->focusPolicy(), Qt::TabFocus);  // neither a wheel nor an arrow takes the keys
  box->setFocus();
  // A plain QSpinBox moves ten steps for a page key. Here that would go from 5 to 10 and then to
  // 0, so the two keys could not cancel out unseen.
  QTest::keyClick(box, Qt::Key_PageUp);
  QTest::keyClick(box, Qt::Key_PageDown);
  EXPECT_EQ(box->text(), "5");
  EXPECT_EQ(stepped.count(), 0);
}

}  // namespace

namespace {

// An arrow click steps and leaves the keys with whoever had them (so a following "f" is no
// text for the spin box); a click in the text takes them, as in a text field.
TEST(ListSpinBox, arrow_clicks_leave_the_focus_and_text_clicks_take_it) {
  box_and_field shown;
  auto& [window, box, other] = shown;
  // A widget has the focus only while its window is active, so the hasFocus checks below need this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow_centre(*box, arrow));
    EXPECT_TRUE(other->hasFocus());
  }
  EXPECT_EQ(box->text(), "5");  // up, then down
  // Sent to whichever widget has the focus, as a real keyboard would, so the letter shows who kept
  // the keys.
  QTest::keyClick(QApplication::focusWidget(), 'f');
  EXPECT_EQ(box->text(), "5");
  EXPECT_EQ(other->text(), "f");

  auto* text = box->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
  EXPECT_TRUE(box->hasFocus());
  // The click may put the cursor on either side of the 5. End moves it behind, so typing 1 gives
  // 51, which stays although the list ends at 10.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClick(QApplication::focusWidget(), '1');
  EXPECT_EQ(box->text(), "51");
}

}  // namespace

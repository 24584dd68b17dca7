// The menu-command builder: places keep their commands above their end, a command carries its
// shortcuts and tips and fails through the dispatcher, a toggle's mark shows the state after each
// run; and every command of the assembled window carries the shortcuts and tips it always had.
#include <gtest/gtest.h>

#include <QMenu>
#include <stdexcept>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "widgets_05/kit/menu_actions.h"

namespace {

// The tests build commands through add_menu_action and add_menu_toggle on a bare QMenu, read back
// the QAction that comes out, and trigger it as a user's click would. Handlers capture local flags
// by reference, so a test can make the next run fail by flipping a flag. capture returns what a
// run printed, which is how a handler's exception is seen as a report on standard error. The last
// test leaves the bare menus and compares those of an assembled window with a table.
QStringList items_of(const QMenu& menu) {
  QStringList shown;
  for (QAction* a : menu.actions()) shown << (a->isSeparator() ? "-" : a->text());
  return shown;
}

TEST(MenuActions, APlaceKeepsItsCommandsInOrderAboveItsEnd) {
  QMenu menu;
  // The place is kept and used again after Z has been added, so it has to stay tied to its
  // separator and not to the end of the menu.
  const menu_place above = place_above_separator(&menu);
  add_menu_action(above, {"A", [] {}});
  add_menu_action({&menu}, {"Z", [] {}});
  // The menu goes from A - to A - Z and then to A B - Z: B lands before the separator although Z
  // was added earlier.
  add_menu_action(above, {"B", [] {}});
  EXPECT_EQ(items_of(menu), (QStringList{"A", "B", "-", "Z"}));
}

TEST(MenuActions, ACommandCarriesItsShortcutsAndTipsAndFailsThroughTheDispatcher) {
  QMenu menu;
  int runs = 0;
  bool fails = false;
  const QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::Key_F5)};
  QAction* command = add_menu_action({&menu}, {"&Do",
                                               [&] {
                                                 // The throw comes before the count, so a failed run
                                                 // leaves runs at 1. The exception must be caught on
                                                 // the way out of trigger(), or it would leave the
                                                 // test instead of becoming a report.
                                                 if (fails) throw std::runtime_error("no luck");
                                                 ++runs;
                                               },
                                               keys, "does it", "Do it now"});
  EXPECT_EQ(command->shortcuts(), keys);
  EXPECT_EQ(command->statusTip(), "does it");
  EXPECT_EQ(command->toolTip(), "Do it now");
  // As a child of the menu the action is deleted with it; nobody else has to own the returned
  // pointer.
  EXPECT_EQ(command->parent(), &menu);
  EXPECT_EQ(capture([&] { command->trigger(); }).err, "");
  EXPECT_EQ(runs, 1);
  fails = true;
  EXPECT_EQ(capture([&] { command->trigger(); }).err, "Error: no luck\n");
  EXPECT_EQ(runs, 1);
}

TEST(MenuActions, AToggleShowsTheStateAfterEachRunAlsoAFailedOne) {
  struct toggle_case {
    const char* name;
    bool fails;
    bool mark_after;
    std::string err;
  };
  QMenu menu;
  bool state = false;
  bool fails = false;
  std::vector<bool> asked;
  QAction* toggle = add_menu_toggle({&menu}, {"&Show",
                                              [&](bool on) {
                                                // Recorded before the possible throw, so refused
                                                // requests are in the list too.
                                                asked.push_back(on);
                                                if (fails) throw std::runtime_error("refused");
                                                state = on;
                                              },
                                              [&] { return state; }});
  EXPECT_TRUE(toggle->isCheckable());
  EXPECT_FALSE(toggle->isChecked());
  // The order of the rows matters, as each starts from the state the one before left. State goes
  // false, true, true (off refused), false, false (on refused), and the mark has to match it after
  // each step.
  for (const toggle_case& c :
       std::vector<toggle_case>{{"on", false, true, ""},
                                {"off refused", true, true, "Error: refused\n"},
                                {"off", false, false, ""},
                                {"on refused", true, false, "Error: refused\n"}}) {
    SCOPED_TRACE(c.name);
    fails = c.fails;
    // Qt flips a checkable action's mark before it emits triggered, so the handler is asked for
    // the opposite of this value. After a refusal the flipped mark is wrong and has to be set
    // again from the state callback.
    const bool mark_before = toggle->isChecked();
    EXPECT_EQ(capture([&] { toggle->trigger(); }).err, c.err);
    EXPECT_EQ(asked.back(), !mark_before);  // the handler gets the mark's new state
    EXPECT_EQ(toggle->isChecked(), c.mark_after);
  }
}

using WindowMenus = assembled_window;

TEST_F(WindowMenus, EveryCommandKeepsItsShortcutsTipsAndCheckMark) {
  struct command_case {
    QMenu* menu;
    QString text;
    QList<QKeySequence> shortcuts;
    // Just the beginning of the status tip is compared, so the rest of its wording can change
    // without touching the table.
    QString tip_starts;
    bool checkable = false;
  };
  // The table is built inside the test because its rows hold menu pointers, which exist once the
  // fixture has assembled the window.
  const std::vector<command_case> cases{
      {contents->file_menu, "Open...", {QKeySequence(QKeySequence::Open)}, "Pick a model"},
      {contents->file_menu,
       "Save Picture...",
       {QKeySequence(QKeySequence::Save)},
       "Write the canvas"},
      {contents->file_menu, "Save Cameras...", {}, "Write every camera"},
      {contents->file_menu, "Quit", {QKeySequence("Ctrl+Q")}, "Close the viewer"},
      {contents->edit_menu, "Undo", {QKeySequence(QKeySequence::Undo)}, "Take back"},
      {contents->edit_menu,
       "Redo",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
       "Do again"},
      {contents->view_menu, "Frame Scene", {}, "Move and scale every camera"},
      {contents->view_menu, "Reset Cameras", {}, "Bring back every camera"},
      {contents->view_menu, "Edit Cameras...", {}, "Open the Cameras window"},
      {contents->view_menu, "Show View Volumes", {}, "Draw every camera's view volume", true},
      {contents->view_menu, "Hide Hidden Lines", {}, "Draw only the parts", true},
      {contents->view_menu, "Full Screen", {QKeySequence("F11")}, "Show the window", true},
      {contents->help_menu, "Keys and Gestures", {QKeySequence("F1")}, "List every key"},
      {contents->help_menu, "About", {}, "The viewer's version"},
  };
  for (const command_case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QAction* command = action(c.menu, c.text);
    // The lines below dereference the command, so a missing one ends the test here.
    ASSERT_NE(command, nullptr);
    // The lists are compared in order, and an empty list demands that the command has no shortcut
    // at all. The order counts because Qt takes the first as the primary shortcut.
    EXPECT_EQ(command->shortcuts(), c.shortcuts);
    EXPECT_TRUE(command->statusTip().startsWith(c.tip_starts))
        << command->statusTip().toStdString();
    EXPECT_EQ(command->isCheckable(), c.checkable);
    // Holds for the checkable commands too: their marks start off in a new window.
    EXPECT_FALSE(command->isChecked());
    EXPECT_EQ(command->parent(), c.menu);
  }
  // The status line explains whatever the pointer is on, commands added later included.
  for (QMenu* menu :
       {contents->file_menu, contents->edit_menu, contents->view_menu, contents->help_menu}) {
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) {
        EXPECT_FALSE(a->statusTip().isEmpty()) << a->text().toStdString();
      }
    }
  }
}

}  // namespace

// The one way to add a menu command: its text, shortcuts, tips and handler, the handler run
// through `guarded` as a button's is. A command goes into a named place of a menu, so a unit that
// adds its commands later lands them where the place says, not by counting the menu's items.
// A menu item's accessible name is its text without the '&': the toolkit gives menu items no
// name of their own, so assistive tools and the real-window tests find a command by its text.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;

// A place in a menu: its commands stand in the order they were added, just above `end` (the
// separator or item after the place), or at the bottom of the menu when `end` is null.
struct menu_place {
  QMenu* menu = nullptr;
  QAction* end = nullptr;
};

struct menu_action {
  QString text;                     // "&Open...": the '&' marks the mnemonic
  std::function<void()> run;        // the command, run through `guarded`
  QList<QKeySequence> shortcuts{};  // the first is the one the menu shows
  QString status_tip{};             // what the command does, for the status bar
  QString tooltip{};                // empty: the toolkit's own, the text
};

QAction* add_menu_action(const menu_place& place, const menu_action& command);

// A checkable command, off at the start. `set` gets the check mark's new state, through
// `guarded`; the mark then shows what `is_on` answers, so a failed `set` leaves it as things are.
struct menu_toggle {
  QString text;
  std::function<void(bool on)> set;
  std::function<bool()> is_on;
  QString status_tip{};
  QString tooltip{};
};

QAction* add_menu_toggle(const menu_place& place, const menu_toggle& toggle);

// A separator at the bottom of `menu` and the place above it, which ends at the separator.
menu_place place_above_separator(QMenu* menu);

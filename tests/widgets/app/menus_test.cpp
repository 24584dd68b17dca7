// The menu bar: its menus and commands, and that each command runs the handler a button or the
// close request runs, through the same failure dispatcher.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "widgets_05/app/help_windows.h"

namespace {

struct menu_fixture : assembled_window {
  QMessageBox* open_box(const QString& title) {
    const auto boxes = window.findChildren<QMessageBox*>(title);
    return boxes.size() == 1 && boxes.front()->isVisible() ? boxes.front() : nullptr;
  }
};

using Menus = menu_fixture;

TEST_F(Menus, FileViewAndHelpOfferTheirCommandsAboveTheBars) {
  const std::vector<std::pair<QMenu*, QStringList>> expected{
      {contents->file_menu, {"File", "Open...", "Save Picture...", "Save Cameras...", "-", "Quit"}},
      {contents->edit_menu, {"Edit", "Undo", "Redo"}},
      {contents->view_menu,
       {"View", "Frame Scene", "Reset Cameras", "Edit Cameras...", "-", "Show View Volumes",
        "Hide Hidden Lines"}},
      {contents->help_menu, {"Help", "Keys and gestures...", "About"}}};
  for (const auto& [menu, texts] : expected) {
    ASSERT_NE(menu, nullptr);
    QStringList shown{menu->title().remove('&')};
    for (QAction* a : menu->actions()) shown << (a->isSeparator() ? "-" : a->text().remove('&'));
    EXPECT_EQ(shown, texts);
  }
  ASSERT_EQ(window.layout()->menuBar(), contents->menu_bar.data());
  EXPECT_LT(contents->menu_bar->geometry().bottom(),
            contents->ob_loadfile_frame->frame->geometry().top());
}

TEST_F(Menus, OpenBrowsesThenLoadsAndACancelledDialogChangesNothing) {
  const std::string triangle = write("triangle.txt", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  const std::string missing = folder.filePath("missing.txt").toStdString();
  struct open_case {
    const char* name;
    std::string choice;
    std::string entry_after;
    std::size_t edges_after;
    bool fails;
  };
  const std::vector<open_case> cases{
      {"cancel", "", "patches_05.txt", 0, false},
      {"a scene", triangle, triangle, 3, false},
      {"cancel keeps the scene", "", triangle, 3, false},
      {"a missing file keeps the scene", missing, missing, 3, true},
  };
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.name);
    next_choice = QString::fromStdString(c.choice);
    const console_output out = capture([&] { action(contents->file_menu, "Open...")->trigger(); });
    EXPECT_EQ(contents->ob_loadfile_frame->var_filename->text().toStdString(), c.entry_after);
    EXPECT_EQ(world.current_filename, c.entry_after);
    EXPECT_EQ(world.number_of_edges, c.edges_after);
    EXPECT_EQ(out.err.empty(), !c.fails) << out.err;
    if (c.fails) {
      EXPECT_NE(out.err.find(missing), std::string::npos) << out.err;
    }
    if (c.choice.empty()) {
      EXPECT_EQ(out.out, "");
    }
  }
}

TEST_F(Menus, QuitAsksTheCloseConfirmation) {
  action(contents->file_menu, "Quit")->trigger();
  EXPECT_EQ(questions, std::vector<QString>{"Do you really wish to quit?"});
  EXPECT_TRUE(window.isVisible());  // the scripted answer is Cancel
}

TEST_F(Menus, HelpWindowsOpenBesideTheWorkOnceEach) {
  for (const QString title : {"Keys and gestures", "About"}) {
    SCOPED_TRACE(title.toStdString());
    QAction* command = action(contents->help_menu, title == "About" ? "About" : title + "...");
    command->trigger();
    command->trigger();  // raises the open one
    QMessageBox* box = open_box(title);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), title);
    box->close();
    QTest::qWait(0);
    EXPECT_EQ(open_box(title), nullptr);
  }
}

// The list names every key and drag the canvas answers, each with what it does.
TEST(KeysAndGestures, NamesEveryKeyAndDrag) {
  const QString text = keys_and_gestures_text();
  const QStringList lines = text.split('\n');
  const std::vector<std::pair<QString, QString>> expected{
      {"Up / Down:", "-4 / +4 degrees about the x axis"},
      {"Left / Right:", "-4 / +4 degrees about the y axis"},
      {"Shift+Up / Shift+Down:", "+0.1 / -0.1 along y"},
      {"Shift+Right / Shift+Left:", "+0.1 / -0.1 along x"},
      {"f / b:", "first camera 0.5 forward / back along its VPN"},
      {"r / R:", "lower / raise the patch resolution by 1 and reload"},
      {"Left drag in a viewport:", "VRP"},
      {"Right drag in a viewport:", "PRP n"},
      {"Keys held with Control, Alt or Meta", "run nothing"},
      {"View > Show View Volumes:", "view volume"},
      {"View > Hide Hidden Lines:", "no face covers"},
      {"File > Save Cameras...:", "same views"},
      {"Escape or Stop", "after its current step"},
      {"Edit > Undo (Ctrl+Z) / Redo (Ctrl+Shift+Z or Ctrl+Y):", "a drag"},
      {"Home:", "Frame Scene"},
      {"Wheel over a viewport:", "window"},
      {"View > Reset Cameras:", "start-up"},
      {"View > Edit Cameras...:", "one step of Undo"},
      {"--threads N (1 to 64)", "the same for every N"},
  };
  for (const auto& [starts, says] : expected) {
    SCOPED_TRACE(starts.toStdString());
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.startsWith(starts); });
    ASSERT_NE(line, lines.end());
    EXPECT_TRUE(line->contains(says)) << line->toStdString();
  }
}

}  // namespace

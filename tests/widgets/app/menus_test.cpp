// The menu bar: its menus and commands, and that each command runs the handler a button or the
// close request runs, through the same failure dispatcher.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <string>
#include <vector>

#include "assembled_window.h"
#include "bar_test_support.h"
#include "graphic_05/readers/mesh_library_version.h"
#include "widgets_05/app/command_line.h"
#include "widgets_05/app/help_windows.h"

namespace {

using Menus = assembled_window;

TEST_F(Menus, FileViewAndHelpOfferTheirCommandsAboveTheBars) {
  // The first string of each list is the menu's title and the rest are its actions from top to
  // bottom, with "-" for a separator, so one comparison covers title, wording, order and grouping.
  // A command added to a menu must be added here at the same place.
  const std::vector<std::pair<QMenu*, QStringList>> expected{
      {contents->file_menu, {"File", "Open...", "Save Picture...", "Save Cameras...", "-", "Quit"}},
      {contents->edit_menu, {"Edit", "Undo", "Redo"}},
      {contents->view_menu,
       {"View", "Frame Scene", "Reset Cameras", "Edit Cameras...", "Pipeline Stages...", "-",
        "Show View Volumes", "Hide Hidden Lines", "Feature Lines", "Feature Angle...", "Show Axes",
        "-", "Full Screen"}},
      {contents->help_menu, {"Help", "Keys and Gestures", "About"}}};
  for (const auto& [menu, texts] : expected) {
    ASSERT_NE(menu, nullptr);
    QStringList shown{menu->title().remove('&')};
    // The ampersand that marks a keyboard mnemonic is stripped, so a mnemonic can move to another
    // letter without failing the test.
    for (QAction* a : menu->actions()) shown << (a->isSeparator() ? "-" : a->text().remove('&'));
    EXPECT_EQ(shown, texts);
  }
  // A layout holds its menu bar apart from its items, so the bar is asked for by menuBar() and
  // would not be found by walking the rows.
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
  // The cases share one window and run in order, each starting from what the one before left. The
  // triangle gives 3 edges, the second cancel must keep them, and the missing file must keep them
  // too while its name still replaces the triangle's in the entry. Reordering the rows changes the
  // expected values.
  const std::vector<open_case> cases{
      {"cancel", "", "patches_05.txt", 0, false},
      {"a scene", triangle, triangle, 3, false},
      {"cancel keeps the scene", "", triangle, 3, false},
      {"a missing file keeps the scene", missing, missing, 3, true},
  };
  for (const open_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scripted file dialog reads next_choice at the moment it is asked, so it has to be set
    // before the action is triggered; an empty string stands for Cancel.
    next_choice = QString::fromStdString(c.choice);
    const console_output out = capture([&] { action(contents->file_menu, "Open...")->trigger(); });
    EXPECT_EQ(contents->ob_loadfile_frame->var_filename->text().toStdString(), c.entry_after);
    // The world's file name follows the entry in every case, even when the load fails.
    EXPECT_EQ(world.current_filename, c.entry_after);
    EXPECT_EQ(world.number_of_edges, c.edges_after);
    EXPECT_EQ(out.err.empty(), !c.fails) << out.err;
    if (c.fails) {
      EXPECT_NE(out.err.find(missing), std::string::npos) << out.err;
    }
    // Only a cancelled dialog must leave standard output empty; what a load prints there is not
    // checked.
    if (c.choice.empty()) {
      EXPECT_EQ(out.out, "");
    }
  }
}

TEST_F(Menus, QuitAsksTheCloseConfirmation) {
  // The fixture's quit question records its text and answers no, so this one trigger shows both
  // that the question is asked and that a refusal keeps the window.
  action(contents->file_menu, "Quit")->trigger();
  EXPECT_EQ(questions, std::vector<QString>{"Do you really wish to quit?"});
  EXPECT_TRUE(window.isVisible());  // the scripted answer is Cancel
}

TEST_F(Menus, HelpWindowsOpenBesideTheWorkOnceEachAndEscapeClosesThem) {
  for (const QString title : {"Keys and Gestures", "About"}) {
    SCOPED_TRACE(title.toStdString());
    QAction* command = action(contents->help_menu, title);
    command->trigger();
    command->trigger();  // raises the open one
    // The search goes by object name, so each help window must carry its title as its name as
    // well. Two triggers and one match show that the second trigger made no second window.
    const auto open = window.findChildren<QWidget*>(title, Qt::FindDirectChildrenOnly);
    ASSERT_EQ(open.size(), 1);
    QWidget* help = open.front();
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->windowTitle(), title);
    // Escape goes to whichever child holds the focus, as a real key press would, and to the window
    // itself when none does.
    QTest::keyClick(help->focusWidget() ? help->focusWidget() : help, Qt::Key_Escape);
    // Even a wait of 0 ms runs the event loop once and carries out deferred deletions, so a window
    // that deletes itself on closing is gone before the next search.
    QTest::qWait(0);
    EXPECT_TRUE(window.findChildren<QWidget*>(title, Qt::FindDirectChildrenOnly).isEmpty());
  }
}

// Keys and Gestures: headings in a text that scrolls; every key, drag and menu command with
// what it does, and the usage text itself, so that every option is named.
TEST_F(Menus, KeysAndGesturesIsAScrollingTextWithHeadings) {
  action(contents->help_menu, "Keys and Gestures")->trigger();
  auto* text = window.findChild<QTextBrowser*>();
  ASSERT_NE(text, nullptr);
  QStringList headings;
  // Only blocks with heading level 2 are collected, so a heading given another level would be
  // missing from the list and fail the comparison.
  for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
    if (block.blockFormat().headingLevel() == 2) headings << block.text();
  EXPECT_EQ(headings,
            (QStringList{"Keys on the canvas", "The pointer", "Menu commands and their keys",
                         "While a command runs", "The command line"}));
  // The window is made too small for its text on purpose: a scroll bar maximum above 0 means that
  // part of the text lies outside the view.
  text->window()->resize(400, 300);
  QTest::qWait(0);
  EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
  const QString shown = text->toPlainText();
  EXPECT_TRUE(shown.contains("Usage: viewer_05 [options] [scene]")) << shown.toStdString();
  // The first line of the usage text is skipped, and the others are trimmed so that the help
  // window may indent them differently. Blank lines pass by themselves, since every string
  // contains the empty one.
  for (const QString& line : usage_text().split('\n').mid(1))
    EXPECT_TRUE(shown.contains(line.trimmed())) << line.toStdString();
}

TEST(KeysAndGestures, NamesEveryKeyDragAndMenuCommand) {
  std::vector<help_entry> entries;
  for (const help_section& section : keys_and_gestures())
    entries.insert(entries.end(), section.entries.begin(), section.entries.end());
  // Each pair holds the beginning of an entry's key or command and a phrase its description must
  // contain. A key listed twice, such as "Escape or Stop", asks for two phrases in the same entry,
  // because the search below stops at the first match.
  const std::vector<std::pair<QString, QString>> expected{
      {"Up / Down", "-4 / +4 degrees about the x axis"},
      {"Left / Right", "-4 / +4 degrees about the y axis"},
      {"Shift+Up / Shift+Down", "+0.1 / -0.1 along y"},
      {"Shift+Right / Shift+Left", "+0.1 / -0.1 along x"},
      {"f / b", "first camera 0.5 forward / back along its VPN"},
      {"r / R", "lower / raise the patch resolution by 1 and reload"},
      {"Home", "Frame Scene"},
      {"Left drag in a viewport", "VRP"},
      {"Right drag in a viewport", "PRP n"},
      {"Wheel over a viewport", "window"},
      {"Drop a model file", "load it"},
      {"File > Open... (Ctrl+O)", "load it"},
      {"File > Save Picture... (Ctrl+S)", "PNG, SVG or PDF"},
      {"File > Save Cameras...", "same views"},
      {"File > Quit (Ctrl+Q)", "once you confirm"},
      {"Edit > Undo (Ctrl+Z) / Redo (Ctrl+Shift+Z or Ctrl+Y)", "a drag"},
      {"View > Frame Scene (Home on the canvas)", "whole scene"},
      {"View > Reset Cameras", "start-up"},
      {"View > Edit Cameras...", "one step of Undo"},
      {"View > Pipeline Stages...", "Page Up"},
      {"View > Show View Volumes", "view volume"},
      {"View > Hide Hidden Lines", "no face covers"},
      {"View > Full Screen (F11)", "Escape"},
      {"Help > Keys and Gestures (F1)", "this window"},
      {"View > Feature Lines", "outline"},
      {"View > Feature Angle...", "0 to 180"},
      {"Escape or Stop", "after its current step"},
      {"Escape or Stop", "the scene that was there stays"},
      {"Middle drag in a viewport", "about the scene's centre"},
      {"Shift+middle drag in a viewport", "point under the pointer stays under it"},
      {"Wheel over a viewport", "to the pointer"},
      {"1 / 3 / 7 / 0", "under the pointer"},
      {"View > Show Axes", "triad"},
      {"File > Open... (Ctrl+O)", "frame every camera"},
      {"--threads N (1 to 64)", "the same for every N"},
  };
  for (const auto& [what, says] : expected) {
    SCOPED_TRACE(what.toStdString());
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const help_entry& e) { return e.what.startsWith(what); });
    // This has to be an ASSERT: the next line dereferences the iterator, which must not happen at
    // the end of the list.
    ASSERT_NE(entry, entries.end());
    EXPECT_TRUE(entry->does.contains(says)) << entry->does.toStdString();
  }
  EXPECT_TRUE(keys_and_gestures().front().intro.contains("Control, Alt or Meta run nothing"));
}

// About: the version, the licence, the libraries with the versions running, and About Qt.
TEST_F(Menus, AboutNamesTheVersionTheLicenceAndTheLibraries) {
  // The invented version is set before the window opens, so finding it in the text shows that the
  // window reads the application's version.
  QCoreApplication::setApplicationVersion("9.8.7");
  action(contents->help_menu, "About")->trigger();
  auto* about = window.findChild<QDialog*>("About");
  ASSERT_NE(about, nullptr);
  QString shown;
  for (QLabel* label : about->findChildren<QLabel*>()) shown += label->text();
  // The version belongs to the whole process, so it is cleared as soon as the labels have been
  // read.
  QCoreApplication::setApplicationVersion({});
  for (const QString& says :
       {QString("Wireframe Viewer 9.8.7"), QString("Licence: MIT"), "Qt " + QString(qVersion()),
        "libassimp " + QString::fromStdString(mesh_library_version())}) {
    EXPECT_TRUE(shown.contains(says)) << says.toStdString() << " in " << shown.toStdString();
  }
  QStringList buttons;
  for (QPushButton* button : about->findChildren<QPushButton*>()) buttons << button->text();
  // Button texts keep their ampersand here, unlike the menu texts above, and the list looks for a
  // whole entry, so the mnemonic is part of what is checked.
  EXPECT_TRUE(buttons.contains("About &Qt")) << buttons.join(", ").toStdString();
  about->close();
}

}  // namespace

// The main window with everything the start-up unit puts in it: a camera file in a temporary
// folder, scripted dialogs (the quit question is answered No; the file-open dialog returns
// `next_choice`) and helpers to write scene files and trigger menu commands.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/app/cl_widgets.h"
#include "widgets_05/app/main_window.h"

struct assembled_window : ::testing::Test, file_folder {
  QString next_choice;  // what the file-open dialog returns; empty for Cancel
  std::vector<QString> questions;
  dialog_seam dialogs{[this](QWidget*, const QString&, const QString& question) {
                        questions.push_back(question);
                        return false;
                      },
                      [this](QWidget*, const QStringList&) { return next_choice; }};
  main_window window{dialogs};
  cl_world world;
  std::unique_ptr<cl_widgets> contents;

  void SetUp() override {
    world.camera_file_path = write("cameras_05.txt", "c\ni front\ns 0.1 0.1 0.9 0.9\n");
    contents = std::make_unique<cl_widgets>(&window, world, dialogs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  static QAction* action(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text().remove('&') == text) return a;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }
};

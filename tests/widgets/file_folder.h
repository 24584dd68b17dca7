// A temporary folder for the scene and camera files a widget test writes; it goes, with its
// files, when the test does.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

struct file_folder {
  QTemporaryDir folder;
  // The toolkit cannot remove a file whose name is not UTF-8; the system call can.
  ~file_folder() { std::filesystem::remove_all(folder.path().toStdString()); }

  // Writes `text` to the file `name` in the folder and returns the file's path.
  std::string write(const QString& name, const std::string& text) {
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.c_str());
    return file.fileName().toStdString();
  }
};

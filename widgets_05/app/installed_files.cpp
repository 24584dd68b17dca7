/*
 * Finds data files installed with the program, first beside it and then in the system's folders,
 * and builds from the example camera file the advice on naming cameras.
 */
#include "widgets_05/app/installed_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString installed_data_file(const QString& path) {
  const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath("../share/" + path));
  // The canonical path drops the "..": a program in /opt/v/bin gives /opt/v/share/..., which reads
  // well in a message.
  if (beside.isFile()) return beside.canonicalFilePath();
  return QStandardPaths::locate(QStandardPaths::GenericDataLocation, path);
}

QString installed_example_cameras() { return installed_data_file("viewer_05/cameras_05.txt"); }

QString installed_copyright() { return installed_data_file("doc/viewer_05/copyright"); }

QString how_to_name_cameras() {
  const QString where =
      "The viewer reads its cameras from cameras_05.txt in the folder it starts in.";
  const QString usage = "Name a camera file with --cameras:\n  viewer_05 --cameras FILE [SCENE]";
  const QString example = installed_example_cameras();
  if (example.isEmpty()) return where + " " + usage;
  return where + " An example camera file with four views is installed as " + example + ". " +
         usage + "\nfor example:\n  viewer_05 --cameras " + example + " --frame model.obj";
}

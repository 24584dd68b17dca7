// The files an installation puts under <prefix>/share that the window points a person to: the
// example camera file, which the start-up failure box names, and the copyright file, which
// About names.
#pragma once

#include <QString>

// `path` under <prefix>/share beside the program (<prefix>/bin), or in the system's data
// folders; empty when neither holds it (a build that is not installed).
QString installed_data_file(const QString& path);

QString installed_example_cameras();  // viewer_05/cameras_05.txt
QString installed_copyright();        // doc/viewer_05/copyright

// Where the example camera file is and how to name a camera file with --cameras.
QString how_to_name_cameras();

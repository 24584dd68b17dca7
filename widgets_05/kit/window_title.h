// The main window's title: the program's name, and after a load that succeeded the name of the
// file it read in front ("ring.obj - Wireframe Viewer"); a failed load leaves it as it was. And
// the program's icon, which every window shows.
#pragma once

#include <QIcon>
#include <QString>
#include <string>

class QWidget;

QString program_name();  // "Wireframe Viewer"
// The icon built into the program at 48 and 256 pixels; without it (a test) a null icon.
QIcon program_icon();
QString title_naming(const std::string& filename);

// Sets the title of the window that `widget` belongs to.
void name_loaded_file(QWidget* widget, const std::string& filename);

#include "widgets_05/kit/window_title.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "graphic_05/support/failure.h"

QString program_name() { return QStringLiteral("Wireframe Viewer"); }

QIcon program_icon() {
  QIcon icon;
  for (const char* size : {"48", "256"}) {
    const QString file = QStringLiteral(":/icons/%1.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file);
  }
  return icon;
}

// A control character in the name shows as \xNN, as in every report; "[*]" would be taken for
// the title's modified mark, which "[*][*]" writes as itself.
QString title_naming(const std::string& filename) {
  QString name = QFileInfo(QString::fromStdString(printable(filename))).fileName();
  name.replace("[*]", "[*][*]");
  return name + " - " + program_name();
}

void name_loaded_file(QWidget* widget, const std::string& filename) {
  if (widget) widget->window()->setWindowTitle(title_naming(filename));
}

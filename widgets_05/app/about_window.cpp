#include "widgets_05/app/about_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphic_05/readers/mesh_library_version.h"
#include "widgets_05/app/installed_files.h"
#include "widgets_05/kit/dispatcher.h"
#include "widgets_05/kit/window_title.h"

namespace {

// Serves as title and as object name; show_about finds the open dialog by the latter, so both
// places must use the same value.
const QString window_name = QStringLiteral("About");

QString licence_html() {
  const QString copyright = installed_copyright();
  const QString where = copyright.isEmpty() ? QStringLiteral("the file LICENSE of its source")
                                            : copyright.toHtmlEscaped();
  return "<p>Licence: MIT. You may use, copy, change and pass on the program freely, with its "
         "copyright notice; it comes without any warranty. The full text is in " +
         where + ".</p>";
}

QString libraries_html() {
  // qVersion gives the version of Qt loaded at run time, not the one compiled against.
  return "<p>Libraries: Qt " + QString(qVersion()).toHtmlEscaped() +
         " (Widgets; LGPL-3.0), libassimp " +
         QString::fromStdString(mesh_library_version()).toHtmlEscaped() +
         " (the Open Asset Import Library, BSD-3-Clause) and the C++ standard library.</p>";
}

QDialog* new_about_window(QWidget* root) {
  auto* box = new QDialog(root);
  box->setObjectName(window_name);
  box->setWindowTitle(window_name);
  // Closing destroys the dialog, so the next show_about finds none and builds a fresh one instead
  // of raising a hidden one.
  box->setAttribute(Qt::WA_DeleteOnClose);
  auto* text = new QLabel(about_html(), box);
  text->setTextFormat(Qt::RichText);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The width follows the font: at an average of 7 pixels a character the label is at least 420
  // wide.
  text->setMinimumWidth(text->fontMetrics().averageCharWidth() * 60);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
  QPushButton* about_qt = buttons->addButton("About &Qt", QDialogButtonBox::HelpRole);
  QObject::connect(about_qt, &QPushButton::clicked, box,
                   [box] { guarded([box] { QMessageBox::aboutQt(box); }); });
  // The Close button has the reject role, so pressing it arrives here as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::close);
  auto* column = new QVBoxLayout(box);
  column->addWidget(text);
  column->addWidget(buttons);
  return box;
}

}  // namespace

QString about_html() {
  return "<h3>" + program_name().toHtmlEscaped() + " " +
         QCoreApplication::applicationVersion().toHtmlEscaped() +
         "</h3><p>Shows 3-D scenes and models as wireframes through several cameras, each with "
         "its own projection, clipping and viewport.</p>" +
         licence_html() + libraries_html();
}

void show_about(QWidget* root) {
  auto* open = root->findChild<QDialog*>(window_name, Qt::FindDirectChildrenOnly);
  if (!open) {
    open = new_about_window(root);
    open->show();
  }
  open->raise();
  open->activateWindow();
}

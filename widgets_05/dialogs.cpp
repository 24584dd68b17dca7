/*
 * Fills a dialog_seam with functions that open Qt's own dialogs and wait for the answer.
 */
#include "widgets_05/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

dialog_seam standard_dialogs() {
  dialog_seam d;
  d.confirm = [](QWidget* parent, const QString& title, const QString& question) {
    // Cancel is the default button, so pressing Enter at once does not confirm.
    return QMessageBox::question(parent, title, question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  };
  d.open_file = [](QWidget* parent, const QStringList& filters) {
    // Qt separates filters by ";;" and returns an empty name on cancel.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filters.join(";;"));
  };
  d.save_file = [](QWidget* parent, const QString& title, const QString& proposed,
                   const QStringList& filters) {
    return QFileDialog::getSaveFileName(parent, title, proposed, filters.join(";;"));
  };
  return d;
}

/*
 * Fills a dialog_seam with functions that run Qt's modal dialogs and turn their answers into plain
 * values. File names are adjusted on the way out: an opened one passes through file_name_chosen, a
 * saved one may gain the extension of the chosen filter.
 */
#include "widgets_05/kit/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include "widgets_05/kit/file_names.h"

namespace {

// "name" with the filter "PNG picture (*.png)" chosen becomes "name.png".
QString with_filter_extension(const QString& path, const QString& filter) {
  // An empty path means the dialog was cancelled and must stay empty. A name with any suffix, such
  // as "name.svg", is kept.
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  // Takes the first extension listed: "(*.jpg *.jpeg)" gives "jpg". A filter such as "All files
  // (*)" does not match and leaves the path alone.
  const QRegularExpressionMatch match = QRegularExpression(R"(\*\.(\w+))").match(filter);
  return match.hasMatch() ? path + "." + match.captured(1) : path;
}

}  // namespace

dialog_seam standard_dialogs() {
  dialog_seam d;
  d.confirm = [](QWidget* parent, const QString& title, const QString& question) {
    // Anything but Ok counts as a refusal, and Cancel is the default button.
    return QMessageBox::question(parent, title, question, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  };
  d.open_file = [](QWidget* parent, const QStringList& filters) {
    // the dialog shows a byte of a name that is not UTF-8 as U+FFFD: the file chosen is found
    return file_name_chosen(
        QFileDialog::getOpenFileName(parent, QString(), QString(), filters.join(";;")));
  };
  d.save_file = [](QWidget* parent, const QString& title, const QString& proposed,
                   const QStringList& filters) {
    // Filled in by the dialog with the filter selected when it closed.
    QString chosen_filter;
    const QString path =
        QFileDialog::getSaveFileName(parent, title, proposed, filters.join(";;"), &chosen_filter);
    return with_filter_extension(path, chosen_filter);
  };
  d.show_failure = [](QWidget* parent, const QString& title, const QString& text,
                      const QString& remedy) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setInformativeText(remedy);
    // Blocks until the box is closed, so the caller goes on only after that.
    box.exec();
  };
  d.ask_text = [](QWidget* parent, const QString& title, const QString& label,
                  const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // Cancelling gives no value, which differs from accepting an empty text.
    if (!ok) return std::nullopt;
    return typed;
  };
  return d;
}

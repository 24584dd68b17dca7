// The modal dialogs behind a seam, so tests can answer them without blocking.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

struct dialog_seam {
  // OK/Cancel question; true for OK.
  std::function<bool(QWidget* parent, const QString& title, const QString& question)> confirm;
  // File-open dialog with name filters; the chosen path as file-name text (file_names.h), or
  // the empty text when cancelled.
  std::function<QString(QWidget* parent, const QStringList& filters)> open_file;
  // File-save dialog with a title, a proposed name and name filters such as
  // "PNG picture (*.png)"; a name typed without an extension gets the chosen filter's. The
  // chosen path, or the empty text when cancelled. The toolkit's dialog asks before replacing.
  std::function<QString(QWidget* parent, const QString& title, const QString& proposed,
                        const QStringList& filters)>
      save_file = nullptr;
  // A critical message box with one OK button, for a failure that ends the program: the report
  // and, below it, what a person can do about it.
  std::function<void(QWidget* parent, const QString& title, const QString& text,
                     const QString& remedy)>
      show_failure = nullptr;
  // One line of text asked for under a title and a label, starting from `text`; nothing when
  // cancelled.
  std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& label,
                                       const QString& text)>
      ask_text = nullptr;
};

// The toolkit's real modal dialogs.
dialog_seam standard_dialogs();

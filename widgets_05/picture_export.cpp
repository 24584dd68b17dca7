/*
 * Renders the canvas widget into a PNG, SVG or PDF file, with the format taken from the file
 * name's extension. A menu action asks for a path and passes it on; write_picture picks the
 * format, opens a QSaveFile, lets one writer paint into it and then commits. QSaveFile keeps the
 * bytes apart from the target until commit, so a throw before that point leaves an existing file
 * as it was. Errors travel as `failure` exceptions up to the menu handler.
 */
#include "widgets_05/picture_export.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "graphic_05/console.h"
#include "graphic_05/failure.h"
#include "widgets_05/cl_canvas_frame.h"
#include "widgets_05/dialogs.h"
#include "widgets_05/dispatcher.h"

namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
  throw failure((path + ": " + why).toStdString());
}

// The canvas's own painting, drawn onto `painter` for the area (0, 0) to size.
void paint_canvas(QWidget& canvas, QPainter& painter, QSize size) {
  canvas.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
}

// Paints into memory first and encodes afterwards. RGB32 carries no alpha, so the PNG is opaque.
void write_png(QWidget& canvas, QSize size, QSaveFile& file) {
  QImage image(size, QImage::Format_RGB32);
  canvas.render(&image, QPoint(), QRegion(QRect(QPoint(), size)));
  if (!image.save(&file, "PNG")) fail(file.fileName(), "cannot write the PNG picture");
}

void write_svg(QWidget& canvas, QSize size, QSaveFile& file) {
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(), size));
  svg.setTitle("Wireframe Viewer");
  // Declared after `svg`, so it is destroyed first: its destructor ends the drawing while the
  // generator and file still exist, and before write_picture commits.
  QPainter painter(&svg);
  paint_canvas(canvas, painter, size);
}

// One PDF point per canvas pixel, on a page of exactly the canvas's size.
void write_pdf(QWidget& canvas, QSize size, QSaveFile& file) {
  QPdfWriter pdf(&file);
  pdf.setTitle("Wireframe Viewer");
  // At 72 dots per inch one painter unit is one point, so a 400 x 300 canvas fills a 400 x 300
  // point page without scaling.
  pdf.setResolution(72);
  // ExactMatch keeps the size as given; a looser match could swap it for a standard page size a
  // few points away.
  pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF());
  QPainter painter(&pdf);
  if (!painter.isActive()) fail(file.fileName(), "cannot write the PDF picture");
  paint_canvas(canvas, painter, size);
}

}  // namespace

std::optional<picture_format> picture_format_of(const QString& path) {
  // Only the part after the last dot counts: "plot.old.SVG" gives "svg", and a name without a dot
  // gives an empty string and so no format.
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == "png") return picture_format::png;
  if (extension == "svg") return picture_format::svg;
  if (extension == "pdf") return picture_format::pdf;
  return std::nullopt;
}

void write_picture(QWidget& canvas, QSize size, const QString& path) {
  const auto format = picture_format_of(path);
  // Checked before the file is opened, so an unknown extension creates nothing. `fail` does not
  // return, so *format below holds a value.
  if (!format) fail(path, "the picture format is not known; name the file .png, .svg or .pdf");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(path, "cannot write: " + file.errorString());
  switch (*format) {
    case picture_format::png: write_png(canvas, size, file); break;
    case picture_format::svg: write_svg(canvas, size, file); break;
    case picture_format::pdf: write_pdf(canvas, size, file); break;
  }
  // The target is replaced only here. commit also returns false when an earlier write to the file
  // failed, which is how such an error in write_svg surfaces.
  if (!file.commit()) fail(path, "cannot write: " + file.errorString());
}

void save_canvas_picture(cl_canvas_frame& frame, const QString& path) {
  if (!frame.widget) throw failure("the canvas is gone");
  write_picture(*frame.widget, QSize(frame.canvas.width(), frame.canvas.height()), path);
  // Reached only when write_picture did not throw, so the note appears for finished pictures only.
  tell_console_listener(console_stream::note,
                        "Saved picture '" +
                            QFileInfo(path).fileName().toStdString() + "' (" +
                            std::to_string(frame.canvas.width()) + " x " +
                            std::to_string(frame.canvas.height()) + ")");
}

void add_save_picture_action(QMenu* menu, cl_canvas_frame& frame, dialog_seam& dialogs) {
  QAction* action = menu->addAction("Save &Picture...");
  action->setShortcut(QKeySequence::Save);
  // `menu` is the context object, so the connection ends with it; `frame` and `dialogs` are held
  // by reference and must live as long as the action can fire.
  QObject::connect(action, &QAction::triggered, menu, [&frame, &dialogs] {
    // Saving can throw, and Qt does not support exceptions leaving a slot, so the whole body runs
    // inside `guarded`.
    guarded([&] {
      QWidget* parent = frame.widget ? frame.widget->window() : nullptr;
      const QString path = dialogs.save_file(
          parent, "Save Picture", QString(),
          {"PNG picture (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)"});
      if (!path.isEmpty()) save_canvas_picture(frame, path);
    });
  });
}

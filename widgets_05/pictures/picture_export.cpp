/*
 * Paints the canvas widget into a PNG, SVG or PDF file through the shared saver. write_picture
 * settles the format, then save_file hands its callback a stream, which save_device presents to Qt
 * as an output device for the chosen writer. Failures come in two kinds that must stay apart: a
 * bad stream is left for the saver to report, while a writer that fails on a good stream throws
 * here. The menu action at the end supplies the path and starts this chain.
 */
#include "widgets_05/pictures/picture_export.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "graphic_05/canvas/canvas_model.h"
#include "graphic_05/support/console.h"
#include "graphic_05/support/failure.h"
#include "graphic_05/support/safe_save.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/kit/dialogs.h"
#include "widgets_05/kit/file_names.h"
#include "widgets_05/kit/menu_actions.h"
#include "widgets_05/pictures/svg_stream.h"

namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
  throw failure(file_name_bytes(path) + ": " + why.toStdString());
}

// The bytes the toolkit writes, handed to the saver's stream. A failed write answers -1, so
// the toolkit stops; the saver reports why.
class save_device : public QIODevice {
 public:
  // Opened at once, because Qt refuses writes to a device that is not open. Only a reference to
  // the stream is kept, so the device must not outlive the saver's callback.
  explicit save_device(save_stream& out) : out_(out) { open(QIODevice::WriteOnly); }
  // Sequential means no seeking: bytes go to the stream strictly in the order Qt writes them.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // Success is reported as the full size; there are no partial writes, so a caller never has to
    // resend a remainder.
    return out_.write(data, static_cast<std::size_t>(size)) ? size : -1;
  }

 private:
  save_stream& out_;
};

// The canvas's own painting, drawn onto `painter` for the area (0, 0) to size.
void paint_canvas(QWidget& canvas, QPainter& painter, QSize size) {
  canvas.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
}

// Each writer returns true when the toolkit's writer finished, false when it failed.
bool write_png(QWidget& canvas, QSize size, save_device& device) {
  QImage image(size, QImage::Format_RGB32);
  canvas.render(&image, QPoint(), QRegion(QRect(QPoint(), size)));
  return image.save(&device, "PNG");
}

bool write_svg(QWidget& canvas, QSize size, save_device& device) {
  svg_stream svg(device, size, "Wireframe Viewer");
  QPainter painter(&svg);
  // The painter is inactive when the engine's begin returned false; painting then would draw
  // nothing.
  if (!painter.isActive()) return false;
  paint_canvas(canvas, painter, size);
  // Ended explicitly rather than by the destructor, since end() writes the closing tags, flushes
  // the text and returns whether that worked.
  return painter.end();
}

// One PDF point per canvas pixel, on a page of exactly the canvas's size.
bool write_pdf(QWidget& canvas, QSize size, save_device& device) {
  QPdfWriter pdf(&device);
  pdf.setTitle("Wireframe Viewer");
  // Makes one painter unit one point: a canvas 400 pixels wide spans exactly the 400 points of its
  // page.
  pdf.setResolution(72);
  pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
  // Zero margins put the painter's origin at the page corner; with margins the picture would be
  // shifted inwards.
  pdf.setPageMargins(QMarginsF());
  QPainter painter(&pdf);
  if (!painter.isActive()) return false;
  paint_canvas(canvas, painter, size);
  // The end of the PDF is written here, so the result is known only after this call.
  return painter.end();
}

}  // namespace

std::optional<picture_format> picture_format_of(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == "png") return picture_format::png;
  if (extension == "svg") return picture_format::svg;
  if (extension == "pdf") return picture_format::pdf;
  return std::nullopt;
}

void write_picture(QWidget& canvas, QSize size, const QString& path) {
  const auto format = picture_format_of(path);
  // Rejected before save_file is called, so an unknown extension never reaches the saver. `fail`
  // does not return, so the callback can dereference `format`.
  if (!format) fail(path, "the picture format is not known; name the file .png, .svg or .pdf");
  const std::string target = file_name_bytes(path);
  // The callback captures by reference and uses `device` only while `out` is valid.
  save_file(target, [&](save_stream& out) {
    save_device device(out);
    bool written = false;
    switch (*format) {
      case picture_format::png:
        written = write_png(canvas, size, device);
        break;
      case picture_format::svg:
        written = write_svg(canvas, size, device);
        break;
      case picture_format::pdf:
        written = write_pdf(canvas, size, device);
        break;
    }
    // a failed write stopped the writer: the saver reports it with the system's reason
    if (!written && out.good())
      throw failure("cannot write file '" + target + "': the picture could not be made");
  });
}

void save_canvas_picture(const canvas_model& canvas, canvas_widget* widget, const QString& path) {
  // The widget can be destroyed while the model lives on; the size comes from the model, but only
  // the widget can paint.
  if (!widget) throw failure("the canvas is gone");
  write_picture(*widget, QSize(canvas.width(), canvas.height()), path);
  tell_console_listener(console_stream::note, "Saved picture '" +
                                                  QFileInfo(path).fileName().toStdString() + "' (" +
                                                  std::to_string(canvas.width()) + " x " +
                                                  std::to_string(canvas.height()) + ")");
}

// The action keeps references to `canvas`, `dialogs` and the QPointer itself, so all three must
// outlive it. Referring to the QPointer rather than copying it lets a widget assigned later be
// found.
void add_save_picture_action(const menu_place& place, const canvas_model& canvas,
                             const QPointer<canvas_widget>& widget, dialog_seam& dialogs) {
  add_menu_action(place,
                  {"Save &Picture...",
                   [&canvas, &widget, &dialogs] {
                     // With the widget gone the dialog still opens, without a parent; choosing a
                     // file then ends in the "canvas is gone" failure.
                     QWidget* parent = widget ? widget->window() : nullptr;
                     const QString path = dialogs.save_file(
                         parent, "Save Picture", QString(),
                         {"PNG picture (*.png)", "SVG drawing (*.svg)", "PDF document (*.pdf)"});
                     if (!path.isEmpty()) save_canvas_picture(canvas, widget, path);
                   },
                   {QKeySequence::Save},
                   "Write the canvas as it is now to a PNG, SVG or PDF file"});
}

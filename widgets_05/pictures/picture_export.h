// Writing the canvas out as a picture: PNG (its pixels), SVG or PDF (vector: lines, rectangles
// and texts), chosen by the file name's extension. The canvas widget paints the picture itself,
// so it shows exactly what the window shows. Every picture goes through the one saver
// (graphic_05/safe_save.h): complete or not at all, the old file untouched on a failure. SVG is
// streamed as it is painted, so a picture of millions of lines needs no copy of itself in memory.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;
class canvas_model;
class canvas_widget;
struct dialog_seam;
struct menu_place;

enum class picture_format { png, svg, pdf };

// The format named by the path's extension (any case), or none.
std::optional<picture_format> picture_format_of(const QString& path);

// Throws `failure` naming the path when the format is unknown or the file cannot be written.
void write_picture(QWidget& canvas, QSize size, const QString& path);

// The canvas's picture at its nominal size: pixels (0, 0) to (width - 1, height - 1), as its
// widget (null once it is gone) paints them.
void save_canvas_picture(const canvas_model& canvas, canvas_widget* widget, const QString& path);

// File > Save Picture... (the platform's Save shortcut), at the bottom of `place`: asks for a file
// name and saves the canvas; a cancelled dialog saves nothing.
// `widget` is read when the action runs.
void add_save_picture_action(const menu_place& place, const canvas_model& canvas,
                             const QPointer<canvas_widget>& widget, dialog_seam& dialogs);

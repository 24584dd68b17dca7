// A stage as a picture: an overview stage painted by a stage_view, the projected and mapped
// stage as the camera's own canvas paints it (its viewport centred below the stage's heading);
// PNG, SVG or PDF by the file name's extension, written as every picture is (picture_export.h).
#pragma once

#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>

class canvas_model;
class stage_overview;
class stage_set;

// The mapped stage on a canvas of `size`, `index` being its number among the stages.
std::unique_ptr<canvas_model> mapped_stage_canvas(const stage_set& set, std::size_t index,
                                                  QSize size);
// Where that canvas puts the camera's viewport pixel (0, 0) of its own canvas.
std::pair<int, int> mapped_stage_offset(const stage_set& set, QSize size);

// Throws `failure` naming the path when it cannot be written.
void write_stage_picture(const stage_set& set, const stage_overview& overview, std::size_t index,
                         QSize size, const QString& path);

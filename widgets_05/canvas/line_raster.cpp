/*
 * Works out whether a painter's pixels can be written directly and, if so, describes them for
 * ink_line. A chain of early returns gives an empty optional for a painter or image that does not
 * qualify. What is left yields a pixel pointer, a row stride and two boxes in the painter's
 * coordinates. The result borrows the image's memory, so it must not outlive that buffer.
 */
#include "widgets_05/canvas/line_raster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace {

// Larger images would overflow the 16.16 fixed-point positions.
constexpr int max_side = 16384;

bool writable_format(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

std::optional<raster_target> raster_target_of(QPainter& painter, const QRect& area) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()) return {};
  QPaintDevice* device = engine->paintDevice();
  // This test has to come before the cast below, which is unchecked.
  if (device->devType() != QInternal::Image) return {};
  auto* image = static_cast<QImage*>(device);
  if (!writable_format(image->format()) || image->devicePixelRatio() != 1.0 ||
      image->width() > max_side || image->height() > max_side)
    return {};
  const QTransform to_image = painter.deviceTransform();
  // Transform types are ordered by complexity, so anything above TxTranslate scales, rotates,
  // shears or projects.
  if (to_image.type() > QTransform::TxTranslate || painter.hasClipping() ||
      painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return {};
  const double dx = to_image.dx(), dy = to_image.dy();
  // The offsets become ints below: 10.5 is turned away here, and 10.0 passes.
  if (dx != std::trunc(dx) || dy != std::trunc(dy) || std::fabs(dx) > max_side ||
      std::fabs(dy) > max_side)
    return {};
  raster_target t;
  t.dx = static_cast<int>(dx), t.dy = static_cast<int>(dy);
  // With dx = 20 and an image 100 wide, the image spans x from -20 to 79 in the painter's
  // coordinates.
  const QRect on_image = image->rect().translated(-t.dx, -t.dy);
  const QRect clip = area.intersected(on_image);
  t.image = {on_image.left(), on_image.top(), on_image.right(), on_image.bottom()};
  t.clip = {clip.left(), clip.top(), clip.right(), clip.bottom()};
  // The pixels the engine paints into: bits() could detach a shared image and leave the engine
  // painting elsewhere.
  t.bits = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
  t.stride = image->bytesPerLine() / 4;
  return t;
}

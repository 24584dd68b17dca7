// The streamed SVG engine writes what the toolkit's SVG generator writes for the same painting,
// byte for byte: lines, points, viewport rectangles, names and coloured view-volume edges.
#include "widgets_05/svg_stream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "graphic_05/cl_world.h"
#include "graphic_05/view_volume_layer.h"
#include "tests/core/world_fixture.h"
#include "widgets_05/canvas_widget.h"
#include "widgets_05/picture_export.h"

namespace {

QByteArray with_generator(QWidget& widget, QSize size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  // With the view box equal to the size, one unit of the drawing is one pixel.
  svg.setViewBox(QRect(QPoint(), size));
  svg.setTitle("Wireframe Viewer");
  QPainter painter(&svg);
  widget.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
  // The generator completes the document when painting ends, so the buffer is read only after
  // this.
  painter.end();
  return buffer.data();
}

TEST(SvgStream, WritesWhatTheToolkitsGeneratorWrites) {
  temp_folder folder;
  const QSize size(500, 400);
  canvas_model canvas(size.width(), size.height());
  canvas_widget widget(canvas);
  widget.resize(size + QSize(4, 4));
  cl_world world;
  world.camera_file_path = folder.write(
      "cameras.txt",
      "c\ni Front & <back>\nt parallel\nw -2 2 -2 2 -2 2\ns 0.05 0.05 0.45 0.6\n"
      "c\ni Near\nt perspective\nr 0.2 0.1 0\np 0 0 4\nw -2 2 -2 2 -1 3\ns 0.5 0.1 0.95 0.9\n");
  world.add_canvas(&canvas);
  testing::internal::CaptureStdout();
  // Besides two triangles the faces include one with two corners and one with a single corner,
  // which gives the point looked for below. Vertex 5 at 50, 50 lies far outside both camera
  // windows, so its edge needs clipping.
  world.load_file(folder.write("scene.txt",
                               "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0.5 0.5 1.5\nv 50 50 0\n"
                               "f 1 2 3\nf 1 2 4\nf 3 4\nf 2\nf 5 1\n"));
  show_view_volumes(world, true);
  testing::internal::GetCapturedStdout();

  QBuffer streamed;
  streamed.open(QIODevice::WriteOnly);
  {
    svg_stream svg(streamed, size, "Wireframe Viewer");
    QPainter painter(&svg);
    widget.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
    // Ending the painter here, before the block closes, finishes the drawing while the engine
    // still exists.
    ASSERT_TRUE(painter.end());
  }
  const QByteArray expected = with_generator(widget, size);
  // These checks on the reference come first, since two drawings that both lacked a feature would
  // still be equal.
  EXPECT_TRUE(expected.contains("<polyline"));
  EXPECT_TRUE(expected.contains("width=\"1\" height=\"1\""));  // a point
  EXPECT_TRUE(expected.contains("Front &amp; &lt;back&gt;"));
  // Black strokes are in both counts, so a larger first count means at least one stroke in another
  // colour.
  EXPECT_GT(expected.count("stroke=\"#"), expected.count("stroke=\"#000000\""));  // volumes
  EXPECT_EQ(streamed.data().toStdString(), expected.toStdString());
}

}  // namespace

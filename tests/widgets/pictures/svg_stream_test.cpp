// The streamed SVG engine writes what the toolkit's SVG generator writes for the same painting,
// byte for byte: lines, points, viewport rectangles, names and coloured view-volume edges.
#include "widgets_05/pictures/svg_stream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <fstream>
#include <string>

#include "graphic_05/world/cl_world.h"
#include "graphic_05/world/drawing_modes.h"
#include "graphic_05/world/view_volume_layer.h"
#include "tests/core/world_fixture.h"
#include "widgets_05/canvas/canvas_widget.h"
#include "widgets_05/pictures/picture_export.h"

namespace {

QByteArray with_generator(QWidget& widget, QSize size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(), size));
  svg.setTitle("Wireframe Viewer");
  QPainter painter(&svg);
  widget.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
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
    ASSERT_TRUE(painter.end());
  }
  const QByteArray expected = with_generator(widget, size);
  EXPECT_TRUE(expected.contains("<polyline"));
  EXPECT_TRUE(expected.contains("width=\"1\" height=\"1\""));  // a point
  EXPECT_TRUE(expected.contains("Front &amp; &lt;back&gt;"));
  EXPECT_GT(expected.count("stroke=\"#"), expected.count("stroke=\"#000000\""));  // volumes
  EXPECT_EQ(streamed.data().toStdString(), expected.toStdString());
}

// A camera name may hold any character the camera file gives; in the SVG, those XML cannot
// hold become U+FFFD and the drawing stays XML, while the camera keeps its name.
TEST(SvgStream, NamesWithControlCharactersStayXml) {
  temp_folder folder;
  const QSize size(300, 300);
  canvas_model canvas(size.width(), size.height());
  canvas_widget widget(canvas);
  widget.resize(size + QSize(4, 4));
  cl_world world;
  world.camera_file_path =
      folder.write("cameras.txt", "c\ni Esc\x1b bell\x07 \xef\xbf\xbe end\ns 0.1 0.1 0.9 0.9\n");
  world.add_canvas(&canvas);
  QBuffer streamed;
  streamed.open(QIODevice::WriteOnly);
  {
    svg_stream svg(streamed, size, "Title\x01");
    QPainter painter(&svg);
    widget.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
    ASSERT_TRUE(painter.end());
  }
  QXmlStreamReader xml(streamed.data());
  QStringList texts;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement &&
        (xml.name() == u"text" || xml.name() == u"title"))
      texts << xml.readElementText();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(texts, QStringList({QString::fromUtf8("Title\uFFFD"),
                                QString::fromUtf8("Esc\uFFFD bell\uFFFD \uFFFD end")}));
  EXPECT_EQ(world.cameras[0]->camera_name, "Esc\x1b bell\x07 \xef\xbf\xbe end");
}

// A device that takes `room` bytes and fails every write after them, as a full disk does.
class filling_device : public QIODevice {
 public:
  explicit filling_device(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  qint64 taken = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    if (taken + size > room_) return -1;
    taken += size;
    return size;
  }

 private:
  qint64 room_;
};

long status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// After a failed write the drawing goes on, but its text must not pile up in memory: a canvas
// of 400,000 lines, about 60 MB of SVG text, once the disk is full after 100 kB.
TEST(SvgStream, AFailedWriteStopsTheTextInsteadOfHoldingIt) {
  temp_folder folder;
  std::string scene;
  const int n = 258;  // 2 * 258 * 258 triangles, 399,384 edges
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      scene += "v " + std::to_string(i * 1.8 / n - 0.9) + " " + std::to_string(j * 1.8 / n - 0.9) +
               " 0\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i + 1, c = a + n + 1;
      scene += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
               std::to_string(c + 1) + "\nf " + std::to_string(a) + " " + std::to_string(c + 1) +
               " " + std::to_string(c) + "\n";
    }
  const QSize size(2000, 2000);
  canvas_model canvas(size.width(), size.height());
  canvas_widget widget(canvas);
  widget.resize(size + QSize(4, 4));
  cl_world world;
  world.camera_file_path = folder.write("cameras.txt", "c\ni all\nw -1 1 -1 1 -1 1\ns 0 0 1 1\n");
  world.add_canvas(&canvas);
  testing::internal::CaptureStdout();
  world.load_file(folder.write("grid.txt", scene));
  testing::internal::GetCapturedStdout();
  scene = std::string();

  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const long before_kb = status_kb("VmRSS:");
  filling_device full(100000);
  {
    svg_stream svg(full, size, "Wireframe Viewer");
    QPainter painter(&svg);
    widget.render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
    EXPECT_FALSE(painter.end());
  }
  const long growth_kb = status_kb("VmHWM:") - before_kb;
  EXPECT_LE(full.taken, 100000);
  EXPECT_LT(growth_kb, 16 * 1024) << "the text piled up";
}

}  // namespace

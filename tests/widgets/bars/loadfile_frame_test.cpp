/*
 * Works the file bar with clicks, typed names and dropped files, and checks the entry's text, the
 * world's current_filename and the loaded scene after each. The entry and current_filename are
 * separate state: Load reads the entry and leaves current_filename alone, Browse sets both without
 * loading, a drop sets both and loads, and Shift+R on the canvas reloads current_filename. A load
 * that fails writes to standard error and keeps the scene it found. The fixture answers the
 * file-open dialog itself, so no test waits for a user.
 */
#include "widgets_05/bars/cl_loadfile_frame.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "file_folder.h"
#include "graphic_05/world/cl_world.h"
#include "widgets_05/bars/cl_canvas_frame.h"

namespace {

// The viewport begins at a tenth of the canvas, so the clicks at (2, 2) further down fall in the
// margin outside it.
const char* one_camera = "c\ni front\ns 0.1 0.1 0.9 0.9\n";
const char* triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
// Four vertices against the triangle's three, so number_of_vertices tells which of the two files
// was loaded last.
const char* square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

// The file bar above a canvas area, in one window, with a scripted file-open dialog.
struct file_bar_fixture : ::testing::Test, file_folder {
  QString next_choice;  // what the file-open dialog returns; empty for Cancel
  std::vector<std::pair<QWidget*, QStringList>> dialog_calls;
  // The second callback reads next_choice through this at the moment Browse is clicked, so a test
  // can choose the answer after SetUp() has run.
  dialog_seam dialogs{[](QWidget*, const QString&, const QString&) { return false; },
                      [this](QWidget* parent, const QStringList& filters) {
                        dialog_calls.push_back({parent, filters});
                        return next_choice;
                      }};
  QWidget window;
  QVBoxLayout* column = new QVBoxLayout(&window);
  cl_world world;
  cl_loadfile_frame* bar = nullptr;
  std::unique_ptr<cl_canvas_frame> area;

  // The bar is built before the canvas area and so takes the first place in the window's column.
  // The window must be active before a test can rely on keyboard focus.
  void SetUp() override {
    bar = new cl_loadfile_frame(&window, world, dialogs);
    area = std::make_unique<cl_canvas_frame>(&window);
    world.camera_file_path = write("cameras_05.txt", one_camera);
    world.add_canvas(&area->canvas);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // keyClicks() inserts at the cursor, so the name already in the entry has to be cleared first.
  // The keys are sent straight to the entry, whichever widget has the focus.
  void type_file_name(const std::string& name) {
    bar->var_filename->clear();
    QTest::keyClicks(bar->var_filename, QString::fromStdString(name));
  }
  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

// Renders the widget to an image and stops at the first pixel close enough to the wanted colour.
bool shows_colour(QWidget* widget, const QColor& wanted) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The distance is the sum of the three channel differences, and the limit of 90 admits the
      // blended edges of letters. Against pure blue, (20, 20, 235) gives 20 + 20 + 20 = 60 and
      // counts, while white or red gives 510 and does not.
      const int distance = std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) +
                           std::abs(c.blue() - wanted.blue());
      if (distance < 90) return true;
    }
  return false;
}

using FileBar = file_bar_fixture;

TEST_F(FileBar, RowHoldsLabelEntryAndColouredButtonsAndSetsTheCurrentFile) {
  auto* row = bar->frame->layout();
  // Asserted, not merely expected, because itemAt() returns null past the end and the next lines
  // dereference it.
  ASSERT_EQ(row->count(), 4);
  EXPECT_EQ(row->itemAt(0)->widget(), bar->label);
  EXPECT_EQ(row->itemAt(1)->widget(), bar->var_filename);
  EXPECT_EQ(row->itemAt(2)->widget(), bar->browse_button);
  EXPECT_EQ(row->itemAt(3)->widget(), bar->load_button);
  EXPECT_EQ(bar->label->text(), "Filename: ");
  EXPECT_EQ(bar->var_filename->text(), "patches_05.txt");
  EXPECT_EQ(bar->browse_button->text(), "Browse");
  EXPECT_EQ(bar->load_button->text(), "Load");
  // The bar names its default file to the world on construction but does not load it, so the scene
  // is still empty.
  EXPECT_EQ(world.current_filename, "patches_05.txt");
  EXPECT_TRUE(world.objects.empty());
  EXPECT_TRUE(shows_colour(bar->browse_button, Qt::blue));
  // Looking for the other button's colour as well catches the two being swapped.
  EXPECT_FALSE(shows_colour(bar->browse_button, Qt::red));
  EXPECT_TRUE(shows_colour(bar->load_button, Qt::red));
  EXPECT_FALSE(shows_colour(bar->load_button, Qt::blue));
  EXPECT_EQ(window.layout()->itemAt(0)->widget(), bar->frame);
}

TEST_F(FileBar, LoadReadsTheTypedNameAndLeavesTheCurrentFileAlone) {
  type_file_name(write("square.txt", square));
  click(bar->load_button);
  ASSERT_EQ(world.objects.size(), 1u);
  EXPECT_EQ(world.number_of_vertices, 4u);
  EXPECT_EQ(world.number_of_edges, 4u);
  // A reload key would therefore still go to the default file, not to the one just loaded.
  EXPECT_EQ(world.current_filename, "patches_05.txt");
  EXPECT_EQ(area->canvas.item_count(), 3u + 4u);  // the camera's three items and one line per edge
}

TEST_F(FileBar, BrowseFillsTheEntryAndTheCurrentFileWithoutLoading) {
  next_choice = QString::fromStdString(write("square.txt", square));
  click(bar->browse_button);
  ASSERT_EQ(dialog_calls.size(), 1u);
  // The dialog's parent is the window itself and not the bar's frame.
  EXPECT_EQ(dialog_calls[0].first, &window);
  const QStringList& filters = dialog_calls[0].second;
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[0], "allfiles (*)");
  EXPECT_EQ(filters[1], "text files (*.txt)");
  // Every model format by name, those with readers of their own first.
  EXPECT_TRUE(filters[2].startsWith("Meshes (*.obj *.ply *.stl *.")) << filters[2].toStdString();
  EXPECT_TRUE(filters[2].endsWith(")"));
  // The blanks around each pattern make it match as a whole word: " *.3ds " is not found in a
  // longer suffix that merely begins the same way.
  for (const char* format : {" *.gltf ", " *.glb ", " *.dae ", " *.3ds ", " *.off ", " *.fbx "}) {
    EXPECT_TRUE(filters[2].contains(format)) << format;
  }
  EXPECT_EQ(bar->var_filename->text(), next_choice);
  EXPECT_EQ(world.current_filename, next_choice.toStdString());
  EXPECT_TRUE(world.objects.empty());
}

// Cancel arrives as an empty name and is stored like any other choice, so the earlier name is lost
// from the entry and from current_filename. Load then tries the empty name and fails.
TEST_F(FileBar, CancelledBrowseEmptiesBothAndLoadThenFailsKeepingTheScene) {
  type_file_name(write("triangle.txt", triangle));
  click(bar->load_button);
  ASSERT_EQ(world.objects.size(), 1u);
  const cl_object_3D* loaded = world.objects[0].get();

  next_choice.clear();
  click(bar->browse_button);
  EXPECT_EQ(bar->var_filename->text(), "");
  EXPECT_EQ(world.current_filename, "");
  ::testing::internal::CaptureStderr();
  click(bar->load_button);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.rfind("Error: ", 0), 0u) << errors;
  EXPECT_EQ(world.objects[0].get(), loaded);
  EXPECT_EQ(world.number_of_vertices, 3u);
}

// Browse puts the triangle in current_filename, and Load then shows the typed square without
// changing that. The count going from 4 back to 3 shows which name the key used.
TEST_F(FileBar, ShiftRReloadsTheBrowsedFileNotTheTypedOne) {
  next_choice = QString::fromStdString(write("triangle.txt", triangle));
  click(bar->browse_button);
  type_file_name(write("square.txt", square));
  click(bar->load_button);
  EXPECT_EQ(world.number_of_vertices, 4u);

  QTest::mouseClick(area->widget, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_TRUE(area->widget->hasFocus());
  ::testing::internal::CaptureStdout();
  QTest::keyClick(window.windowHandle(), 'R', Qt::ShiftModifier);
  // No resolution line is printed here, since the triangle file does not set a resolution.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "R key was pressed\n");
  EXPECT_EQ(world.number_of_vertices, 3u);
  EXPECT_EQ(bar->var_filename->text().toStdString(), folder.filePath("square.txt").toStdString());
}

// Had Load taken the focus, the shifted arrow would not reach the canvas and x would stay at 0
// instead of moving one step to 0.1.
TEST_F(FileBar, ButtonsLeaveTheKeyboardFocusOnTheCanvas) {
  type_file_name(write("triangle.txt", triangle));
  QTest::mouseClick(area->widget, Qt::LeftButton, {}, QPoint(2, 2));
  click(bar->load_button);
  ASSERT_EQ(world.objects.size(), 1u);
  EXPECT_TRUE(area->widget->hasFocus());
  QTest::keyClick(window.windowHandle(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(world.objects[0]->vertices().columns[0].x, 0.1);
}

// The second line counts 4 vertices, 1 face and 0 edges. OFF numbers vertices from 0, unlike the f
// lines above, which start at 1.
const char* square_off = "OFF\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n";

// What a drag over `target` carrying `data` meets: whether the enter and then the drop were
// accepted. Posted work (the load) runs before it returns.
std::pair<bool, bool> drag_and_drop(QWidget* target, const QMimeData& data) {
  // Both events are sent whatever the first one's outcome, so a refusal of each can be seen
  // separately. In a real drag, a refused enter would be followed by no drop.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  QCoreApplication::sendPostedEvents();
  return {enter.isAccepted(), drop.isAccepted()};
}

// The caller owns the result; the tests hold it in a unique_ptr that outlives the events pointing
// to it.
QMimeData* carrying(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

TEST_F(FileBar, ADroppedFileLoadsAsIfOpenedAndBecomesTheFileThatRReloads) {
  EXPECT_TRUE(window.acceptDrops());
  const QString path = QString::fromStdString(write("square.off", square_off));
  // Two files are dropped and only the first is taken. The second is never written, so an attempt
  // to load it would fail.
  const std::unique_ptr<QMimeData> data(
      carrying({QUrl::fromLocalFile(path), QUrl::fromLocalFile(folder.filePath("other.off"))}));
  EXPECT_EQ(drag_and_drop(&window, *data), std::make_pair(true, true));
  ASSERT_EQ(world.objects.size(), 1u);
  EXPECT_EQ(world.number_of_vertices, 4u);
  EXPECT_EQ(world.number_of_faces, 1u);
  EXPECT_EQ(bar->var_filename->text(), path);
  EXPECT_EQ(world.current_filename, path.toStdString());
}

TEST_F(FileBar, ADragWithoutALocalFileIsRefused) {
  std::unique_ptr<QMimeData> text(new QMimeData);
  // The text is the path of a file that exists and could be loaded, so the refusal is due to its
  // coming as plain text and not as a file URL.
  text->setText(QString::fromStdString(write("square.txt", square)));
  const std::unique_ptr<QMimeData> remote(carrying({QUrl("https://example.com/square.off")}));
  for (const QMimeData* data : {text.get(), remote.get()}) {
    EXPECT_EQ(drag_and_drop(&window, *data), std::make_pair(false, false));
  }
  EXPECT_TRUE(world.objects.empty());
  EXPECT_EQ(bar->var_filename->text(), "patches_05.txt");
}

// The entry would otherwise take the dropped file's name as typed text.
TEST_F(FileBar, AFileDroppedOnTheEntryLoadsAndABrokenOneIsReportedKeepingTheScene) {
  const std::string good = write("square.off", square_off);
  std::unique_ptr<QMimeData> data(carrying({QUrl::fromLocalFile(QString::fromStdString(good))}));
  EXPECT_EQ(drag_and_drop(bar->var_filename, *data), std::make_pair(true, true));
  ASSERT_EQ(world.objects.size(), 1u);
  EXPECT_EQ(bar->var_filename->text().toStdString(), good);
  const cl_object_3D* loaded = world.objects[0].get();

  // The header promises four vertices and a face but a single vertex follows, so reading fails
  // partway.
  const std::string broken = write("broken.off", "OFF\n4 1 0\n0 0 0\n");
  data.reset(carrying({QUrl::fromLocalFile(QString::fromStdString(broken))}));
  ::testing::internal::CaptureStderr();
  // The drop is still accepted, because the load runs after the drop event has been answered.
  EXPECT_EQ(drag_and_drop(&window, *data), std::make_pair(true, true));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(errors.rfind("Error: cannot read '" + broken + "': ", 0), 0u) << errors;
  EXPECT_EQ(world.objects[0].get(), loaded);
  EXPECT_EQ(world.number_of_vertices, 4u);
  // The broken file becomes the current one although the old scene stays, so a reload key would
  // try the broken file again.
  EXPECT_EQ(world.current_filename, broken);
}

// A file whose name is not UTF-8, dropped (its URL percent-encodes the bytes): it loads, the
// entry shows the bad byte as U+FFFD, and Load of that text and r open the file by its bytes;
// a report shows the byte as \xNN.
TEST_F(FileBar, ANameThatIsNotUtf8LoadsByItsBytes) {
  const std::string folder_bytes = folder.path().toStdString();
  // The byte e9 followed by n is not valid UTF-8. The escape ends at n because that is no
  // hexadecimal digit; a letter from a to f there would be read as part of it.
  const std::string model = folder_bytes + "/r\xe9ng.obj";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // dropped.
  std::ofstream(model) << square;
  const QByteArray encoded = QUrl::fromLocalFile(folder.path()).toEncoded() + "/r%E9ng.obj";
  std::unique_ptr<QMimeData> data(carrying({QUrl::fromEncoded(encoded)}));
  EXPECT_EQ(drag_and_drop(&window, *data), std::make_pair(true, true));
  EXPECT_EQ(world.number_of_vertices, 4u);
  EXPECT_EQ(world.current_filename, model);
  EXPECT_TRUE(bar->var_filename->text().endsWith(QString::fromUtf8("/r\xef\xbf\xbdng.obj")))
      << bar->var_filename->text().toStdString();

  // Scene and count are cleared by hand, so the 4 below can only come from the new load.
  world.del_objects();
  world.number_of_vertices = 0;
  click(bar->load_button);  // the entry's very text
  EXPECT_EQ(world.number_of_vertices, 4u);

  // With the file gone the same text fails to load, which brings out the report. The name in it
  // contains a backslash, an x, an e and a 9 as four plain characters.
  std::filesystem::remove(model);
  ::testing::internal::CaptureStderr();
  click(bar->load_button);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("/r\\xe9ng.obj"), std::string::npos) << errors;
}

}  // namespace

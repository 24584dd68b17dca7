// File names as bytes: every name, UTF-8 or not, goes through the toolkit's text and comes back
// the very same bytes; a person sees its bad bytes as U+FFFD; drops and file dialogs find the
// file by its own bytes.
#include "widgets_05/kit/file_names.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <fstream>
#include <string>

#include "file_folder.h"

namespace {

TEST(FileNames, EveryNameComesBackByteForByte) {
  const struct {
    const char* name;
    std::string bytes;
    QString shown;
  } cases[] = {
      {"plain", "scene.obj", "scene.obj"},
      {"UTF-8", "\xc3\xa9t\xc3\xa9.obj", QString::fromUtf8("\xc3\xa9t\xc3\xa9.obj")},
      {"Latin-1", "r\xe9ng.obj", QString::fromUtf8("r\xef\xbf\xbdng.obj")},
      {"a lone byte",
       "a\xff"
       "b.png",
       QString::fromUtf8("a\xef\xbf\xbd"
                         "b.png")},
      {"an encoded surrogate", "s\xed\xa0\x80",
       QString::fromUtf8("s\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")},
      {"a character whose low surrogate lies among the escapes", "\xf0\x90\x82\x80",
       QString::fromUtf8("\xf0\x90\x82\x80")},
      {"cut short", "end\xe2\x82", QString::fromUtf8("end\xef\xbf\xbd\xef\xbf\xbd")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = file_name_text(c.bytes);
    EXPECT_EQ(file_name_bytes(text), c.bytes);
    EXPECT_EQ(shown_file_name(text).toStdString(), c.shown.toStdString());
  }
  const QUrl dropped = QUrl::fromEncoded("file:///tmp/r%E9ng%20one.obj");
  EXPECT_EQ(file_name_bytes(file_name_of_url(dropped)), "/tmp/r\xe9ng one.obj");
}

// A file dialog shows a bad byte as U+FFFD and answers so; the file it showed is found, unless
// two of the folder's files look alike.
TEST(FileNames, AFileDialogsAnswerNamesTheFileItShowed) {
  file_folder files;
  const std::string folder = files.folder.path().toStdString();
  const auto make = [&](const std::string& name) {
    std::ofstream(folder + "/" + name) << "v 0 0 0\n";
  };
  make("r\xe9ng.obj");
  const QString answer = QString::fromStdString(folder) + QString::fromUtf8("/r\xef\xbf\xbdng.obj");
  EXPECT_EQ(file_name_bytes(file_name_chosen(answer)), folder + "/r\xe9ng.obj");
  const QString plain = QString::fromStdString(folder + "/plain.obj");
  EXPECT_EQ(file_name_chosen(plain), plain);
  make("r\xe8ng.obj");
  EXPECT_EQ(file_name_chosen(answer), answer);
}

}  // namespace

/*
 * Converts file names between raw bytes and QString text, and matches a dialog's answer to a real
 * folder entry. The two converters share one mapping of stray bytes to lone surrogates; the other
 * functions are built on them, so a change to one converter must be mirrored in the other.
 */
#include "widgets_05/kit/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QUrl>
#include <cstdint>
#include <memory>

#include "graphic_05/support/failure.h"

namespace {

constexpr char16_t escape_base = 0xDC00;  // + a byte from 0x80 to 0xFF

// A low surrogate after a high one is half of a real character, not an escape: U+1F480 is D83D
// DC80, and its second half lies in the escape range.
bool escaped_byte(const QString& text, qsizetype i) {
  const char16_t u = text[i].unicode();
  return u >= escape_base + 0x80 && u <= escape_base + 0xFF &&
         !(i > 0 && text[i - 1].isHighSurrogate());
}

std::string folder_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

QString file_name_text(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  while (!bytes.empty()) {
    std::size_t run = 0;
    for (std::size_t length; run < bytes.size() && (length = utf8_length(bytes.substr(run))) > 0;)
      run += length;
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(run));
    bytes.remove_prefix(run);
    if (bytes.empty()) break;
    // One stray byte is escaped at a time, then UTF-8 scanning resumes: byte 0xE9 becomes U+DCE9.
    text += QChar(char16_t(escape_base + static_cast<unsigned char>(bytes[0])));
    bytes.remove_prefix(1);
  }
  return text;
}

std::string file_name_bytes(const QString& text) {
  std::string bytes;
  qsizetype run = 0;  // the start of the characters not yet converted
  // Runs one step past the end so that the last run of ordinary characters is flushed too.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !escaped_byte(text, i)) continue;
    bytes += text.mid(run, i - run).toStdString();
    if (i < text.size()) bytes += static_cast<char>(text[i].unicode() - escape_base);
    run = i + 1;
  }
  return bytes;
}

QString shown_file_name(const QString& text) { return QString::fromUtf8(file_name_bytes(text)); }

QString file_name_of_url(const QUrl& url) {
  return file_name_text(
      QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

// lstat does not follow links, so a dangling link still counts as an existing name and is returned
// unchanged.
QString file_name_chosen(const QString& answer) {
  const std::string written = file_name_bytes(answer);
  struct stat status {};
  if (answer.isEmpty() || !answer.contains(QChar::ReplacementCharacter) ||
      ::lstat(written.c_str(), &status) == 0)
    return answer;
  const std::string folder = folder_of(written);
  const QString wanted = answer.mid(answer.lastIndexOf('/') + 1);
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  if (!entries) return answer;
  std::string found;
  int matches = 0;
  while (const dirent* entry = ::readdir(entries.get())) {
    if (QString::fromUtf8(entry->d_name) != wanted) continue;
    found = entry->d_name;
    ++matches;
  }
  if (matches != 1) return answer;  // none, or several that look alike: the name as written
  // Cuts the last component off by its UTF-8 length, keeping the slash: "/a/x" plus U+FFFD is 7
  // bytes, the component 4, so "/a/" remains.
  const std::string prefix = written.substr(0, written.size() - wanted.toStdString().size());
  return file_name_text(prefix + found);
}

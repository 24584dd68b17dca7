// File names are bytes: the system takes any but NUL, UTF-8 or not. In the toolkit's text a
// name travels without loss: each byte that is no part of a UTF-8 character is held as the lone
// surrogate U+DC80 + byte, and the text turns back into the very bytes for the system call.
// Shown to a person, such a byte is U+FFFD; in a report it is \xNN (failure.h).
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QUrl;

QString file_name_text(std::string_view bytes);
std::string file_name_bytes(const QString& text);
// The name as a person reads it: every byte that is not UTF-8 as U+FFFD.
QString shown_file_name(const QString& text);

// The local file a URL names, byte for byte as its percent-encoding gives it.
QString file_name_of_url(const QUrl& url);

// What a file dialog answers names a file whose bad bytes it showed as U+FFFD: when the name
// does not exist as written and exactly one entry of its folder shows as it does, that entry.
QString file_name_chosen(const QString& answer);

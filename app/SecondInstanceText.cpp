/*
 * Sorts the text of a second start into a file to open, an installer's request or a plain wish to
 * come forward. The version item is cut out first, then blanks and quotes, and only the remaining
 * path is judged. Whatever fits no case keeps the default, BringForward.
 */
#include "app/SecondInstanceText.h"

#include <QtCore/QFileInfo>

namespace {

// Cuts every "/vers:" or "-vers:" item with its value out of the text.
String WithoutVersion(String text) {
  for (;;) {
    int at = -1;
    // A hit without "/" or "-" before it, as in "convers:1", is stepped over and the search goes
    // on behind it.
    for (int from = 0; (from = text.indexOf(QLatin1String("vers:"), from, Qt::CaseInsensitive)) >= 0; ++from) {
      if (from > 0 && (text.at(from - 1) == QLatin1Char('/') || text.at(from - 1) == QLatin1Char('-'))) {
        at = from - 1;
        break;
      }
    }
    if (at < 0) return text;
    int end = at;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    text.remove(at, end - at);
  }
}

String WithoutQuotes(String text) {
  text = String(text.trimmed());
  while (text.startsWith(QLatin1Char('"'))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char('"'))) text.chop(1);
  return text;
}

}  // namespace

SecondInstanceRequest ReadSecondInstanceText(const String& message,
                                             const std::function<bool(const String&)>& fileExists) {
  SecondInstanceRequest request;
  const String text = String(WithoutVersion(message).trimmed());
  if (text.isEmpty()) return request;
  const String path = WithoutQuotes(text);
  // Tested ahead of the file check, since an installer's request need not name an existing file.
  if (path.contains(QLatin1String("@instalgift"), Qt::CaseInsensitive) ||
      path.contains(QLatin1String("@instalpack2"), Qt::CaseInsensitive)) {
    request.action = SecondInstanceRequest::Installer;
    return request;
  }
  if (path.isEmpty() || path.startsWith(QLatin1Char('-'))) return request;
  if (!fileExists || !fileExists(path)) return request;
  request.action = SecondInstanceRequest::Open;
  request.path = path;
  return request;
}

bool IsExistingFile(const String& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

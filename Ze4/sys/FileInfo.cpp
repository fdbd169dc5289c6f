/*
 * Takes file names apart, rebuilds them, and tells whether two paths lead to one file. The setters
 * only point the object at another path in the same folder; nothing on disk is renamed.
 */
#include "Ze4/sys/FileInfo.h"

#include <QtCore/QDir>

String CanonicalPath(const String& path) { return QFileInfo(path).canonicalFilePath(); }

FileInfo::FileInfo(const String& folder, const String& name) : QFileInfo(QDir(folder), name) {}

String FileInfo::Suffix(bool withDot) const {
  const String text = suffix();
  return withDot && !text.isEmpty() ? String(QLatin1Char('.') + text) : text;
}

void FileInfo::SetFileName(const String& name) { setFile(QDir(absolutePath()), name); }

void FileInfo::SetBaseName(const String& name) {
  SetFileName(String(name + QLatin1Char('.') + suffix()));
}

void FileInfo::SetSuffix(const String& newSuffix) {
  // Only the last suffix is replaced: "a.tar.gz" with "zip" becomes "a.tar.zip".
  SetFileName(String(completeBaseName() + QLatin1Char('.') + newSuffix));
}

bool FileInfo::IsSameFile(const FileInfo& other) const {
  const String mine = CanonicalPath(AbsoluteFilePath());
  // A missing file has an empty canonical path; without this test two missing files would compare
  // equal.
  if (mine.isEmpty()) return false;
  return mine == CanonicalPath(other.AbsoluteFilePath());
}

int FileInfo::IndexOfSameFile(const FileInfo& info, const ArrayP<String>& paths) {
  for (int i = 0; i < paths.Count(); ++i)
    if (info.IsSameFile(FileInfo(*paths.At(i)))) return i;
  return -1;
}

String FileInfo::AncestorName(const FileInfo& info, int level, bool joined) {
  if (level >= 0) return String();
  QFileInfo p(info.absoluteFilePath());
  String tail;
  // For "/a/b/c" and level -2, the first pass takes "c" and the second "b", giving "b", or "b/c"
  // when joined. At the root the name is empty, which ends the climb.
  for (int counter = -1;; --counter) {
    const String name = p.fileName();
    if (name.isEmpty()) return String();
    tail = tail.isEmpty() ? name : String(name + QLatin1Char('/') + tail);
    if (counter == level) return joined ? tail : name;
    p = QFileInfo(p.absolutePath());
  }
}

#pragma once
// Facts about one path.
//
// Paths compare as the file system does: case-sensitively on Linux, so two
// spellings that differ only in letter case are different files.

#include <QtCore/QFileInfo>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

// The absolute path with symbolic links, "." and ".." resolved; empty for a
// path that does not exist.
String CanonicalPath(const String& path);

class FileInfo : public QFileInfo {
 public:
  FileInfo() = default;
  explicit FileInfo(const QString& path) : QFileInfo(path) {}
  FileInfo(const String& folder, const String& name);
  explicit FileInfo(const QFileInfo& info) : QFileInfo(info) {}

  String AbsoluteFilePath() const { return absoluteFilePath(); }
  // The containing folder.
  String AbsolutePath() const { return absolutePath(); }
  String FileName() const { return fileName(); }
  String CompleteBaseName() const { return completeBaseName(); }
  bool Exists() const { return exists(); }
  bool IsDir() const { return isDir(); }
  // With the dot, a non-empty suffix starts with ".".
  String Suffix(bool withDot = false) const;

  void SetFileName(const String& name);
  // name + "." + the old suffix.
  void SetBaseName(const String& name);
  // The complete base name + "." + suffix.
  void SetSuffix(const String& suffix);

  // True when both paths exist and lead to one file. A path that does not
  // exist is no file, so it is never the same as another.
  bool IsSameFile(const FileInfo& other) const;
  bool Differs(const FileInfo& other) const { return !IsSameFile(other); }
  // The index of the first path that is the same file as info, or -1.
  static int IndexOfSameFile(const FileInfo& info, const ArrayP<String>& paths);
  // Level -1 is the entry's own name, -2 its folder's, and so on; joined
  // gives the names from that level to the entry, separated by "/". Empty for
  // a level of 0 or above, or above the root.
  static String AncestorName(const FileInfo& info, int level, bool joined);

  quint16 flags = 0;
};

#pragma once
// Lists of matching folder entries, recursive searches and folder counts.
// A finder keeps entry names only; paths and FileInfos are made on demand.

#include <QtCore/QStringList>
#include <atomic>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Iterable.h"
#include "Ze4/sys/String.h"

class FileFinder : public Iterable {
 public:
  explicit FileFinder(const String& folder);
  // Searches the folder for files at once.
  FileFinder(const String& folder, const String& patterns, int sort);

  // Append the names of the folder's sub-folders or files that match the
  // "|"-separated patterns (empty: all); a sort of -1 is the finder's own.
  // Both return the new number of names. Symbolic links are never files.
  int FindDirs(const String& patterns, int sort = -1);
  int FindFiles(const String& patterns, int sort = -1);

  // The folder searched.
  const Dir& Folder() const { return folder; }
  int Count() const { return names.size(); }
  const QString& NameAt(int index) const { return names.at(index); }
  String PathAt(int index) const;
  void Clear() { names.clear(); }

  bool IsEnd(const IterPos& pos) const override { return pos.index >= names.size(); }
  // The entry at pos; advances pos.
  const FileInfo& InfoAt(IterPos& pos);

  // Appends to parms.results the absolute paths of the matching files (or
  // folders, with foldersOnly), descending into matching folders with
  // recursive. Returns the number of results.
  int FindRecursive(const FSParms& parms);
  // Appends the folder's matching files, then those of each sub-folder.
  int CollectFiles(const String& folder, ArrayP<String>& paths, const String& pattern);
  // Appends the matching folders to depthLimit + 1 levels (0: no limit).
  int CollectDirs(ArrayP<String>& paths, const String& pattern, int depthLimit);
  // The number of folders below the root text ("*": every drive; "a|b": each
  // path; empty: this finder's folder) to depthLimit + 1 levels, for a
  // progress estimate. Folders in the excluded list are counted, not entered.
  int CountFolders(int depthLimit, const String& rootText = String(), int depth = 0, int* total = nullptr);
  static bool ParseRoots(const String& rootText, ArrayP<String>& roots);
  // Copies each entry into the folder unless the copy there is as new.
  Error CopyToDirIfNewer(const String& destinationFolder, const FSParms& parms = FSParms());

  // Another thread may raise the flag to end CountFolders early.
  void SetStopFlag(const std::atomic<int>* flag) { stopFlag = flag; }
  ArrayP<String>& Excluded() { return excluded; }

 private:
  int Find(const String& patterns, int sort, QDir::Filters filters);
  int CollectDirsAt(ArrayP<String>& paths, const String& pattern, int depthLimit, int depth);

  Dir folder;
  int sort = -1;
  QStringList names;
  FileInfo current;
  ArrayP<String> excluded;
  const std::atomic<int>* stopFlag = nullptr;
};

// The absolute paths of the machine's drives, or "/Volumes" when there are
// none; returns the count.
int ListVolumes(QStringList& list);

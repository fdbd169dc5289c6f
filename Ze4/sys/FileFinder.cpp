/*
 * Lists a folder's entries by name and walks folder trees to collect paths or count folders. Find
 * appends each listing to the names the finder holds, and PathAt and InfoAt join such a name to
 * the current folder, so the names must be cleared before the folder changes. FindRecursive and
 * CountFolders leave those names alone and read the disk themselves. CopyToDirIfNewer works on
 * what an earlier search found.
 */
#include "Ze4/sys/FileFinder.h"

#include <QtCore/QDirIterator>

#include "Ze4/sys/File.h"

namespace {

// a and b with exactly one "/" between them.
String JoinPath(const QString& a, const QString& b) {
  return String::JoinWith(String(a), String(b), QChar('/'));
}

// No pattern has to give an empty list, which Qt takes as no filter; splitting an empty text would
// give one empty pattern instead.
QStringList NameFilters(const String& patterns) {
  return patterns.isEmpty() ? QStringList() : patterns.split(QLatin1Char('|'));
}

}  // namespace

FileFinder::FileFinder(const String& path) : folder(path) {}

FileFinder::FileFinder(const String& path, const String& patterns, int sortFlags)
    : folder(path), sort(sortFlags) {
  FindFiles(patterns);
}

int FileFinder::Find(const String& patterns, int sortFlags, QDir::Filters filters) {
  // -1 falls through twice: from the argument to the finder's own sort, then to the folder's
  // sorting.
  const int how = sortFlags == -1 ? sort : sortFlags;
  const QDir::SortFlags order = how == -1 ? folder.sorting() : QDir::SortFlags(how);
  // Names match as the file system tells them apart: with letter case.
  names += folder.entryList(NameFilters(patterns), filters | QDir::CaseSensitive, order);
  return names.size();
}

int FileFinder::FindDirs(const String& patterns, int sortFlags) {
  return Find(patterns, sortFlags, QDir::Dirs | QDir::NoDotAndDotDot);
}

int FileFinder::FindFiles(const String& patterns, int sortFlags) {
  return Find(patterns, sortFlags, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
}

String FileFinder::PathAt(int index) const { return folder.absoluteFilePath(names.at(index)); }

const FileInfo& FileFinder::InfoAt(IterPos& pos) {
  // The result refers to the single current member, so the next call overwrites it.
  current = FileInfo(folder.AbsolutePath(), names.at(pos.index));
  ++pos.index;
  return current;
}

int FileFinder::FindRecursive(const FSParms& parms) {
  Q_ASSERT(parms.results);
  QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::CaseSensitive;
  if (!parms.foldersOnly) filters |= QDir::Files;
  QDirIterator it(folder.AbsolutePath(), NameFilters(parms.patterns), filters);
  QStringList descend;
  while (it.hasNext()) {
    const String path = it.next();
    const QFileInfo info = it.fileInfo();
    if (info.isDir()) {
      // Sub-folders are only noted here and searched after the loop, so a folder's own matches
      // come before those from deeper down.
      descend << path;
      if (!parms.foldersOnly) continue;
    }
    if (info.isSymLink()) continue;
    parms.results->Add(path);
    parms.Notify(path, parms.results->Count());
  }
  if (parms.recursive)
    for (const QString& sub : descend) FileFinder(sub).FindRecursive(parms);
  return parms.results->Count();
}

int FileFinder::CollectFiles(const String& path, ArrayP<String>& paths, const String& pattern) {
  folder.SetPath(path);
  FindFiles(pattern);
  for (int i = 0; i < names.size(); ++i) paths.Add(PathAt(i));
  Clear();
  // The recursion below repoints folder and reuses names of this finder, so a separate one lists
  // the sub-folders. Afterwards folder stays at the last folder visited.
  FileFinder subs(path);
  subs.FindDirs(String());
  for (int i = 0; i < subs.Count(); ++i) CollectFiles(subs.PathAt(i), paths, pattern);
  return paths.Count();
}

int FileFinder::CollectDirs(ArrayP<String>& paths, const String& pattern, int depthLimit) {
  return CollectDirsAt(paths, pattern, depthLimit, 1);
}

int FileFinder::CollectDirsAt(ArrayP<String>& paths, const String& pattern, int depthLimit, int depth) {
  const int first = paths.Count();
  FindDirs(pattern);
  for (int i = 0; i < names.size(); ++i) paths.Add(PathAt(i));
  Clear();
  // With a limit of 1, depth 1 goes on (1 < 1 is false) and depth 2 stops after adding its
  // matches, which gives two levels.
  if (depthLimit > 0 && depthLimit < depth) return paths.Count();
  // Deeper calls append to the same array; fixing the end now keeps the loop to the folders added
  // by this call.
  const int last = paths.Count();
  for (int i = first; i < last; ++i) FileFinder(*paths.At(i)).CollectDirsAt(paths, pattern, depthLimit, depth + 1);
  return paths.Count();
}

bool FileFinder::ParseRoots(const String& rootText, ArrayP<String>& roots) {
  if (rootText == QLatin1String("*")) {
    for (const QFileInfo& drive : QDir::drives()) roots.Add(String(drive.absoluteFilePath().trimmed()));
    return true;
  }
  if (rootText.contains(QLatin1Char('|'))) {
    for (const QString& part : rootText.split(QLatin1Char('|'))) roots.Add(String(part));
    return true;
  }
  return false;
}

int FileFinder::CountFolders(int depthLimit, const String& rootText, int depth, int* total) {
  const String root = rootText.isEmpty() ? folder.AbsolutePath() : rootText;
  ArrayP<String> roots;
  if (ParseRoots(root, roots)) {
    int sum = 0;
    for (int i = 0; i < roots.Count(); ++i) sum += CountFolders(depthLimit, *roots.At(i), depth, nullptr);
    return sum;
  }
  const QStringList subs = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  int local = 0;
  // The outermost call starts the sum with its own sub-folders; a deeper one returns its number
  // for the caller to add. With a limit of 1, a root of 3 folders, one holding 2 more, gives 3 + 2
  // = 5.
  if (!total) {
    local = subs.size();
    total = &local;
  }
  const bool isExcluded = excluded.Count() > 0 && FileInfo::IndexOfSameFile(FileInfo(root), excluded) >= 0;
  if (depth < depthLimit && !isExcluded) {
    for (const QString& name : subs) {
      if (stopFlag && stopFlag->load() != 0) break;
      *total += CountFolders(depthLimit, JoinPath(root, name), depth + 1, total);
    }
  }
  return depth == 0 ? *total : subs.size();
}

Error FileFinder::CopyToDirIfNewer(const String& destinationFolder, const FSParms& parms) {
  Error result;
  IterPos pos(this);
  while (!IsEnd(pos)) {
    // InfoAt advances pos, so the loop has no step of its own.
    const FileInfo& entry = InfoAt(pos);
    const FileInfo target(destinationFolder, entry.FileName());
    result = File(entry.AbsoluteFilePath()).CopyIfNewer(target.AbsoluteFilePath(), parms);
    if (!result.IsOk()) return result;
  }
  return result;
}

int ListVolumes(QStringList& list) {
  list.clear();
  for (const QFileInfo& drive : QDir::drives()) list << drive.absoluteFilePath();
  if (list.isEmpty()) list << QStringLiteral("/Volumes");
  return list.size();
}

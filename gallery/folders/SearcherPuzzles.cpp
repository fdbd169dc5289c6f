/*
 * Finds puzzle files in a second folder that the first folder does not hold yet. Do() counts
 * folders for the progress range, walks the first folder without regard to exclusions, then has a
 * second searcher, sharing the stop source and progress receiver, walk the other folder with
 * exclusions applied. Scan() recurses and hands files to AddFound(), which keeps one only when
 * IndexOfSame() finds no equal puzzle. CompareWith() needs both walks done: it copies the second
 * searcher's unmatched files to the caller's list and groups them by folder. A command posted at
 * the end tells the receiving window.
 */
#include "gallery/folders/SearcherPuzzles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/shell/DebugLog.h"
#include "gallery/PuzzleFolders.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

String JoinedPath(const String& folder, const QString& name) {
  if (folder.endsWith(QLatin1Char('/'))) return String(folder + name);
  return String(folder + QLatin1Char('/') + name);
}

// An optional sign and digits only, after trimming; the empty text counts.
bool IsWholeNumber(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  // With nothing left to test the loop passes, so "" and "+" count as well as "12".
  for (; i < t.size(); ++i)
    if (!t[i].isDigit()) return false;
  return true;
}

// A text that counts as an agreement: longer than three characters and
// equal to the other's.
bool Agrees(const String& mine, const String& other) { return mine.size() > 3 && mine == other; }

String CanonicalFolder(const String& path) { return QFileInfo(path).canonicalFilePath(); }

}  // namespace

FoundFile::FoundFile(const String& path) : path(path) {}

FoundFile::~FoundFile() = default;

// Only the first opening bracket is looked at, and its closing one must be the last character.
// "Cat(2).puz" has the base "Cat(2)" with open 3 and close 5, the last of 6 characters, and "2"
// between them, so "Cat" comes back. "Cat(a)(2)" stays whole, because its first closing bracket is
// not the last character.
String FoundFile::NormalizedNameOf(const String& path) {
  const QString base = QFileInfo(path).completeBaseName();
  if (base.endsWith(QLatin1Char(')'))) {
    const int open = base.indexOf(QLatin1Char('('));
    const int close = open < 0 ? -1 : base.indexOf(QLatin1Char(')'), open + 1);
    if (close == base.size() - 1 && IsWholeNumber(base.mid(open + 1, close - open - 1))) return String(base.left(open));
  }
  return String(base);
}

const String& FoundFile::NormalizedName() {
  if (name.isEmpty()) name = NormalizedNameOf(path);
  return name;
}

bool FoundFile::LoadHeader() {
  if (unreadable) return false;
  if (header) return true;
  header = std::make_unique<PuzHeader>(path);
  KwParms parms;
  parms.SetQuickRead();
  Error read = header->LoadHeader(parms);
  // A file that cannot be read is no error of the search: it is listed.
  read.MarkSeen();
  if (!read.IsOk()) {
    // Dropped so that a header that is set is one that was read; IsSamePuzzle() relies on this.
    header.reset();
    unreadable = true;
    return false;
  }
  return true;
}

bool FoundFile::IsSamePuzzle(FoundFile& other) {
  if (unreadable || other.unreadable) return false;
  if (!LoadHeader() || !other.LoadHeader()) return false;
  // Equal ids of the same kind above zero settle the matter. Different ids do not: the files still
  // go on to the name test.
  const int kind = header->IdState();
  if (kind > 0 && kind == other.header->IdState() && header->puzzleId == other.header->puzzleId) return true;
  if (NormalizedName().compare(other.NormalizedName(), Qt::CaseInsensitive) != 0) return false;
  const qint64 difference = qAbs(qint64(header->pictureLength) - qint64(other.header->pictureLength));
  if (difference == 0) return true;
  // The picture sizes differ here, so two of the three texts must agree. Empty and short ones,
  // such as the title "Cat", do not count, or unfilled fields would make files the same.
  int agreements = 0;
  if (Agrees(header->credit, other.header->credit)) ++agreements;
  if (Agrees(header->GetGuid(), other.header->GetGuid())) ++agreements;
  if (Agrees(header->GetTitleShown(), other.header->GetTitleShown())) ++agreements;
  if (agreements >= 2) return true;
  LogLine(String(QStringLiteral("Equ: %1 - %2 diffSizeImage").arg(NormalizedName()).arg(difference)));
  return false;
}

int FoundFileList::IndexOf(const String& path) const {
  const FileInfo wanted(path);
  for (int i = 0; i < Count(); ++i)
    if (wanted.IsSameFile(FileInfo(At(i)->path))) return i;
  return -1;
}

void FoundFileList::RemoveAt(int index, int count) {
  // A range that reaches outside the list is refused whole, not clipped: with 5 records, index 4
  // and count 2 remove nothing.
  if (index < 0 || count <= 0 || index + count > Count()) return;
  Remove(index, count);
}

void FolderMap::RemovePath(const String& path) {
  for (auto& entry : *this) {
    ArrayP<String>& files = entry.second.files;
    // Counted down because a removal shifts the entries behind it. The folder stays in the map
    // even when its last file goes.
    for (int i = files.Count() - 1; i >= 0; --i)
      if (*files.At(i) == path) files.Remove(i);
  }
}

int FolderMap::FileCount() const {
  int total = 0;
  for (const auto& entry : *this) total += entry.second.files.Count();
  return total;
}

SearcherPuzzlesParms& SearcherPuzzlesParms::AddStandardExclusions(const String& puzzlesRoot,
                                                                  const String& programFolder) {
  AddExcluded(puzzlesRoot);
  AddExcluded(String("/System"));
  AddExcluded(String("/Developer"));
  AddExcluded(String("/proc"));
  AddExcluded(String("/sys"));
  AddExcluded(String("/dev"));
  AddExcluded(String("/run"));
  AddExcluded(programFolder);
  QFile file(JoinedPath(programFolder, QString::fromLatin1(SearcherPuzzles::ExclusionFileName)));
  if (file.exists() && file.open(QIODevice::ReadOnly)) ParseExclusions(file.readAll(), excluded);
  return *this;
}

void SearcherPuzzlesParms::ParseExclusions(const QByteArray& bytes, ArrayP<String>& folders) {
  // The text ends at the first zero byte, if it has one. Trimming also takes off a carriage return
  // at a line's end. With /home as the current folder, "Games # old" becomes "Games" and then
  // "/home/Games".
  const int end = bytes.indexOf('\0');
  const QString text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
  for (QString line : text.split(QLatin1Char('\n'))) {
    const int comment = line.indexOf(QLatin1Char('#'));
    if (comment >= 0) line.truncate(comment);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    folders.Add(String(QFileInfo(line).absoluteFilePath()));
  }
}

SearcherPuzzles::SearcherPuzzles(const SearcherPuzzlesParms& parms) : Thread("DirWithPuzzles"), parms(parms) {}

SearcherPuzzles::~SearcherPuzzles() {
  // Do() reads the members; it must have returned before they go.
  if (IsRunning()) {
    Stop();
    Wait(-1);
  }
}

bool SearcherPuzzles::StopRequested() const { return parms.stopSource && parms.stopSource->StopRequested(); }

int SearcherPuzzles::CountFolders(int depth) {
  FileFinder finder(parms.folder);
  if (parms.stopSource) finder.SetStopFlag(parms.stopSource->StopCounter());
  folderCount = finder.CountFolders(depth, parms.folder);
  countDepth = depth;
  return folderCount;
}

bool SearcherPuzzles::IsExcluded(const String& canonical) const {
  if (canonical.isEmpty() || !excludedCanonical.contains(canonical)) return false;
  // The folder a search starts on is walked even when it is on the list.
  return canonical != ownCanonical;
}

void SearcherPuzzles::Scan(const String& folderText, int depth) {
  if (StopRequested()) return;
  String folder = folderText;
  // An empty text starts a new walk and drops the sets of an earlier one, so the recursion has to
  // pass real paths. The files already in found stay.
  if (folder.isEmpty()) {
    folder = parms.folder;
    foldersDone = 0;
    walked.clear();
    excludedCanonical.clear();
    for (int i = 0; i < parms.excluded.Count(); ++i) {
      const QString canonical = CanonicalFolder(*parms.excluded.At(i));
      // The canonical path of a folder that does not exist is empty; such an entry could match
      // nothing.
      if (!canonical.isEmpty()) excludedCanonical.insert(canonical);
    }
    ownCanonical = CanonicalFolder(parms.folder);
  }
  ArrayP<String> roots;
  if (FileFinder::ParseRoots(folder, roots)) {
    // The roots share the walked set, so a folder reachable from two of them is read once.
    for (int i = 0; i < roots.Count(); ++i) Scan(*roots.At(i), depth);
    return;
  }
  const String canonical = CanonicalFolder(folder);
  // Phase 0 walks the puzzles root, which AddStandardExclusions() itself puts on the list.
  if (phase != 0 && IsExcluded(canonical)) return;
  if (!canonical.isEmpty()) {
    if (walked.contains(canonical)) return;
    // Recorded before the descent, so that a link further down that leads back here finds the
    // folder taken.
    walked.insert(canonical);
  }
  if (parms.progress) parms.progress->SetText(String("scan: ") + folder);
  FileFinder files(folder);
  files.FindFiles(GetPuzzleFilePatterns());
  for (int i = 0; i < files.Count(); ++i) {
    AddFound(JoinedPath(folder, files.NameAt(i)));
    if (parms.progress && phase == 1) parms.progress->AddCount(1);
  }
  FileFinder subfolders(folder);
  subfolders.FindDirs(String());
  for (int i = 0; i < subfolders.Count(); ++i) {
    Scan(JoinedPath(folder, subfolders.NameAt(i)), depth + 1);
    // Folders deeper than the counted depth do not move the bar. A subfolder that Scan() turned
    // away as excluded or already walked still counts as done.
    if (folderCount != 0 && depth <= countDepth) {
      ++foldersDone;
      if (parms.progress) parms.progress->AddFraction(1.0f);
    }
    if (StopRequested()) return;
  }
}

void SearcherPuzzles::AddFound(const String& path) {
  auto file = std::make_unique<FoundFile>(path);
  if (IndexOfSame(*file) >= 0) return;
  found.Add(file.release());
}

int SearcherPuzzles::IndexOfSame(FoundFile& file) {
  for (int i = 0; i < found.Count(); ++i)
    if (found.At(i)->IsSamePuzzle(file)) return i;
  return -1;
}

void SearcherPuzzles::CompareWith(SearcherPuzzles& second, FoundFileList& list) {
  list.Clear();
  // Taken from last to first, so the list runs against the order of the walk. A stop leaves the
  // list partly filled and the map as it was.
  for (int i = second.found.Count() - 1; i >= 0; --i) {
    if (StopRequested()) return;
    FoundFile* entry = second.found.At(i);
    if (parms.progress) parms.progress->SetText(String("compare: ") + entry->path);
    // A new record is made because the second searcher's own records go with it when Do() returns.
    if (IndexOfSame(*entry) == -1) list.Add(new FoundFile(entry->path));
  }
  if (parms.folderMap) GroupByFolder(*parms.folderMap, list, second.parms.folder);
}

void SearcherPuzzles::GroupByFolder(FolderMap& map, const FoundFileList& list, const String& rootText) {
  map.clear();
  String root = rootText;
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  for (int i = 0; i < list.Count(); ++i) {
    const String folder = QFileInfo(list.At(i)->path).absolutePath();
    auto at = map.find(folder);
    if (at == map.end()) {
      at = map.emplace(folder, FolderInfo()).first;
      at->second.isShelf = QFileInfo::exists(JoinedPath(folder, QString::fromLatin1(kShelfFileName)));
    }
    at->second.files.Add(list.At(i)->path);
  }
  map.root = root;
}

void SearcherPuzzles::Do() {
  // Set before parms is copied for the second searcher: that one is never started as a thread and
  // has to ask this one about stops.
  parms.stopSource = this;
  phase = 0;
  CountFolders(2);
  std::unique_ptr<SearcherPuzzles> second;
  if (!parms.secondFolder.isEmpty()) {
    second = std::make_unique<SearcherPuzzles>(parms);
    second->parms.folder = parms.secondFolder;
    second->CountFolders(2);
  }
  if (parms.progress) {
    parms.progress->Reset();
    parms.progress->SetRange(0, folderCount + (second ? second->folderCount : 0));
  }
  Scan(String(), 0);
  if (StopRequested()) return;
  if (second) {
    phase = 1;
    second->phase = 1;
    second->Scan(String(), 0);
    if (StopRequested()) return;
    phase = 2;
    if (parms.newPuzzles) CompareWith(*second, *parms.newPuzzles);
  }
  phase = 3;
  if (parms.progress) parms.progress->SetText(String("complete"));
  const IdNum target = parms.notifyId.Get() != 0 ? parms.notifyId : IdNum(WindowId);
  PostCommandToId(target, IdNum(CmdDone), DoneParam, 0, String());
}

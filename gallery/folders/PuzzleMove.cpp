#include "gallery/folders/PuzzleMove.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <memory>

#include "Ze4/sys/File.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// A removal that meets a file another program still holds is tried again
// twice, a moment apart.
constexpr int kRemoveAttempts = 3;
constexpr int kRemovePauseMs = 10;
// Room a move asks for beyond the files' own sizes, per file.
constexpr qint64 kSlackPerFile = 4096;

void AddUniqueTo(QStringList& list, const String& text) {
  if (!list.contains(text, Qt::CaseSensitive)) list.append(text);
}

bool IsSameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
}

bool SamePath(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The puzzle file the saved game names; its catalogue item is not looked
// up, as the move only needs the file.
String PuzzleOf(const String& savedGame) {
  PuzHeader header(savedGame);
  Error read = header.LoadHeader(KwParms().SetHeaderOnly().SetSkipItemLookup());
  header.CloseFiles();
  read.MarkSeen();
  return header.puzzleFile.isEmpty() ? String() : String(QDir::cleanPath(header.puzzleFile));
}

void Reached(int step, int index) {
  if (PuzzleMove::stepHook) PuzzleMove::stepHook(step, index);
}

}  // namespace

bool PuzzleMove::MayJoinMove(const String& puzzlePath) {
  if (puzzlePath.isEmpty() || !FolderOps::Get().IsPuzzleFile(puzzlePath)) return false;
  const QFileInfo info(puzzlePath);
  return info.isFile() && !info.isSymLink() && IsInPlayerShelves(puzzlePath);
}

String PuzzleMove::AddWithSavedGames(const String& path) {
  FolderOps& ops = FolderOps::Get();
  String main = path;
  if (ops.IsSavedGameFile(path, false)) {
    main = PuzzleOf(path);
    if (!MayJoinMove(main)) {
      AddUniqueTo(sources, path);
      return String();
    }
  }
  AddUniqueTo(sources, main);
  QStringList games;
  ops.GetSavedGames(main, &games);
  for (const QString& game : games) AddUniqueTo(sources, String(game));
  // A saved game the catalogue does not know yet still goes with its puzzle.
  if (main != path) AddUniqueTo(sources, path);
  return main;
}

Error PuzzleMove::PlanDestinations(const String& folder, bool quiet, int& olderSavedGames) {
  olderSavedGames = 0;
  destinations.clear();
  for (int i = 0; i < sources.size(); ++i) {
    const QString source = sources[i];
    QString destination = folder + "/" + QFileInfo(source).fileName();
    if (IsSameFile(source, destination)) {
      sources[i] = QString();
      destination = QString();
    } else if (PuzHeader::IsOldSavedGameSuffix(String(QFileInfo(destination).suffix()))) {
      ++olderSavedGames;
    }
    if (quiet && !destination.isEmpty() && QFileInfo::exists(destination)) {
      if (!FolderOps::Get().IsSavedGameFile(source, true) && FolderOps::Get().GetSavedGames(source, nullptr))
        return Error(ErrTargetTaken, String());
      PuzHeader here{String(source)};
      PuzHeader there{String(destination)};
      Error readHere = here.LoadHeader(KwParms().SetHeaderOnly());
      Error readThere = there.LoadHeader(KwParms().SetHeaderOnly());
      here.CloseFiles();
      there.CloseFiles();
      readHere.MarkSeen();
      readThere.MarkSeen();
      if (!readHere.IsOk() || !readThere.IsOk() || here.puzzleId != there.puzzleId)
        return Error(ErrTargetTaken, String());
      sources[i] = QString();
      destination = QString();
    }
    destinations.append(destination);
  }
  return Error();
}

void PuzzleMove::Compact() {
  for (int i = sources.size() - 1; i >= 0; --i)
    if (sources[i].isEmpty()) {
      sources.removeAt(i);
      if (i < destinations.size()) destinations.removeAt(i);
    }
}

Error PuzzleMove::ProbeFreeSpace(const String& folder, const QStringList& sources) {
  qint64 need = kSlackPerFile * sources.size();
  for (const QString& source : sources) need += QFileInfo(source).size();
  const QString path = folder + "/" + ProbeName;
  QFile probe(path);
  bool ok = probe.open(QIODevice::ReadWrite | QIODevice::Truncate);
  if (ok) ok = probe.seek(need) && probe.write("123", 3) == 3 && probe.flush();
  if (probe.isOpen()) {
    probe.close();
    QFile::remove(path);
  }
  return ok ? Error() : Error(ErrNoSpace, String());
}

Error PuzzleMove::CopyPair(int index, bool& newName, String& lastPuzzle, bool& ofLastPuzzle) {
  const String source = sources[index];
  const QFileInfo planned(destinations[index]);
  const String destination = UniqueFileName(String(planned.absolutePath()), String(planned.fileName()));
  destinations[index] = destination;
  ofLastPuzzle = false;
  const bool savedGame = FolderOps::Get().IsSavedGameFile(source, false);
  if (!savedGame) {
    newName = QFileInfo(source).completeBaseName() != QFileInfo(destination).completeBaseName();
    lastPuzzle = destination;
    lastPuzzleSource = source;
    AddUniqueTo(touched, source);
    if (progress) {
      progress->AddFraction(0.5f);
      progress->SetText(String(QFileInfo(source).completeBaseName()));
    }
  } else if (lastPuzzle.NotEmpty()) {
    ofLastPuzzle = SamePath(PuzzleOf(source), lastPuzzleSource);
  }
  // Only a saved game of the puzzle just copied under a new name is
  // rewritten to name that file; any other is copied as it is.
  if (ofLastPuzzle && newName) {
    if (QFileInfo::exists(destination)) return Error(ErrSavedGameTaken, destination);
    PuzHeader header(source);
    PuzHeader::SavedGameCopy copy(destination);
    copy.puzzlePath = lastPuzzle;
    Error e = header.ReadSavedGame(KwParms().SetCopyFlag(), &copy);
    header.CloseFiles();
    return e;
  }
  // Written beside its place and renamed once whole and on the disk, so
  // that a copy cut short never takes a name.
  File file(source);
  return file.CopyToPath(destination, 0, -1, 0);
}

Error PuzzleMove::RemoveFile(const String& path) {
  Error e;
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    if (attempt > 0) QThread::msleep(kRemovePauseMs);
    e.MarkSeen();
    File file(path);
    e = file.Remove();
    if (!QFileInfo::exists(path)) {
      e.MarkSeen();
      return Error();
    }
  }
  return e.IsOk() ? Error(ErrRemove, path) : e;
}

void PuzzleMove::Catalogue(const String& source, const String& destination) {
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return;
  Error e = catalogue->ItemFileMoved(source, destination);
  if (!e.IsCode(ErrNoItem)) return;
  e.MarkSeen();
  // Not known under its old path: the item of its id follows, or the file
  // gets an item of its own.
  PuzHeader header(destination);
  Error read = header.LoadHeader(KwParms().SetStateOnly());
  header.CloseFiles();
  if (!read.IsOk()) return;
  String itemPath;
  if (catalogue->FindItemOfHeader(header, &itemPath)) {
    Error moved = catalogue->ItemFileMoved(itemPath, destination);
    (void)moved;
  } else {
    Error stored = InfoDKw::StoreHeaderItem(header);
    (void)stored;
  }
}

Error PuzzleMove::Run() {
  movedFrom.clear();
  movedTo.clear();
  touched.clear();
  lastPuzzleSource = String();
  Error result;
  bool newName = true;
  String lastPuzzle;
  // For each pair copied, the pair of the puzzle it goes with (itself for
  // a puzzle): a puzzle that must stay keeps its saved games with it.
  QVector<int> puzzleOf;
  int lastPuzzleIndex = -1;
  for (int i = 0; i < sources.size() && i < destinations.size(); ++i) {
    bool ofLastPuzzle = false;
    result = CopyPair(i, newName, lastPuzzle, ofLastPuzzle);
    if (!result.IsOk()) break;
    if (!FolderOps::Get().IsSavedGameFile(sources[i], false)) lastPuzzleIndex = i;
    puzzleOf.append(ofLastPuzzle ? lastPuzzleIndex : i);
    if (copied) copied(i);
    Reached(StepCopied, i);
  }
  const int copiedCount = puzzleOf.size();

  // After a failed copy every source stays and every copy goes.
  QVector<bool> stays(copiedCount, !result.IsOk());
  for (int i = 0; i < copiedCount; ++i) {
    if (!stays[i] && stays[puzzleOf[i]]) stays[i] = true;
    if (!stays[i]) {
      Error e = RemoveFile(sources[i]);
      if (e.IsOk()) {
        if (removed) removed(sources[i]);
        Reached(StepRemoved, i);
        continue;
      }
      stays[i] = true;
      // The result names the first failure; the files of the later ones
      // are where the first one left them too.
      if (result.IsOk()) result = e;
      else e.MarkSeen();
    }
    // The source keeps its place: its copy goes.
    Error back = RemoveFile(destinations[i]);
    if (!back.IsOk() && result.IsOk()) result = back;
    else back.MarkSeen();
    Reached(StepRemoved, i);
  }
  if (progress) progress->SetText(String());

  // The catalogue's updates go in one transaction, and the shelf
  // thumbnails they drop go once each at its end.
  InfoDKw* catalogue = InfoDKw::Get();
  std::unique_ptr<Incrementer> thumbBlock;
  std::unique_ptr<DBTransaction> batch;
  if (catalogue && stays.contains(false)) {
    thumbBlock.reset(new Incrementer(catalogue, InfoDKw::CounterBlockShelfThumbs));
    batch.reset(new DBTransaction(catalogue->MainDatabase()));
  }
  for (int i = 0; i < copiedCount; ++i) {
    if (stays[i]) continue;
    if (progress) progress->AddFraction(0.5f);
    Catalogue(sources[i], destinations[i]);
    movedFrom.append(sources[i]);
    movedTo.append(destinations[i]);
    Reached(StepCatalogued, i);
  }
  if (batch) {
    Error committed = batch->Commit();
    (void)committed;
  }
  return result;
}

Error PuzzleMove::DeleteFiles(const QStringList& files, const std::function<void(const String& path)>& removed) {
  InfoDKw* catalogue = InfoDKw::Get();
  std::unique_ptr<Incrementer> thumbBlock;
  if (catalogue) thumbBlock.reset(new Incrementer(catalogue, InfoDKw::CounterBlockShelfThumbs));
  Error result;
  for (const QString& file : files) {
    const String path(file);
    const bool inPack = path.StartsWith(IDPuzzle::PackPrefix);
    PuzHeader header(path);
    bool stock = false;
    if (!inPack) {
      // Read while the file is still there: its id text tells a stock puzzle.
      Error read = header.LoadHeader(KwParms().SetStateOnly());
      header.CloseFiles();
      read.MarkSeen();
      stock = read.IsOk() && !FolderOps::Get().IsSavedGameFile(path, true) &&
              (header.GetGuid() == "FreePuzzle" || header.GetGuid() == "PUZZKW5");
      Shelf::OfFile(path).DropThumb();
    }
    Error e;
    if (!inPack) e = RemoveFile(path);
    else if (!catalogue) continue;
    if (!e.IsOk()) {
      if (result.IsOk()) result = e;
      else e.MarkSeen();
      continue;
    }
    if (catalogue) {
      Error gone = catalogue->ItemFileDeleted(path);
      // A file the catalogue never knew is no failure of the deletion.
      if (gone.IsCode(ErrNoItem)) gone.MarkSeen();
    }
    if (removed) removed(path);
    if (stock)
      WriteShelfValue(Shelf::OfFile(path), DeletedStockGroup, String(QFileInfo(file).completeBaseName()), "1");
  }
  return result;
}

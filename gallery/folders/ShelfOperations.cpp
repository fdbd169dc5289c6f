/*
 * Fills a shelf with puzzles and can take that back. PrepareShelfOperation() has
 * GatherShelfItems() sort the headers into downloads, moves and deletions, then opens a window or
 * goes straight to RunShelfOperation(). The run works through the three buckets in that order and
 * writes a log line for each file downloaded or moved, which UndoShelfOperation() later parses.
 * The catalogue is told of a deletion or an undone move only after the file itself has changed.
 * The window, the mover and the progress display are reached through function pointers in
 * ShelfOperationSeams, each tested before it is called.
 */
#include "gallery/folders/ShelfOperations.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/sys/File.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/MessageBox.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"

namespace {

bool ShelfOpIsPack(const String& path) { return path.StartsWith(IDPuzzle::PackPrefix); }

bool ShelfOpInCache(const String& path) {
  // Only a file directly in the cache folder counts, not one in a subfolder of it.
  const QString folder = QFileInfo(path).absolutePath();
  return QDir::cleanPath(folder).compare(QDir::cleanPath(FolderOps::Get().CacheFolder()), Qt::CaseInsensitive) == 0;
}

// Reports a failure of one step that does not end what it is part of.
void ShelfOpReport(Error& error) {
  if (!error.IsOk()) error.ReportIfDue();
  error.MarkSeen();
}

// The text between the first pair of double quotes in text; the whole text
// when it holds no quote.
String ShelfOpUnquote(const QString& text) {
  // Only quotes at both ends are taken off; a quote inside the text, or at one end alone, stays.
  const QString t = text.trimmed();
  if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"')) return String(t.mid(1, t.size() - 2));
  return String(t);
}

void ShelfOpAppendItem(QString& text, const QString& item) {
  if (!text.endsWith(QLatin1String("\n\n"))) text += QLatin1String("\n\n");
  text += QLatin1String("* ") + item;
}

// A receiver that shows nothing, while no display plugs in.
class ShelfOpSilentProgress final : public ProgressReceiver {
 public:
  void Refresh() override {}
};

}  // namespace

Error FetchMissingShelfFile(PuzHeader& header) {
  const String path = header.GetFilePath();
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return Error(IdNum(InfoDKw::ErrNotOpen), path);
  IDPuzzle item;
  item.BindTo(catalogue->MainDatabase());
  // Only a pack puzzle's downloaded file can be fetched again: its item
  // names the pack, and the file is named after its id in the pack.
  const String pack = item.LoadByPath(path, true) ? item.GetProp(InfoDKw::LabelPack) : String();
  if (pack.IsEmpty()) return Error(IdNum(ShelfOperationSeams::ErrNotFetched), path);
  String fileId = item.GetAttrib(IDPuzzle::AttribFileId);
  // Without a stored id the file's name serves: a missing "12.puz" of the pack "p7" is asked for
  // as the prefix followed by "p7/12".
  if (fileId.IsEmpty()) fileId = String(QFileInfo(path).completeBaseName());
  return catalogue->DownloadPackPuzzle(String(IDPuzzle::PackPrefix) + pack + "/" + fileId, header,
                                       String(QFileInfo(path).absolutePath()));
}

String ShelfDownloadLine(const String& path) { return String(QStringLiteral("DL \"%1\"").arg(path)); }

// The new path comes first, as UndoShelfOperation() expects: a file moved from /a/x to /b/x gives
// MV "/b/x">"/a/x". Both paths are filled in by one call, so a "%2" inside the new path is not
// taken for a place marker.
String ShelfMoveLine(const String& newPath, const String& oldPath) {
  return String(QStringLiteral("MV \"%1\">\"%2\"").arg(newPath, oldPath));
}

// Each header lands in one bucket at most. The buckets hold pointers into the given array, which
// must outlive their use, and they are only added to, so a record is gathered once.
void GatherShelfItems(ShelfOperation& operation, OPleaseWait* pleaseWait) {
  if (!operation.given) {
    auto* list = new HeaderArray(true);
    operation.SetGiven(list, true);
    if (InfoDKw* catalogue = InfoDKw::Get()) {
      Shelf shelf = operation.shelf;
      // A failure here is reported, and the gathering goes on with whatever the list holds.
      Error listed = catalogue->GetShelfPuzzles(shelf, false, pleaseWait, *list);
      ShelfOpReport(listed);
    }
  }
  operation.keptForSavedGames = 0;
  FolderOps& folders = FolderOps::Get();
  for (int i = 0; i < operation.given->Count(); ++i) {
    PuzHeader* header = operation.given->At(i);
    if (!header) continue;
    const String path = header->GetFilePath();
    if (ShelfOpIsPack(path)) {
      if (header->galleryItem.GetAttrib("dltd").toInt() == 0 && !header->IsDeleted()) operation.downloads.Add(header);
      continue;
    }
    if (!ShelfOpInCache(path)) {
      // A duplicate outside the cache is never moved: it is deleted, or, when it has saved games,
      // left where it is and counted.
      if (header->IsDuplicate()) {
        if (folders.GetSavedGames(path, nullptr)) ++operation.keptForSavedGames;
        else operation.deletions.Add(header);
        continue;
      }
      // A puzzle from another shelf is still moved; the shelf's name is noted once, for the
      // summary.
      const String name = Shelf::OfFile(path).GetName();
      bool known = false;
      for (int n = 0; n < operation.names.Count(); ++n)
        if (*operation.names[n] == name) known = true;
      if (!known) operation.names.Add(new String(name));
    }
    bool present = QFileInfo::exists(path);
    // A file that is missing and cannot be fetched is left out of the moves; its error does not
    // stop the gathering.
    if (!present && ShelfOperationSeams::fetchMissing) {
      Error fetched = ShelfOperationSeams::fetchMissing(*header);
      present = fetched.IsOk();
      ShelfOpReport(fetched);
    }
    if (present) operation.moves.Add(header);
  }
}

void PrepareShelfOperation(ShelfOperation& operation, HeaderArray* items, bool withWindow) {
  OPleaseWait pleaseWait(0);
  // A given list stays its caller's, who deletes it with the record.
  if (items) operation.SetGiven(items, false);
  GatherShelfItems(operation, &pleaseWait);
  // With a window the run is not started here. Without one, or when no window function is set, it
  // follows at once and takes its target from the record's text.
  if (withWindow && ShelfOperationSeams::openWindow) {
    ShelfOperationSeams::openWindow(operation, &pleaseWait);
    return;
  }
  pleaseWait.End();
  Error run = RunShelfOperation(operation);
  ShelfOpReport(run);
}

Error RunShelfOperation(ShelfOperation& operation) {
  OPleaseWait pleaseWait(0);
  const int total = operation.downloads.Count() + operation.moves.Count() + operation.deletions.Count();
  Shelf target;
  bool haveTarget = false;
  if (operation.window) {
    haveTarget = ShelfOperationSeams::windowTarget && ShelfOperationSeams::windowTarget(operation.window, target);
  } else if (!operation.text.isEmpty()) {
    target = Shelf(operation.text);
    haveTarget = true;
  }
  // Nothing has been touched yet, so the run can end here as cancelled.
  if (!haveTarget) {
    pleaseWait.End();
    if (ShelfOperationSeams::noTargetBox) ShelfOperationSeams::noTargetBox(operation.window, IdNum(TextShelfNoTarget));
    else MessageBox(operation.window, IdNum(TextShelfNoTarget), 16).Exec(false);
    return Error(IdNum(ErrorData::CancelledCode), String());
  }
  const String targetFolder = target.GetPath();

  ShelfOpSilentProgress silent;
  ProgressReceiver* progress = ShelfOperationSeams::startProgress
                                   ? ShelfOperationSeams::startProgress(IdNum(TextShelfOperation), total)
                                   : nullptr;
  if (!progress) progress = &silent;
  // Ends the progress display on each way out from here, a failed download included. The silent
  // receiver was not started by startProgress and is not handed to finishProgress.
  struct Finish {
    ProgressReceiver* progress;
    ProgressReceiver* silent;
    ~Finish() {
      if (progress != silent && ShelfOperationSeams::finishProgress) ShelfOperationSeams::finishProgress(progress);
    }
  } finish{progress, &silent};
  progress->SetRange(0, total);
  progress->SetText(Tr(IdNum(TextShelfProgress)));
  float done = 0;

  InfoDKw* catalogue = InfoDKw::Get();
  for (int i = 0; i < operation.downloads.Count(); ++i) {
    PuzHeader* header = operation.downloads.At(i);
    progress->SetFractionText(done, Tr(IdNum(TextShelfProgress)) + "\n" + header->GetTitleShown());
    Error got = catalogue ? catalogue->DownloadPackPuzzle(header->GetFilePath(), *header, targetFolder)
                          : Error(IdNum(InfoDKw::ErrNotOpen), String());
    // The first failed download ends the run before anything is moved or deleted. Downloads
    // already made keep their log lines, so they can still be undone.
    if (!got.IsOk()) return got;
    progress->SetFraction(++done);
    operation.log.Add(new String(ShelfDownloadLine(header->GetFilePath())));
  }

  progress->SetText(String("Moving files"));
  if (operation.moves.Count() > 0) {
    GalleryParms parms;
    parms.SetShelf(target).SetQuiet().SetProgress(progress);
    Error moved = ShelfOperationSeams::movePuzzles
                      ? ShelfOperationSeams::movePuzzles(operation.gallery, operation.moves, parms)
                      : Error(IdNum(ErrShelfNoMover), String());
    ShelfOpReport(moved);
    // Read even after a failed move, so that the files moved until then can be undone. The shorter
    // list sets the count, as a line needs both paths.
    const int pairs = qMin(parms.movedFrom.Count(), parms.movedTo.Count());
    for (int i = 0; i < pairs; ++i)
      operation.log.Add(new String(ShelfMoveLine(*parms.movedTo[i], *parms.movedFrom[i])));
  }
  // The moves advance the bar as one block, failed or not: with 2 downloads, 3 moves and 1
  // deletion it goes from 2 to 5, then to 6.
  done += operation.moves.Count();
  progress->SetFraction(done);

  // A file that stays keeps its catalogue item: the item goes only once
  // its file is gone, and the first failure is the run's result.
  Error firstDeletion;
  // Deletions write no log line, so an undo does not bring these files back.
  for (int i = 0; i < operation.deletions.Count(); ++i) {
    progress->SetText(String("Deleting files"));
    const String path = operation.deletions.At(i)->GetFilePath();
    const bool existed = QFileInfo::exists(path);
    Error removed;
    // A file already gone leaves removed without an error, so its catalogue item is still taken
    // out below.
    if (existed) removed = File(path).Remove();
    if (removed.IsOk() && catalogue) {
      Error gone = catalogue->ItemFileDeleted(path);
      // An error about the item of a file that was already gone, or one with the code 408, is
      // passed over in silence.
      if (!existed || gone.IsCode(408)) gone.MarkSeen();
      else ShelfOpReport(gone);
    }
    if (!removed.IsOk()) {
      // The first failure is kept for the caller and later ones are reported here; the loop goes
      // on to the remaining files.
      if (firstDeletion.IsOk()) firstDeletion = removed;
      else ShelfOpReport(removed);
    }
    progress->SetFraction(++done);
  }

  if (ShelfOperationSeams::reopenShelf) ShelfOperationSeams::reopenShelf(operation.gallery);
  return firstDeletion;
}

// Works through the log from its first line to its last. A step that fails is reported and the
// next one is tried, so the result is a success in either case. The log itself is left as it is.
Error UndoShelfOperation(ShelfOperation& operation) {
  InfoDKw* catalogue = InfoDKw::Get();
  for (int i = 0; i < operation.log.Count(); ++i) {
    const QString line = *operation.log[i];
    const int blank = line.indexOf(' ');
    if (blank < 0) continue;
    const QString command = line.left(blank);
    const QString rest = line.mid(blank + 1);
    // The quotes around the ">" mark the split, so that a ">" inside a
    // path does not.
    int arrow = rest.indexOf(QLatin1String("\">\""));
    if (arrow >= 0) ++arrow;
    else arrow = rest.indexOf('>');
    // In MV "/b/x">"/a/x" the rest begins at the first quote, the pattern is found at 5 and arrow
    // becomes 6, the place of the ">". The six characters before it give /b/x, the text after it
    // /a/x.
    const String first = ShelfOpUnquote(arrow < 0 ? rest : rest.left(arrow));
    const String second = arrow < 0 ? String() : ShelfOpUnquote(rest.mid(arrow + 1));
    if (command == QLatin1String("DL")) {
      // A file that no longer exists is no error here, and its catalogue item is still removed.
      Error removed = File(first).RemoveIfExists();
      if (!removed.IsOk()) {
        // The file stays, and so does its item.
        ShelfOpReport(removed);
        continue;
      }
      if (catalogue) {
        Error gone = catalogue->ItemFileDeleted(first);
        ShelfOpReport(gone);
      }
    } else if (command == QLatin1String("MV")) {
      // The move back is skipped when the moved file is gone or when a file now stands at the old
      // path, which would otherwise be in the way.
      if (second.isEmpty() || !QFileInfo::exists(first) || QFileInfo::exists(second)) continue;
      Error moved = File(first).MoveTo(second);
      if (!moved.IsOk()) {
        ShelfOpReport(moved);
        continue;
      }
      if (catalogue) {
        Error followed = catalogue->ItemFileMoved(first, second);
        ShelfOpReport(followed);
      }
    }
  }
  return Error();
}

String OperationSummary(const ShelfOperation& operation) {
  QString text = Tr(IdNum(TextShelfSummary));
  if (operation.downloads.Count() > 0)
    ShelfOpAppendItem(text, Tr(IdNum(TextShelfDownloads)) +
                                QStringLiteral(" %1 puzzles").replace("%1", QString::number(operation.downloads.Count())));
  if (operation.moves.Count() > 0)
    ShelfOpAppendItem(text, QString(Tr(IdNum(TextShelfSummaryMoves))).replace("%1", QString::number(operation.moves.Count())));
  if (operation.names.Count() > 0) {
    QStringList names;
    for (int i = 0; i < operation.names.Count(); ++i) names << *operation.names[i];
    // The first name follows the heading on its line and each further one gets a line of its own:
    // A and B give "A", then "  -B".
    ShelfOpAppendItem(text, QStringLiteral("Some puzzles already in shelves: ") + names.join(QStringLiteral("\n  -")));
  }
  if (operation.deletions.Count() > 0)
    ShelfOpAppendItem(text, QStringLiteral("Will delete %1 duplicated puzzles that have no saved games")
                                .replace("%1", QString::number(operation.deletions.Count())));
  return String(text);
}

/*
 * Turns the files of a shelf into the rows the gallery shows. LoadShelf fills the owned headers
 * from the catalogue or the folder and ties saved games to their puzzles. ShowShelf then filters
 * the headers into items, sorts them, marks duplicates and starts the thumbnail loader. Items,
 * saved-game rows and loader results point at those headers, so the loader is stopped and the rows
 * are cleared before the headers are deleted. Changing a filter needs ShowShelf alone, while a
 * change in the shelf's files needs OpenShelf or ReopenShelf.
 */
#include "gallery/model/BaseGallery.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtGui/QPalette>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// Sort keys hold their numbers as text of this width.
constexpr int kKeyDigits = 12;
// The oldest time a recency key reaches back to, in days.
constexpr qint64 kRecencyDays = 18250;
constexpr const char* kAutoBackupPrefix = "__AutoBackup__";
constexpr const char* kStampGroup = "Saved";

// Keys are compared as text, where "9" would sort after "10"; padding to equal width makes text
// order match number order, so 60 becomes "000000000060". Negative values would break this, so the
// callers clamp their numbers at 0 first.
String PaddedNumber(qint64 value) { return String(QString::number(value).rightJustified(kKeyDigits, '0')); }

// Two spellings of one path must compare equal in LinkSavedGame. A tilde may belong to a Windows
// short name, so just those paths pay for a disk lookup. Qt returns an empty canonical path for a
// file that does not exist, and then the path is kept as given.
QString PathMadeCanonical(const String& path) {
  if (!QString(path).contains('~')) return QString(path);
  const QString canonical = QFileInfo(QString(path)).canonicalFilePath();
  return canonical.isEmpty() ? QString(path) : canonical;
}

// The folders compared with the catalogue since the program started.
QSet<QString>& CheckedFolders() {
  // Lives as long as the program and is shared by all galleries. Its keys are cleaned, lower-case
  // paths; FolderChecked and StartFolderCheck must build them the same way or a folder would be
  // compared again.
  static QSet<QString> folders;
  return folders;
}

// The saved-game stamps of the shelf files met in one listing, each file
// read once.
class StampCache {
 public:
  // The shelf file keys its stamps by file name without the last extension. A file with no stamp,
  // or with text that does not parse, gives an invalid date, which MakeTimeKeys skips.
  QDateTime StampOf(const String& path) {
    const QFileInfo file{QString(path)};
    const QString folder = file.absolutePath();
    auto found = folders.find(folder);
    if (found == folders.end()) found = folders.insert(folder, ReadStamps(folder));
    const QString text = found->value(file.completeBaseName());
    if (text.isEmpty()) return QDateTime();
    return QDateTime::fromString(text, "yyyyMMddHHmmsszzz");
  }

 private:
  // A folder without a shelf file yields an empty table, which StampOf caches like any other, so
  // the missing file is not looked for again in the same listing.
  static QHash<QString, QString> ReadStamps(const QString& folder) {
    QHash<QString, QString> stamps;
    const QString shelfFile = QDir(folder).filePath(QString(ShelfFileName()));
    if (!QFileInfo(shelfFile).isFile()) return stamps;
    QSettings settings(shelfFile, QSettings::IniFormat);
    settings.beginGroup(kStampGroup);
    for (const QString& key : settings.childKeys()) stamps.insert(key, settings.value(key).toString());
    return stamps;
  }
  QHash<QString, QHash<QString, QString>> folders;
};

void PaintListBack(ListBox* list, const Color& color) {
  if (!list) return;
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, color);
  list->setPalette(palette);
}

}  // namespace

int BaseGalleryClassMarker() { return 61; }

BaseGallery::BaseGallery(IdNum id, Object* parent, const WPrms& prms, const GalleryParms& parms)
    : Window(id, parent, prms), params(parms), thumbs(this), shelvesBack(Gray(64)), savedBack(Gray(64)) {
  // Replaces the id handed to the base window: whatever the caller passed, a gallery ends up with
  // WindowId.
  SetId(IdNum(WindowId));
}

BaseGallery::~BaseGallery() {
  watcher.Stop(this);
  // The loader reads the items and the headers: it ends before they go.
  thumbs.StopRun(true);
  thumbs.Wait(-1);
  thumbs.DropLoaded();
  DropFolderCheck();
  // The models are members and are destroyed before the base window is, so a list box that is
  // still alive then must no longer refer to them.
  if (puzzlesList) puzzlesList->SetModel(nullptr);
  if (savedList) savedList->SetModel(nullptr);
  if (shelvesList) shelvesList->SetModel(nullptr);
}

const void* BaseGallery::ClassTag() const { return reinterpret_cast<const void*>(&BaseGalleryClassMarker); }

long BaseGallery::PassEvent(Evn& event) { return Window::Event(event); }

Color BaseGallery::GetBackColor() { return shelvesBack; }

Hsl BaseGallery::GetThumbHsl(PuzHeader*, GalleryItem*) { return Hsl(0, 0, 1); }

bool BaseGallery::CloseGallery(bool quiet, IdNum) { return quiet; }

void BaseGallery::DescribeItem(String&, GalleryParms&) {}

void BaseGallery::AfterFill() {}

bool BaseGallery::IsAutoBackupFile(const String& path) {
  return FileInfo(path).CompleteBaseName().startsWith(kAutoBackupPrefix, Qt::CaseInsensitive);
}

int BaseGallery::DeletedAttribute(PuzHeader& header) { return header.galleryItem.GetAttrib("dltd").toInt(); }

bool BaseGallery::FolderChecked(const String& path) {
  return CheckedFolders().contains(QDir::cleanPath(QString(path)).toLower());
}

void BaseGallery::ForgetCheckedFolders() { CheckedFolders().clear(); }

// --- Opening shelves ---

Shelf BaseGallery::GetCurrentShelf() {
  if (!shelvesList) return Shelf();
  const int row = int(shelvesList->GetDouble());
  if (row < 0 || row >= shelves.shelves.Count()) return Shelf();
  return shelves.shelves[row];
}

// The pointer leads into the items array and holds only until that array is next changed; keep the
// header's path, not this pointer, across a rebuild. Null when there is no list or the row is
// outside it.
GalleryItem* BaseGallery::GetCurrentItem() {
  if (!puzzlesList) return nullptr;
  const int row = int(puzzlesList->GetDouble());
  if (row < 0 || row >= items.Count()) return nullptr;
  return &items.At(row);
}

void BaseGallery::OpenShelf(const Shelf& given) {
  // Files that change while the shelf opens are read anyway.
  Incrementer pause(&watcher);
  // Kept as a path because LoadShelf deletes the headers; ShowShelf looks the file up again in the
  // new listing.
  String select;
  if (GalleryItem* current = GetCurrentItem())
    if (current->header) select = current->header->GetFilePath();
  // The shelf is copied here, and with neither a given nor a selected shelf the gallery stays as
  // it is.
  const Shelf shelf = given.GetSpec().isEmpty() ? GetCurrentShelf() : given;
  if (shelf.GetSpec().isEmpty()) return;
  GalleryParms parms;
  parms.SetShelf(shelf).SetSelect(select);
  if (shelf.GetKind() != Shelf::KindPack2) parms.SetFromFolder();
  LoadShelf(parms);
}

void BaseGallery::ReopenShelf() { OpenShelf(GetCurrentShelf()); }

BaseGallery::HeadersLent::~HeadersLent() {
  // With two lenders the first one to go just lowers the count from 2 to 1; the last one runs the
  // reload. Reloads refused meanwhile collapse into one, and it opens the shelf selected now, not
  // the one of the refused call. The flag is cleared first so that the reload starts with nothing
  // pending.
  if (--gallery.headersLent > 0 || !gallery.reloadWaiting) return;
  gallery.reloadWaiting = false;
  gallery.ReopenShelf();
}

void BaseGallery::LoadShelf(GalleryParms& parms) {
  // Refused before anything is touched, so the lent headers and the rows on screen stay valid. The
  // parms are not kept for the later reload.
  if (headersLent > 0) {
    reloadWaiting = true;
    return;
  }
  repaint();
  SetFlag(FlagWindow3, false);
  OPleaseWait wait(200);
  // The order matters: the loader ends first, then its results and the rows that point at headers
  // go, and the headers themselves are deleted last, under their mutex.
  thumbs.StopRun(true);
  thumbs.DropLoaded();
  selection.RemoveAll();
  savedItems.Clear();
  items.Clear();
  if (puzzlesList) puzzlesList->SetModel(&items);
  if (savedList) savedList->SetModel(&savedItems);
  {
    MutexLocker lock(headers.Mutex(), "LoadShelf");
    while (headers.Count() > 0) headers.Remove(headers.Count() - 1);
  }
  if (parms.shelf.GetSpec().isEmpty()) parms.shelf = GetCurrentShelf();
  Shelf& shelf = parms.shelf;
  InfoDKw* catalogue = InfoDKw::Get();
  // With a catalogue open, the headers come from it and a failure is not reported here. Without
  // one, the folder is listed and each header is read from its file, leaving out automatic
  // backups.
  if (catalogue) {
    parms.progress = &wait;
    catalogue->GetShelfPuzzles(shelf, false, &wait, headers).MarkSeen();
  } else {
    KwFSParms listing;
    listing.SetWithSavedGames();
    FolderOps::Get().ListShelfPuzzles(shelf, listing);
    for (int i = 0; i < listing.files.Count(); ++i) {
      const String& path = *listing.files.At(i);
      if (IsAutoBackupFile(path)) continue;
      auto* header = new PuzHeader;
      header->SetFile(path);
      KwParms read;
      read.SetHeaderOnly();
      Error error = header->LoadHeader(read);
      header->CloseFiles();
      // A file that cannot be read still gets a row: the error text becomes its title, so the
      // player sees what is wrong with it.
      if (!error.IsOk()) {
        header->title = error.Text();
        header->SetUnreadable(true);
        error.MarkSeen();
      }
      headers.Add(header);
      wait.Step(1);
    }
  }
  // Linking waits until the headers are complete, since a saved game may be listed before its
  // puzzle.
  for (int i = 0; i < headers.Count(); ++i)
    if (headers.At(i)->IsSavedGame()) LinkSavedGame(headers.At(i));
  if (!shelf.GetPath().isEmpty()) watcher.Watch(this, shelf.GetPath());
  ShowShelf(parms);
  if (catalogue && shelf.GetKind() == Shelf::KindFolder && dbSyncBlock == 0) StartFolderCheck(shelf);
}

void BaseGallery::StartFolderCheck(const Shelf& shelf) {
  InfoDKw* catalogue = InfoDKw::Get();
  const QString key = QDir::cleanPath(QString(shelf.GetPath())).toLower();
  if (!catalogue || key.isEmpty() || CheckedFolders().contains(key)) return;
  // Recorded when the comparison starts, not when it ends, so FolderChecked is already true while
  // the batch runs. Until ForgetCheckedFolders is called, opening the folder again starts no
  // second comparison.
  CheckedFolders().insert(key);
  // There is one batch at a time: the previous one is stopped and waited for on the main thread
  // before the new one is made.
  DropFolderCheck();
  folderCheck.reset(new InfoDKwBatch(catalogue));
  folderCheck->target = this;
  folderCheck->SetUpFolderSync(shelf);
  // Started without the end notice: the gallery keeps the batch and
  // deletes it, where the application would delete one that announced its end.
  folderCheck->Start(QThread::InheritPriority);
}

void BaseGallery::DropFolderCheck() {
  if (!folderCheck) return;
  folderCheck->StopAndWait();
  folderCheck->Wait(-1);
  // A batch of a catalogue closed meanwhile would leave a group that is
  // gone: it is let go instead.
  if (folderCheck->Owner() != InfoDKw::Get())
    folderCheck.release();
  else
    folderCheck.reset();
}

// Searches the headers for the first puzzle whose path matches the one stored in the saved game;
// with no match the saved game is left as it was. Each successful call raises the puzzle's counts,
// so call it once per saved game and listing.
void BaseGallery::LinkSavedGame(PuzHeader* saved) {
  if (!saved) return;
  const QString wanted = PathMadeCanonical(saved->puzzleFile);
  const FileInfo wantedFile{String(wanted)};
  for (int i = 0; i < headers.Count(); ++i) {
    PuzHeader* puzzle = headers.At(i);
    if (puzzle->IsSavedGame()) continue;
    const QString path = PathMadeCanonical(puzzle->puzzleFile);
    if (path.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    // Paths that differ just in case may be two files on a case-sensitive disk, so the file system
    // decides whether they are the same.
    if (path != wanted && !FileInfo(String(path)).IsSameFile(wantedFile)) continue;
    // The saved game reads its puzzle's picture through the puzzle's reader fields.
    saved->blocksPos = puzzle->blocksPos;
    saved->pictureOffset = puzzle->pictureOffset;
    saved->pictureLength = puzzle->pictureLength;
    saved->cipherStart = puzzle->cipherStart;
    saved->puzzleOfSavedGame = puzzle;
    ++puzzle->savedGames;
    if (saved->IsCompleted()) ++puzzle->completedSavedGames;
    return;
  }
}

void BaseGallery::ReadFilters() {
  // On the gift shelf the three boxes are disabled and the two saved-game filters count as off,
  // whatever the boxes still show.
  const bool gift = GetCurrentShelf().GetSpec() == String(Shelf::GiftShelfName);
  for (int id : {int(IdShowNew), int(IdShowInProgress), int(IdShowCompleted)}) EnableChild(IdNum(id), !gift);
  showNew = int(GetChildDouble(IdNum(IdShowNew)));
  showCompleted = GetChildDouble(IdNum(IdShowCompleted)) != 0 && !gift;
  showInProgress = GetChildDouble(IdNum(IdShowInProgress)) != 0 && !gift;
  // Saved games have a pane of their own in this mode, so the boxes are overruled: FillItems then
  // leaves saved games out of the main list.
  if (IsSavedApart()) {
    showNew = 1;
    showCompleted = false;
    showInProgress = false;
  }
}

void BaseGallery::AttachItems() {
  if (puzzlesList) puzzlesList->SetModel(&items);
}

void BaseGallery::FillItems(const String& search, const String& player, ArrayP<String>& players) {
  // With no box ticked nothing is filtered out. Once one is ticked, the kinds left unticked are
  // dropped: with In progress alone, puzzles and completed games go and unfinished saved games
  // remain.
  const bool anyFilter = showNew != 0 || showCompleted || showInProgress;
  const bool dropCompleted = anyFilter && !showCompleted;
  const bool dropPuzzles = anyFilter && showNew == 0;
  const bool dropInProgress = anyFilter && !showInProgress;
  const bool deletedListed = DeletedListed();
  OPleaseWait wait(500);
  for (int i = 0; i < headers.Count(); ++i) {
    PuzHeader* header = headers.At(i);
    const bool saved = header->IsSavedGame();
    const bool completed = header->IsCompleted();
    // Counting and collecting player names come before the filters, so both cover the whole shelf
    // and the player box keeps offering names that the current filter hides.
    if (completed)
      ++completedCount;
    else if (saved)
      ++inProgressCount;
    else
      ++neverStartedCount;
    // Each name is inserted once, before the first name that is not smaller, which keeps the array
    // sorted without a separate sort.
    if (!header->player.isEmpty() && players.IndexOf(header->player) < 0) {
      int at = 0;
      while (at < players.Count() && QString(*players.At(at)) < QString(header->player)) ++at;
      players.insert(at, new String(header->player));
    }
    if (dropCompleted && completed) continue;
    if (dropPuzzles && !saved) continue;
    if (dropInProgress && saved && !completed) continue;
    if (!search.isEmpty() && !header->title.ContainsNoCase(search) && !header->savedTitle.ContainsNoCase(search))
      continue;
    // Puzzles pass the player filter here because their saved games may come later; ShowShelf
    // removes those left without a game.
    if (!player.isEmpty() && saved && !header->player.Equals(player)) continue;
    header->SetDeleted(false);
    if (DeletedAttribute(*header) != 0) {
      // Set even when the deleted row is then left out, so the window can tell that the listing
      // hides some.
      SetHasDeleted(true);
      header->SetDeleted(true);
      if (!deletedListed) continue;
    }
    items.Add(GalleryItem(header));
    wait.Step(1);
  }
}

// Works on runs of neighbouring rows with the same puzzle id, so rows must be in their first sort
// order. In each run with several puzzles exactly one stays unmarked, and the others point to it
// through duplicateOf.
void BaseGallery::MarkDuplicates() {
  for (int i = 0; i < items.Count(); ++i) {
    items.At(i).header->ClearDuplicate();
    items.At(i).header->duplicateOf = nullptr;
  }
  int total = 0;
  int end = items.Count() - 1;
  while (end >= 0) {
    const ByteArray id = items.At(end).header->puzzleId;
    int start = end;
    // An id whose state is 0 does not identify a puzzle, so such a row forms a run of its own and
    // is never taken for a duplicate.
    if (PuzHeader::IdState(id) != 0)
      while (start > 0 && items.At(start - 1).header->puzzleId == id) --start;
    QVector<int> puzzles;
    for (int i = start; i <= end; ++i)
      if (!items.At(i).header->IsSavedGame()) puzzles << i;
    if (puzzles.size() > 1) {
      int marked = 0;
      for (int row : puzzles) {
        PuzHeader* puzzle = items.At(row).header;
        int games = 0;
        for (int i = start; i <= end; ++i)
          if (items.At(i).header->puzzleOfSavedGame == puzzle) ++games;
        // Puzzles without a listed saved game are marked first, so that one the player has started
        // is preferred. Of P1 with a game and P2 and P3 without, P2 and P3 are marked and P1 is
        // kept.
        if (games == 0) {
          puzzle->SetDuplicate(true);
          ++marked;
        }
      }
      // None has a saved game, so all were marked; the last one is freed again to leave one in the
      // list.
      if (marked == puzzles.size()) {
        items.At(puzzles.last()).header->ClearDuplicate();
        --marked;
      } else {
        // Several have games: marking goes on from the top until one is left. If P1, P2 and P3 all
        // have games, P1 and P2 are marked and P3 is kept.
        for (int row : puzzles) {
          if (marked >= puzzles.size() - 1) break;
          PuzHeader* puzzle = items.At(row).header;
          if (!puzzle->IsDuplicate()) {
            puzzle->SetDuplicate(true);
            ++marked;
          }
        }
      }
      PuzHeader* kept = nullptr;
      for (int row : puzzles)
        if (!items.At(row).header->IsDuplicate()) kept = items.At(row).header;
      for (int row : puzzles)
        if (items.At(row).header->IsDuplicate()) items.At(row).header->duplicateOf = kept;
      total += marked;
    }
    end = start - 1;
  }
  SetHasDuplicates(total > 0);
  // Runs from the end so that a removal does not shift the rows still to be looked at.
  if (total > 0 && !IsKeepDuplicates())
    for (int i = items.Count() - 1; i >= 0; --i)
      if (items.At(i).header->IsDuplicate()) items.Remove(i);
}

// Gives every row of a group the same leading text, made from the group's latest time, so a puzzle
// moves together with its games. Replaces the keys of all items and sorts again.
void BaseGallery::MakeTimeKeys(const String& letter) {
  const QDateTime now = DateTime::Current();
  const qint64 span = kRecencyDays * 24 * 3600;
  StampCache stamps;
  // A group is a puzzle with its listed saved games; a game whose puzzle
  // is not listed makes a group alone.
  QHash<const PuzHeader*, QVector<int>> gamesOf;
  QSet<const PuzHeader*> listedPuzzles;
  for (int i = 0; i < items.Count(); ++i)
    if (!items.At(i).header->IsSavedGame()) listedPuzzles.insert(items.At(i).header);
  for (int i = 0; i < items.Count(); ++i) {
    const PuzHeader* header = items.At(i).header;
    if (header->IsSavedGame() && listedPuzzles.contains(header->puzzleOfSavedGame))
      gamesOf[header->puzzleOfSavedGame] << i;
  }
  for (int i = 0; i < items.Count(); ++i) {
    PuzHeader* first = items.At(i).header;
    if (first->IsSavedGame() && listedPuzzles.contains(first->puzzleOfSavedGame)) continue;
    QVector<int> group{i};
    if (!first->IsSavedGame()) group += gamesOf.value(first);
    // Starts at the far end of the span, so a group with no usable time counts as oldest. Puzzles
    // contribute their stamp from the shelf file, saved games their file's modification time.
    QDateTime latest = now.addDays(-kRecencyDays);
    int unfinished = 0;
    QHash<int, qint64> ages;
    for (int k : group) {
      PuzHeader* header = items.At(k).header;
      if (!header->IsSavedGame()) {
        const QDateTime stamp = stamps.StampOf(header->GetFilePath());
        if (stamp.isValid() && stamp > latest) latest = stamp;
      } else {
        const QDateTime changed = QFileInfo(QString(header->GetFilePath())).lastModified();
        if (changed.isValid() && changed > latest) latest = changed;
        if (!header->IsCompleted()) ++unfinished;
        ages[k] = changed.isValid() ? qBound<qint64>(0, changed.secsTo(now), span) : span;
      }
    }
    const qint64 age = qBound<qint64>(0, latest.secsTo(now), span);
    String text;
    // For "I", groups with an unfinished game get "0" and so come before the rest, which get "1";
    // within each part the smaller age comes first.
    if (letter == String("I")) text = String(unfinished > 0 ? "0" : "1");
    // Oldest first: the complement of the age within the span sorts that way.
    text += PaddedNumber(letter == String("W") ? span - age : age);
    for (int k : group) {
      GalleryItem& item = items.At(k);
      // Where the leading text and title agree, the zero tail puts the puzzle ahead and its games
      // follow, newest first.
      const String tail = item.header->IsSavedGame() ? PaddedNumber(ages.value(k)) : PaddedNumber(0);
      item.key = GallerySortKey(*item.header, text + item.header->title + tail);
    }
  }
  items.SortByKey();
}

void BaseGallery::ShowShelf(GalleryParms& parms) {
  inProgressCount = neverStartedCount = completedCount = 0;
  OPleaseWait wait(500);
  puzzlesColor = GetBackColor();
  PaintListBack(puzzlesList, puzzlesColor);
  PaintListBack(shelvesList, shelvesBack);
  // Taken before the items are emptied, while the current row still exists.
  String select = parms.select;
  if (select.isEmpty())
    if (GalleryItem* current = GetCurrentItem())
      if (current->header) select = current->header->GetFilePath();
  ReadFilters();
  // The loader reads the items: it ends before they change.
  thumbs.StopRun(true);
  thumbs.DropLoaded();
  selection.RemoveAll();
  items.BeginFill();
  items.RemoveAll();
  const String search = GetChildText(IdNum(IdFilter));
  String player = GetChildText(IdNum(IdPlayer));
  if (player == Tr(IdNum(TextAllPlayers))) player = String();
  ClearHasDeleted();
  ArrayP<String> players;
  FillItems(search, player, players);
  String letter = KwApp::Get() ? KwApp::Get()->User().sortThumbsBy.GetString() : String("I");
  String known;
  // Going from letter to id and back replaces a letter that is not in the table by that of the
  // default sort.
  SortLookup(GetSortId(letter), known);
  letter = known;
  if (!parms.KeepOrder()) items.SortByKey();
  // Must come before MakeTimeKeys, which sorts again and may part rows that share an id.
  MarkDuplicates();
  if (!parms.KeepOrder() && letter != String("A")) MakeTimeKeys(letter);
  // Games of other players are already gone, so a puzzle not followed by a saved game has none of
  // this player's. For P1, S1, P2 the last row is removed and P1 stays. Going backwards means the
  // row below has already been decided.
  if (!player.isEmpty())
    for (int i = items.Count() - 1; i >= 0; --i)
      if (!items.At(i).header->IsSavedGame() &&
          (i + 1 >= items.Count() || !items.At(i + 1).header->IsSavedGame()))
        items.Remove(i);
  items.EndFill();
  AfterFill();
  AttachItems();
  // The loader starts after the last change to the items, because its results are matched by row
  // number.
  if (items.Count() > 0) {
    thumbs.SetThumbSize(GetThumbSize());
    thumbs.StartRun();
  }
  // The box is refilled without notice and its text put back, so the player's choice survives the
  // new list of names.
  if (parms.playerBox) {
    const String kept = parms.playerBox->GetText();
    parms.playerBox->ClearQuietly();
    parms.playerBox->AddItem(Tr(IdNum(TextAllPlayers)), 0);
    parms.playerBox->AddItems(players);
    parms.playerBox->SetValue(QVariant(QString(kept)), ValueSetOpts());
  }
  if (!select.isEmpty() && HasFile(select))
    ReselectListed();
  else
    ResetSelection(0, true);
  ShowSavedGames(nullptr, false);
}

void BaseGallery::ShowSavedGames(GalleryItem* item, bool) {
  if (!IsSavedApart()) return;
  if (!item) item = GetCurrentItem();
  Color back = savedBack;
  savedItems.Clear();
  savedItems.BeginFill();
  if (item && item->header) {
    const QDateTime now = DateTime::Current();
    // Searches all headers, not the items, so the filters of the main list do not hide games from
    // this pane.
    for (int i = 0; i < headers.Count(); ++i) {
      PuzHeader* saved = headers.At(i);
      if (saved->puzzleOfSavedGame != item->header) continue;
      if (!(saved->state & PuzHeader::StHeaderRead)) {
        KwParms read;
        read.SetHeaderOnly();
        Error error = saved->LoadHeader(read);
        saved->CloseFiles();
        if (!error.IsOk()) {
          saved->title = error.Text();
          saved->SetUnreadable(true);
          error.MarkSeen();
        }
      }
      GalleryItem row;
      row.header = saved;
      const QDateTime changed = QFileInfo(QString(saved->GetFilePath())).lastModified();
      const qint64 age = changed.isValid() ? qMax<qint64>(0, changed.secsTo(now)) : 0;
      // Unfinished games sort before completed ones through "A-" and "C-", and within each the
      // most recently changed comes first. A file time in the future counts as age 0.
      row.key = String(saved->IsCompleted() ? "C-" : "A-") + PaddedNumber(age);
      savedItems.Add(row);
    }
    if (!NoSavedTint() && item->header->Picture()) {
      const Hsl h = GetThumbHsl(item->header, item);
      // Half a turn round the hue circle gives the complementary colour: a hue of 0.7 becomes 1.2
      // and wraps to 0.2. The fixed saturation and lightness keep the background muted and dark
      // whatever the picture.
      back = Color(Hsl(float(std::fmod(h.hue + 0.5, 1.0)), 0.2f, 0.25f));
    }
  }
  savedItems.SortByKey();
  savedItems.EndFill();
  savedColor = back;
  PaintListBack(savedList, back);
  if (savedList) {
    savedList->SetModel(&savedItems);
    savedList->SetValue(QVariant(0), ValueSetOpts());
  }
  ShowChild(IdNum(IdSavedGamesCaption), savedItems.Count() > 0);
}

Error BaseGallery::PrepareItem(PuzHeader* header) {
  // A puzzle outside a pack needs no download and succeeds at once, as does a null header.
  if (!header || !header->IsInPack()) return Error();
  if (DeletedAttribute(*header) != 0) {
    MessageBox(this, IdNum(TextPackDeleted), BaseMessageBox::kCritical).Exec(false);
    return Error(IdNum(ErrCancelled), String());
  }
  InfoDKw* catalogue = InfoDKw::Get();
  if (!catalogue) return Error(IdNum(InfoDKw::ErrNotOpen), header->GetFilePath());
  Error fetched = catalogue->DownloadPackPuzzle(header->GetFilePath(), *header, String());
  if (fetched.IsOk()) {
    LoadThumb(header).MarkSeen();
  } else if (CatalogueSeams::web && CatalogueSeams::web->HasSession()) {
    header->SetUnreadable(true);
  }
  return fetched;
}

Error BaseGallery::LoadThumb(PuzHeader* header) {
  if (!header) return Error();
  return ThreadLoadThumbs::LoadInto(*header, GetThumbSize());
}

bool BaseGallery::TakeLoadedRow(qint64 run, int row) {
  // The result is owned here and discarded if it no longer fits. The header pointers are compared
  // before use, so a result for a header that has left the row is not written anywhere.
  std::unique_ptr<ThreadLoadThumbs::Loaded> loaded = thumbs.TakeLoaded(run, row);
  if (!loaded || row < 0 || row >= items.Count() || items.At(row).header != loaded->target) return false;
  ThreadLoadThumbs::TakeOver(*loaded->target, *loaded->read);
  if (puzzlesList) puzzlesList->UpdateItem(row);
  return true;
}

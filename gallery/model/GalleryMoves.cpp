// The gallery's moves of puzzles into another shelf and its deletions: the
// questions and the rows around the file work of PuzzleMove.

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/RandomGen.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/controls/ListBox.h"
#include "board/animation/AniWindow.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/folders/PuzzleMove.h"
#include "gallery/model/BaseGallery.h"
#include "image/Image.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"

namespace {

// The titles a move's question lists before it says there are more.
constexpr int kListedTitles = 5;
// A deletion's question lists six lines of a longer list, then the count
// of the rest.
constexpr int kListedLines = 5;
// Up to seven lines are shown whole, so a count of the rest stands for at least two lines.
constexpr int kLinesListedWhole = 7;

// The list's row in screen coordinates; empty for a row it does not show.
Rect GlobalRowRect(ListBox* list, int row) {
  if (!list || row < 0) return Rect();
  const Rect rect = list->ItemRect(row);
  if (rect.width <= 0 || rect.height <= 0) return Rect();
  const QPoint at = list->viewport()->mapToGlobal(QPoint(rect.x, rect.y));
  return Rect(at.x(), at.y(), rect.width, rect.height);
}

// Replaces what the array held; the strings are new objects handed over to it.
void FromList(const QStringList& list, ArrayP<String>& array) {
  array.Clear();
  for (const QString& text : list) array.Add(new String(text));
}

}  // namespace

// A set moveBox answers in place of the message box, so a caller must take its result as a button
// id just the same.
int BaseGallery::AskMove(const String& text, int kind, const String& key) {
  if (moveBox) return moveBox(this, text, kind, key);
  MessageBox box(this, text, kind);
  box.dontAskKey = key;
  return box.Exec(false);
}

int BaseGallery::FindItemIndex(const ArrayP<PuzHeader>& list, const String& path) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.At(i) && list.At(i)->GetFilePath().compare(path, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Works out a move without moving a file: it gathers the sources, plans their destinations,
// selects the files concerned, asks the user unless the move is quiet, and last probes the free
// space. A refusal comes back as ErrCancelled, and the move may then be partly filled.
Error BaseGallery::PlanMove(const ArrayP<PuzHeader>& selection, PuzzleMove& move, GalleryParms& parms) {
  const String folder = parms.shelf.GetPath();
  const bool quiet = parms.Quiet();
  for (int i = 0; i < selection.Count(); ++i) {
    const PuzHeader* header = selection.At(i);
    if (!header) continue;
    const String file = header->GetFilePath();
    // One missing file ends the whole plan, and the error carries its path.
    if (!QFileInfo::exists(file)) return Error(PuzzleMove::ErrMissing, file);
    // The file may already have come along with an earlier one, as a chosen saved game does when
    // its puzzle was handled before it.
    if (move.sources.contains(file)) continue;
    const String puzzle = move.AddWithSavedGames(file);
    // A saved game whose puzzle may not come along, or is not on this
    // shelf, is an orphan: a quiet move takes it alone.
    if (!quiet && (puzzle.isEmpty() || !FindHeaderByFile(puzzle))) {
      AskMove("Cant move orphan puzzle", BaseMessageBox::kOk | BaseMessageBox::kWarning);
      return Error(ErrCancelled, String());
    }
  }
  int older = 0;
  Error e = move.PlanDestinations(folder, quiet, older);
  if (!e.IsOk()) return e;
  if (older > 0) {
    AskMove(Tr(IdNum(TextOlderSavedGames)), BaseMessageBox::kOk | BaseMessageBox::kWarning);
    return Error(ErrCancelled, String());
  }
  move.Compact();
  ArrayP<String> listed;
  FromList(move.sources, listed);
  // The selection now follows the plan's sources and not just the chosen rows, so the questions
  // below come up with the affected files marked.
  SelectFiles(listed, true);
  SetSelectionMark();

  if (!quiet) {
    bool clash = false;
    QStringList titles;
    int puzzles = 0;
    for (int i = 0; i < selection.Count(); ++i) {
      const PuzHeader* header = selection.At(i);
      if (!header) continue;
      // Tested before saved games are skipped, so their titles can clash as well, though they are
      // not listed in the question.
      if (FolderOps::Get().FindPuzzleByTitle(header->title, &parms.shelf).NotEmpty()) clash = true;
      if (header->IsSavedGame()) continue;
      // With seven puzzles, counts 0 to 4 add titles, count 5 adds the "and more" line and count 6
      // adds nothing.
      if (puzzles < kListedTitles) titles << header->GetTitleShown();
      else if (puzzles == kListedTitles) titles << "and more ...";
      ++puzzles;
    }
    if (clash) {
      AskMove(Tr(IdNum(TextTitleClash)), BaseMessageBox::kOk | BaseMessageBox::kWarning);
      return Error(ErrCancelled, String());
    }
    // When nothing but saved games is chosen there are no titles, and the move goes on without
    // this question.
    if (!titles.isEmpty()) {
      String question = Tr(IdNum(TextMoveQuestion));
      question.ReplaceVar("%1", String(titles.join("\n")));
      question.ReplaceVar("%2", parms.shelf.GetTitle());
      const int answer = AskMove(question, BaseMessageBox::kQuestion | BaseMessageBox::kCancel | BaseMessageBox::kFirstMark,
                                 "MovePuz");
      if (answer == BaseMessageBox::kCancelId) return Error(ErrCancelled, String());
    }
  }
  return PuzzleMove::ProbeFreeSpace(folder, move.sources);
}

Error BaseGallery::PrepareMove(const ArrayP<PuzHeader>& selection, ArrayP<String>& sources,
                               ArrayP<String>& destinations, GalleryParms& parms) {
  PuzzleMove move;
  Error e = PlanMove(selection, move, parms);
  // The lists are filled even when the plan failed, so the caller has to look at the error before
  // using them.
  FromList(move.sources, sources);
  FromList(move.destinations, destinations);
  return e;
}

Error BaseGallery::MovePuzzles(const ArrayP<PuzHeader>& selection, GalleryParms& parms) {
  // Kept because the plan and the move both set the selection mark; it is put back at the end
  // whether or not the files moved.
  const bool markBefore = Flag(FlagSelectionMark);
  OPleaseWait wait(0);
  PuzzleMove move;
  Error result = PlanMove(selection, move, parms);
  if (result.IsOk()) {
    ClearSelection();
    SetSelectionMark();
    parms.shelf.DropThumb();
    // The thumbnail loader may have a moved file open to read or store its
    // thumbnail: it ends before the files move, and showing the shelf again
    // starts it anew.
    thumbs.StopRun(true);
    thumbs.Wait(-1);
    {
      // The block bounds the pause, which has ended by the time the shelf is shown again.
      Incrementer pause(&watcher);
      move.progress = parms.progress;
      if (!parms.Quiet()) {
        // Takes the rows out while the move is still running. A quiet move sets neither callback,
        // and its rows stay until ShowShelf below.
        move.removed = [this](const String& path) { RemoveFileItems(String(QFileInfo(path).absoluteFilePath())); };
        const Shelf target = parms.shelf;
        move.copied = [this, &move, target](int index) { AnimateMove(String(move.sources.at(index)), target); };
      }
      result = move.Run();
    }
    // Done after a failed run too, so the caller learns which files had moved before the failure.
    // Equal indexes in the two lists belong to the same file.
    for (int i = 0; i < move.movedFrom.size(); ++i) {
      parms.movedFrom.Add(new String(move.movedFrom[i]));
      parms.movedTo.Add(new String(move.movedTo[i]));
    }
    // Fresh parms and not the caller's, whose shelf is the target of the move.
    GalleryParms shown;
    ShowShelf(shown);
    for (const QString& path : move.touched) Shelf::OfFile(String(path)).DropThumb();
    if (QWidget* widget = AWidget::ToQWidget(this)) widget->update();
  }
  SetFlag(FlagSelectionMark, markBefore);
  return result;
}

// Flies a copy of the puzzle's picture from its row to the target shelf's row. It needs the
// source's row to be still listed. Whatever is missing, be it the picture, a list or a visible
// row, just leaves the flight out and does not disturb the move.
void BaseGallery::AnimateMove(const String& source, const Shelf& target) {
  PuzHeader* header = FindHeaderByFile(source);
  if (!header || !header->Picture() || !puzzlesList || !shelvesList) return;
  int shelfRow = -1;
  for (int i = 0; i < shelves.shelves.Count() && shelfRow < 0; ++i)
    if (shelves.shelves[i].GetSpec() == target.GetSpec() ||
        QFileInfo(shelves.shelves[i].GetPath()).absoluteFilePath().compare(
            QFileInfo(target.GetPath()).absoluteFilePath(), Qt::CaseInsensitive) == 0)
      shelfRow = i;
  const Rect from = GlobalRowRect(puzzlesList, items.RowOfPath(source));
  const Rect to = GlobalRowRect(shelvesList, shelfRow);
  if (from.width <= 0 || to.width <= 0) return;
  RandomGen random;
  // The flight deletes itself when it has landed.
  auto* flight = new AniWindow(this, header->Picture()->Clone(), 250 + random.Int(350), 0, from, to);
  flight->FadeFrom = 0.7f;
}

// Takes one file out of the lists in place, without reading the shelf again. When deleted puzzles
// or duplicates are shown, it reopens the shelf instead.
void BaseGallery::RemoveFileItems(const String& path) {
  if (IsShowDeleted() || IsKeepDuplicates()) {
    ReopenShelf();
    return;
  }
  thumbs.StopRun(true);
  const int row = items.RowOfPath(path);
  if (row >= 0) {
    // Fetched before the row goes, since the row is the way to it. The row leaves the items first,
    // so none of them points at a header already removed.
    PuzHeader* header = items.At(row).header;
    items.BeginFill();
    items.Remove(row);
    items.EndFill();
    const int index = headers.IndexOfItem(header);
    if (index >= 0) headers.Remove(index);
    AttachItems();
  }
  const int savedRow = savedItems.RowOfPath(path);
  if (savedRow >= 0) {
    savedItems.BeginFill();
    savedItems.Remove(savedRow);
    savedItems.EndFill();
  }
  // Catches a header still listed under this path, such as one whose row stood in the saved games'
  // list.
  const int left = FindItemIndex(headers, path);
  if (left >= 0) headers.Remove(left);
}

Error BaseGallery::DeleteSelected(bool fromSavedGames) {
  OPleaseWait wait(-1, false);
  const int current = puzzlesList ? int(puzzlesList->GetDouble()) : -1;
  const bool fromSaved = fromSavedGames && IsSavedApart();
  ListBox* list = fromSaved ? savedList : puzzlesList;
  arrGalleryItem& rows = fromSaved ? savedItems : items;
  // Joins the gallery's selection with the list's own selected rows: 2 and 5 with 5 and 7 give 2,
  // 5 and 7.
  ArrayR<int> chosen;
  for (int i = 0; i < selection.Count(); ++i) chosen.Add(selection.At(i));
  if (list) {
    ArrayR<int> listed;
    list->SelectedRows(listed);
    for (int i = 0; i < listed.Count(); ++i)
      if (!chosen.contains(listed.At(i))) chosen.Add(listed.At(i));
  }
  // The headers are read anew into objects of their own, because the deletion takes the gallery's
  // headers out of its lists as it goes.
  HeaderArray fresh(true);
  for (int i = 0; i < chosen.Count(); ++i) {
    const int row = chosen.At(i);
    PuzHeader* header = row >= 0 && row < rows.Count() ? rows.At(row).header : nullptr;
    if (!header) continue;
    auto* read = new PuzHeader(header->GetFilePath());
    Error loaded = read->LoadHeader(KwParms().SetHeaderOnly());
    // Closed at once, so that this reading does not hold open a file about to be deleted.
    read->CloseFiles();
    // A failed read is passed over, so a file that cannot be read can still be chosen for
    // deletion.
    loaded.MarkSeen();
    fresh.Add(read);
    // The row's header may not hold its password before the file is read.
    const String password = header->password.NotEmpty() ? header->password : read->password;
    if (password.NotEmpty()) {
      // The prompt leaves the text as it was for the right password and
      // empties it on a cancel.
      String given = password;
      // One refused password ends the deletion for the whole choice; no file has been touched by
      // then.
      if (!FolderOps::Get().AskPassword(given)) return Error(ErrCancelled, String());
    }
  }
  Error deleted = DeletePuzzles(fresh, puzzlesList);
  // The deletion shows its own questions; a refusal there stays silent,
  // any other failure is reported when nobody looked at it.
  if (deleted.IsCode(ErrCancelled)) deleted.MarkSeen();
  if (puzzlesList && puzzlesList->Model() && puzzlesList->Model()->rowCount() > 0 && current >= 0) {
    // Counted after the deletion: if row 9 was current and the last row is now 7, row 7 becomes
    // current.
    const int last = puzzlesList->Model()->rowCount() - 1;
    puzzlesList->SetValue(QVariant(current > last ? last : current), ValueSetOpts());
  }
  // A refusal or failure inside DeletePuzzles is not returned; a cancelled password above is the
  // one error a caller gets.
  return Error();
}

// Gathers the chosen files and their saved games, asks once for all of them and then deletes.
// Nothing is deleted before the answer, so the early returns leave the files as they were.
Error BaseGallery::DeletePuzzles(const ArrayP<PuzHeader>& toDelete, ListBox* list) {
  const int currentRow = list ? int(list->GetDouble()) : -1;
  // The row near the list's top edge, used to scroll back to the same place afterwards.
  const int topRow = list ? list->RowAt(Point(4, 4)) : -1;
  SetSelectionMark();
  int packPuzzles = 0;
  int packMembers = 0;
  int savedGames = 0;
  QStringList files;
  QStringList lines;
  FolderOps& ops = FolderOps::Get();
  for (int i = 0; i < toDelete.Count(); ++i) {
    PuzHeader* header = toDelete.At(i);
    if (!header) continue;
    const String path = header->GetFilePath();
    const bool inPack = header->IsInPack();
    if (header->IsPackMember()) ++packMembers;
    if (!header->IsSavedGame() && inPack) ++packPuzzles;
    // A pack's entry is let through without a file on disk. Any other missing file drops the whole
    // deletion, and the shelf is shown again.
    if (!inPack && !QFileInfo::exists(path)) {
      // The gallery was out of date.
      ClearSelection();
      ClearSelectionMark();
      GalleryParms shown;
      ShowShelf(shown);
      return Error();
    }
    // A file chosen twice is taken once. The pack counts above may include it twice, which does
    // not matter as they are just compared with 0.
    if (files.contains(path, Qt::CaseInsensitive)) continue;
    files << path;
    if (header->IsSavedGame()) ++savedGames;
    SelectHeader(FindHeaderByFile(path));
    String line = "- " + header->GetTitleShown();
    if (inPack) line += " (cloud)";
    // A chosen saved game gets no line of its own and shows up in the question's count alone.
    if (ops.IsSavedGameFile(path, false)) continue;

    int unfinished = 0;
    QStringList games;
    ops.GetSavedGames(path, &games);
    if (!games.isEmpty()) {
      int locked = 0;
      for (const QString& game : games) {
        PuzHeader gameHeader{String(game)};
        Error read = gameHeader.LoadHeader(KwParms().SetStateOnly());
        gameHeader.CloseFiles();
        read.MarkSeen();
        if (gameHeader.password.NotEmpty()) {
          if (locked == 0) ClearSelection();
          ++locked;
        } else if (locked == 0) {
          if (!files.contains(game)) {
            files << game;
            ++savedGames;
          }
          SelectHeader(FindHeaderByFile(String(game)));
          if (!gameHeader.IsCompleted()) ++unfinished;
        }
      }
      // A single saved game with a password refuses the whole deletion, including the puzzles
      // gathered before it.
      if (locked > 0) {
        AskMove(Tr(IdNum(TextLockedSavedGame)), BaseMessageBox::kOk | BaseMessageBox::kCritical);
        ClearSelection();
        ClearSelectionMark();
        return Error(ErrCancelled, String());
      }
      String count = Tr(IdNum(TextSavedGamesLine));
      count.ReplaceVar("%1", unfinished);
      // Three saved games with one unfinished give 1 and 2.
      count.ReplaceVar("%2", int(games.size()) - unfinished);
      line += "\n   " + count;
    }
    // Puzzles with unfinished games go to the front, where the cut of a long list does not hide
    // them.
    if (unfinished > 0) lines.prepend(line);
    else lines.append(line);
  }

  // The list holds both kinds: five files with two saved games among them leave three puzzles.
  const int puzzles = files.size() - savedGames;
  String what;
  if (puzzles > 0) what = String(QString::number(puzzles) + " " + Tr(IdNum(TextPuzzlesCount)));
  if (savedGames > 0) {
    const String part(QString::number(savedGames) + " " + Tr(IdNum(TextSavedGamesCount)));
    what = what.isEmpty() ? part : String(what + " " + Tr(IdNum(TextAnd)) + " " + part);
  }
  String question = Tr(IdNum(TextDeleteQuestion));
  question.ReplaceVar("%1", what);
  for (int i = 0; i < lines.size(); ++i) {
    // Ten lines show indexes 0 to 5, and at index 6 the text for 4 more ends the list.
    if (i > kListedLines && lines.size() > kLinesListedWhole) {
      String more = Tr(IdNum(TextMoreLines));
      more.ReplaceVar("%1", int(lines.size()) - i);
      question += "\n" + more;
      break;
    }
    question += "\n" + lines[i];
  }

  SetSelectionMark();
  const int answer = AskMove(question, BaseMessageBox::kQuestion | BaseMessageBox::kCancel | BaseMessageBox::kFirstMark);
  // Cleared before the answer is looked at, so a cancel leaves no marks behind either.
  ClearSelection();
  ClearSelectionMark();
  // Deleting needs one of these two answers; anything else, such as a closed box, counts as a
  // cancel.
  if (answer != BaseMessageBox::kOkId && answer != BaseMessageBox::kFirstMarkId) return Error(ErrCancelled, String());

  Error result;
  {
    Incrementer pause(&watcher);
    result = PuzzleMove::DeleteFiles(files, [this](const String& path) { RemoveFileItems(path); });
  }
  // A pack's puzzle is marked deleted in the catalogue, which the gallery
  // then has to filter.
  if (packPuzzles > 0 || packMembers > 0) SetHasDeleted(true);
  // Lets waiting events run first, so the row count and scrolling below work on the list as it now
  // stands.
  QCoreApplication::processEvents();
  if (list) {
    if (topRow >= 0) list->ScrollToTop(topRow);
    const int last = list->Model() ? list->Model()->rowCount() - 1 : -1;
    if (list == puzzlesList && currentRow >= 0 && last >= 0) ResetSelection(currentRow > last ? last : currentRow, false);
    list->viewport()->update();
  }
  // Reached after a failed deletion too, so the list shows what is really left; the error is still
  // returned.
  ReopenShelf();
  return result;
}

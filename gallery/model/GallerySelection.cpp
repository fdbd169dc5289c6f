// Finding headers by their files, the current items of the lists and the
// gallery's own selection of rows.

#include <QtCore/QItemSelectionModel>
#include <algorithm>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/win/controls/ListBox.h"
#include "gallery/folders/HeaderArray.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/GalleryMarks.h"
#include "puzzle/files/PuzHeader.h"

namespace {

// The same path, or two paths of one file.
bool SameFile(const PuzHeader& header, const String& path) {
  // The cheap text comparison comes first, so the two FileInfo objects are built only when the
  // paths differ as written.
  const String own = header.GetFilePath();
  return own == path || FileInfo(own).IsSameFile(FileInfo(path));
}

}  // namespace

// Answers the first match in the order of headers, or null. The array keeps the header, so the
// pointer is only lent.
PuzHeader* BaseGallery::FindHeaderByFile(const String& path) {
  for (int i = 0; i < headers.Count(); ++i)
    if (SameFile(*headers.At(i), path)) return headers.At(i);
  return nullptr;
}

PuzHeader* BaseGallery::FindDuplicatedHeader(const String& path) {
  PuzHeader* found = FindHeaderByFile(path);
  if (!found || !found->duplicateOf) return nullptr;
  // The duplicateOf pointer is only compared here, not followed: a header that is no longer in the
  // gallery's array gives null instead of a stale pointer.
  for (int i = 0; i < headers.Count(); ++i)
    if (headers.At(i) == found->duplicateOf) return headers.At(i);
  return nullptr;
}

// Returns the row's item whenever the file is listed; select decides only whether the list moves
// to it. A completed puzzle is found and returned but not made current.
GalleryItem* BaseGallery::SelectFile(const String& path, bool select) {
  ListBox* list = puzzlesList;
  arrGalleryItem* model = &items;
  if (IsSavedApart() && savedList && IsSavedGameExt(FileInfo(path).Suffix(), false)) {
    list = savedList;
    model = &savedItems;
    // A saved game also selects the puzzle it duplicates. That call runs with the other path, so
    // it normally lands in the puzzles list while this one goes on in the saved list.
    if (select)
      if (PuzHeader* duplicated = FindDuplicatedHeader(path)) SelectFile(duplicated->GetFilePath(), true);
  }
  int row = -1;
  bool completed = false;
  for (int i = 0; i < model->Count(); ++i) {
    PuzHeader* header = model->At(i).header;
    if (!header) continue;
    // The loop ends at the match, so after it completed speaks of the matching row and not of a
    // later one.
    completed = header->IsCompleted();
    if (SameFile(*header, path)) {
      row = i;
      break;
    }
  }
  if (row < 0) return nullptr;
  if (select && !completed && list) {
    list->scrollTo(model->index(row));
    list->SetValue(QVariant(row), ValueSetOpts(true));
    // Focus stays in the filter field when it is there, so selecting a row does not interrupt
    // typing.
    if (FocusedChildId() != IdNum(IdFilter)) list->setFocus();
  }
  return &model->At(row);
}

// Asking has an effect: a listed file that is not completed also becomes the current row.
bool BaseGallery::HasFile(const String& path) { return SelectFile(path, true) != nullptr; }

GalleryItem* BaseGallery::FindItemByFile(const String& path) {
  for (int i = 0; i < items.Count(); ++i)
    if (items.At(i).header && SameFile(*items.At(i).header, path)) return &items.At(i);
  return nullptr;
}

ListBox* BaseGallery::GetActiveList() {
  if (savedList && FocusedChildId() == IdNum(IdSavedGames)) return savedList;
  return puzzlesList;
}

GalleryItem* BaseGallery::GetActiveItem(bool puzzlesOnly) {
  ListBox* list = puzzlesOnly ? puzzlesList : GetActiveList();
  if (!list) return nullptr;
  arrGalleryItem& model = list == savedList ? savedItems : items;
  // The list's value is its current row. It is checked against the model because it may be
  // negative or past the end.
  const int row = int(list->GetDouble());
  if (row < 0 || row >= model.Count()) return nullptr;
  return &model.At(row);
}

PuzHeader* BaseGallery::GetActiveHeader() {
  GalleryItem* item = GetActiveItem(false);
  return item ? item->header : nullptr;
}

// A header without a row in items, for example a null one, adds nothing to the selection. The
// saved list is searched on its own, since the same header has another row number there.
void BaseGallery::SelectHeader(PuzHeader* header) {
  if (!header) return;
  const int row = items.RowOfHeader(header);
  if (row >= 0) {
    selection.Add(row);
    if (puzzlesList) puzzlesList->SetValue(QVariant(row), ValueSetOpts());
  }
  if (savedList) {
    const int savedRow = savedItems.RowOfHeader(header);
    if (savedRow >= 0) savedList->SetValue(QVariant(savedRow), ValueSetOpts());
  }
}

void BaseGallery::SelectHeaders(const ArrayP<PuzHeader>& list, bool mark) {
  ClearSelection();
  for (int i = 0; i < list.Count(); ++i) SelectHeader(list.At(i));
  SetFlag(FlagSelectionMark, mark);
}

// Unlike SelectHeaders this does not clear first: the files join the rows already selected. A path
// with no header is passed over by SelectHeader.
void BaseGallery::SelectFiles(const ArrayP<String>& paths, bool mark) {
  for (int i = 0; i < paths.Count(); ++i) {
    PuzHeader* header = FindHeaderByFile(*paths.At(i));
    RefreshLists();
    SelectHeader(header);
  }
  SetFlag(FlagSelectionMark, mark);
}

void BaseGallery::ClearSelection() {
  selection.RemoveAll();
  for (ListBox* list : {puzzlesList, savedList})
    if (list && list->Selection()) list->Selection()->clearSelection();
  RefreshLists();
}

void BaseGallery::ResetSelection(int row, bool notify) {
  ClearSelection();
  if (puzzlesList) puzzlesList->SetValue(QVariant(row), ValueSetOpts(notify));
}

// Takes over what the list shows as selected, dropping the gallery's own rows. Without a puzzles
// list the selection ends up empty.
void BaseGallery::ReselectListed() {
  selection.RemoveAll();
  if (puzzlesList) {
    ArrayR<int> rows;
    puzzlesList->SelectedRows(rows);
    for (int row : rows)
      if (row >= 0 && row < items.Count()) selection.Add(row);
  }
  SetFlag(FlagSelectionMark, false);
}

PuzHeader* BaseGallery::GetSelectedHeader(int i) {
  if (i < 0 || i >= selection.Count()) return nullptr;
  const int row = selection.At(i);
  // Selection holds row numbers, not headers, so a number can outlive its row when items shrinks.
  if (row < 0 || row >= items.Count()) return nullptr;
  return items.At(row).header;
}

void BaseGallery::GetSelectedHeaders(ArrayP<PuzHeader>& out, bool skipSaved) {
  // The gallery keeps its headers: the array only points at them.
  out.SetOwnsItems(false);
  // Joins the gallery's own rows with those of the list, each row once. With selection 2, 5 and
  // listed 5, 7 the rows are 2, 5, 7, and the loop below, running backwards, hands out 7, 5, 2.
  ArrayR<int> rows = selection;
  if (puzzlesList) {
    ArrayR<int> listed;
    puzzlesList->SelectedRows(listed);
    for (int row : listed)
      if (!rows.contains(row)) rows.Add(row);
  }
  for (int i = rows.Count() - 1; i >= 0; --i) {
    const int row = rows.At(i);
    if (row < 0 || row >= items.Count()) continue;
    PuzHeader* header = items.At(row).header;
    if (!header || (skipSaved && header->IsSavedGame())) continue;
    MutexLocker lock(out.Mutex(), "GetSelectedHeaders");
    out.Add(header);
  }
}

// Compares files rather than pointers, so another header object for a selected file counts as
// selected too.
bool BaseGallery::IsSelected(PuzHeader* header) {
  if (!header) return false;
  ArrayP<PuzHeader> chosen;
  GetSelectedHeaders(chosen, false);
  for (int i = 0; i < chosen.Count(); ++i)
    if (SameFile(*chosen.At(i), header->GetFilePath())) return true;
  return false;
}

// Only schedules a repaint of each list; Qt merges repeated requests, so calling this in a loop is
// cheap.
void BaseGallery::RefreshLists() {
  for (ListBox* list : {puzzlesList, savedList, shelvesList})
    if (list) list->viewport()->update();
}

void BaseGallery::RemoveCurrentShelf() {
  if (!shelvesList) return;
  int row = int(shelvesList->GetDouble());
  shelves.RemoveAt(row);
  shelvesList->SetModel(&shelves);
  // Keeps the same position, now held by the next shelf. Removing row 3 of 4 leaves 3 shelves and
  // selects row 2; removing the only shelf gives -1.
  if (row >= shelves.shelves.Count()) row = shelves.shelves.Count() - 1;
  // Selecting the row (with its notice) opens that shelf.
  shelvesList->SetValue(QVariant(row), ValueSetOpts(true));
  PostCommand(this, IdNum(CmdShelfRemoved), 0, 50);
}

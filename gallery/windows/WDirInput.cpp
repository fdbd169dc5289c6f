// The gallery window's keys, pointer, drags and tool tips: keys become the
// window's commands, a press and a move on a puzzle of a folder shelf drag
// it, and a drop on another folder shelf moves the dragged puzzles there.
// While a game is played the gallery takes no control input.

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Drag.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "board/input/DragImages.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/GalleryMarks.h"
#include "gallery/windows/WDir.h"
#include "puzzle/files/PuzHeader.h"

namespace {

// The first entries are command ids that this code sends or posts to the window. InItemMenu and
// InLabels must keep the same values as ImItemMenu and ImLabels in WDirItemMenu.cpp, where
// RunItemCommand answers them.
enum : int {
  InShelfMenu = 13387,
  InItemMenu = 13373,
  InLabels = 13374,
  InShowCompleted = 13344,
  InHideCompleted = 13345,
  InShelfFilterOpen = 13395,
  InPuzzleFolders = 12730,
  // A drag starts this far from the press.
  InDragDistance = 6,
  InMenuDelayMs = 200,
  InShift = 0x02000000,
  InCmd = 0x04000000,
  InAlt = 0x08000000,
  InLeft = 0,
  InRight = 1,
};

qint64 InKey(int modifiers, int key) { return EvnKey::MakeCode(UsrKeyPress, modifiers, key); }

// A null widget counts as no edit, so a caller can pass the result of FindChild unchecked.
bool InIsEdit(AWidget* widget) { return widget && (widget->Kind() == 7 || widget->Kind() == 8); }

// Without an application or a current game the answer is false, and the gallery then takes input
// as usual.
bool InGameInPlay() {
  KwApp* app = KwApp::Get();
  CurrentGame* game = app ? app->Game() : nullptr;
  return game && game->IsPlaying();
}

// The key runs the application's binding for it; true when one was bound.
bool InRunBinding(EvnKey& key) {
  Application* app = Application::Get();
  return app && app->RunBinding(nullptr, &key, app) != nullptr;
}

}  // namespace

// Returns 0 when the table has no row for the code. *stop is written only on a match, so the
// caller sets it beforehand. Cmd+1 gives 12592 with stop true, Cmd+S gives 13395 with stop false.
int WDir::KeyCommand(qint64 code, bool* stop) {
  static const struct {
    qint64 code;
    int command;
    bool stop;
  } keys[] = {
      {InKey(InCmd, Qt::Key_1), 12592, true},         {InKey(InCmd, Qt::Key_2), 12594, true},
      {InKey(InCmd, Qt::Key_3), 12595, true},         {InKey(InCmd, Qt::Key_4), 12593, true},
      {InKey(InCmd, Qt::Key_5), 12597, true},         {InKey(InCmd, Qt::Key_S), InShelfFilterOpen, false},
      {InKey(InAlt, Qt::Key_1), 12600, false},        {InKey(InAlt, Qt::Key_2), 12601, false},
      {InKey(InAlt, Qt::Key_3), 12602, false},        {InKey(InAlt | InShift, Qt::Key_D), InPuzzleFolders, false},
  };
  for (const auto& row : keys)
    if (row.code == code) {
      if (stop) *stop = row.stop;
      return row.command;
    }
  return 0;
}

// A plain key while the filter has the focus skips both the edit test and the bindings, so Return
// there can still open the current item. With any other edit focused the key is left alone.
void WDir::WindowKey(EvnKey& key) {
  const bool plain = (key.modifiers & ModifierMask) == 0;
  if (FocusedChildId() != IdNum(IdFilter) || !plain) {
    if (InIsEdit(FindChild(FocusedChildId()))) return;
    // Bindings come before the fixed keys below, so one bound to F5 or Return takes the place of
    // the built-in action. They also come before the press test, so key events other than presses
    // are offered to them too.
    if (InRunBinding(key)) return;
  }
  if (!key.IsPress()) return;
  const qint64 code = key.Code();
  if (code == InKey(0, Qt::Key_Return)) {
    PostCommand(this, IdNum(IdOpenItem));
  } else if (code == InKey(0, Qt::Key_Delete)) {
    SendCommand(this, IdNum(IdDelete));
  } else if (code == InKey(0, Qt::Key_F1)) {
    PostCommand(this, IdNum(IdHelp));
  } else if (code == InKey(0, Qt::Key_F5)) {
    RefreshCurrentItem();
  } else if (code == InKey(InCmd, Qt::Key_F)) {
    Activate(IdNum(IdFilter));
  }
}

// Makes the thumbnail of the current puzzle anew: the stored one is deleted, a new one is loaded,
// and the shelf is reopened. Saved games are left out. The header is not used after OpenShelf,
// which may fill the list again.
void WDir::RefreshCurrentItem() {
  PuzHeader* current = GetActiveHeader();
  if (!current || current->IsSavedGame()) return;
  // Both failures reach the player when they go unread.
  Error dropped = current->DeleteStoredThumbnail();
  // Cleared before the load, so that a failed load does not leave the old picture on the header.
  current->SetPicture(nullptr);
  if (puzzlesList) puzzlesList->viewport()->update();
  Error made = current->LoadThumbnail(Size(std::abs(ThumbRequest.x), std::abs(ThumbRequest.y)), true);
  OpenShelf(Shelf());
  if (InfoDKw* catalogue = InfoDKw::Get()) {
    Shelf shelf = GetCurrentShelf();
    Error thumbs = catalogue->DeleteShelfThumbs(shelf);
  }
}

// An event passes through fixed stages: list scrolling, the selection and drag work of
// ItemsPointer, the command keys, the application's bindings, and last the control it came from.
// An event that no branch takes is marked as not handled.
void WDir::ControlInput(EvnCtl& control) {
  // The game stays on the desk while the gallery is up over it, so the
  // player's clicks count for as long as the gallery is shown; one that
  // is fading out, or hidden, leaves the game alone.
  if (InGameInPlay() && (!isVisible() || IsClosing())) return;
  if (control.origin == EvnCtl::ListScrolled) {
    RepaintBridge();
    return;
  }
  const int id = control.id.Value();
  if (id == IdPuzzles) {
    ItemsPointer(control);
    // ItemsPointer stops the moves of a running drag, so they never reach the hover repaint in
    // ItemListMouse.
    if (control.IsStopped()) return;
  }
  AWidget* widget = control.Widget();
  if (control.origin == EvnCtl::FromKey) {
    bool stop = false;
    // Looked up before the edit test, so these commands also work while an edit has the focus. A
    // row whose stop is false sends its command but lets the event go on.
    if (const int command = KeyCommand(control.key.Code(), &stop)) {
      SendCommand(this, IdNum(command));
      if (stop) control.SetStopped();
      return;
    }
    // A plain key in an edit is typed text and must not set off a binding; with a modifier it may.
    const bool plain = (control.key.modifiers & ModifierMask) == 0;
    if (!(InIsEdit(widget) && plain)) {
      // The binding gets a copy, so control.key is unchanged for the Delete test further down when
      // nothing was bound.
      EvnKey key = control.key;
      if (InRunBinding(key)) {
        control.SetStopped();
        return;
      }
    }
  }
  const bool mouse = control.origin == EvnCtl::FromMouse;
  const EvnMou& mou = control.mou;
  if (id == IdShelves && mouse) {
    // The command carries the shelf row under the pointer, or -1 when there is no shelf list.
    if (mou.action == UsrMouPress && mou.code == InRight)
      PostCommand(this, IdNum(InShelfMenu), shelvesList ? shelvesList->RowAt(mou.pos) : -1);
  } else if ((id == IdPuzzles || id == IdSavedGames) && mouse) {
    ItemListMouse(control);
  } else if (id == IdShowCompleted && mouse) {
    if (mou.action == UsrMouPress && mou.code == InRight) RunCompletedMenu();
  } else if (id == IdPuzzles && control.origin == EvnCtl::FromKey) {
    // Delete alone stays handled here; other keys from the puzzle list are marked as not handled.
    if (control.key.Code() != InKey(0, Qt::Key_Delete)) control.ClearHandled();
  } else if (id == IdClose && (control.origin == EvnCtl::ButtonPressed || control.origin == EvnCtl::ButtonReleased)) {
    const String icon(control.origin == EvnCtl::ButtonPressed ? "off.svg #f8f400 @.15,.15,.7,.7"
                                                              : "off.svg #00a8eb @.15,.15,.7,.7");
    Application* app = Application::Get();
    const float factor = app ? app->Scaling().Factor() : 1.0f;
    // The close control may be either kind of button, and each has its own SetIcon. A null widget
    // fails both casts and nothing is set.
    if (auto* button = dynamic_cast<Button*>(widget))
      button->SetIcon(icon, Size(), factor);
    else if (auto* tool = dynamic_cast<ToolButton*>(widget))
      tool->SetIcon(icon, Size(), factor);
  } else {
    control.ClearHandled();
  }
}

// The choice is read from what Exec returns, so closing the menu without choosing leaves the
// option as it was. Without user options the menu still opens with the hide entry checked, but a
// choice changes nothing.
void WDir::RunCompletedMenu() {
  UserOptions* options = UserOptions::Current();
  const bool shown = options && options->checkWDirShowCompleted.GetBool();
  Menu menu(this, nullptr, IdNum(0));
  WPrms on;
  on.SetCheckable().SetChecked(shown);
  QAction* showEntry = menu.AddAction(IdNum(InShowCompleted), on);
  WPrms off;
  off.SetCheckable().SetChecked(!shown);
  QAction* hideEntry = menu.AddAction(IdNum(InHideCompleted), off);
  const int chosen = menu.Exec();
  Q_UNUSED(showEntry);
  Q_UNUSED(hideEntry);
  if (options && (chosen == InShowCompleted || chosen == InHideCompleted))
    options->checkWDirShowCompleted.SetValue(Value(int(chosen == InShowCompleted)));
}

// Works on the current item, not on the row under the pointer, which is used only as the menu
// command's value and for the hover repaint. Without a current item nothing happens.
void WDir::ItemListMouse(EvnCtl& control) {
  const EvnMou& mou = control.mou;
  const bool plain = (mou.modifiers & ModifierMask) == 0;
  PuzHeader* current = GetActiveHeader();
  // In compact mode with a row per group there may be no current puzzle yet. The first row from
  // the top that holds a puzzle and no saved game is made current, so the click has something to
  // act on.
  if (!current && (DisplayMode & ModeCompact) && (DisplayMode & ModeRowPerGroup)) {
    const int row = FirstPuzzleRowBefore(-1);
    if (row >= 0 && row < items.Count() && items.At(row).header) {
      current = items.At(row).header;
      if (puzzlesList) puzzlesList->SetValue(QVariant(row), ValueSetOpts());
    }
  }
  if (!current) return;
  ListBox* list = control.id.Value() == IdSavedGames ? savedList : puzzlesList;
  const int under = list ? list->RowAt(mou.pos) : -1;
  if (mou.action == UsrMouRelease && mou.code == InRight && plain) {
    // Marks on other puzzles are dropped when the current one is not among them, so the menu does
    // not act on puzzles the player did not click.
    if (!IsSelected(current)) ClearMarks();
    PostCommand(this, IdNum(InItemMenu), under, InMenuDelayMs);
    return;
  }
  if (mou.IsDoubleClick(InLeft) && plain) {
    SendCommand(this, IdNum(IdOpenItem));
  } else if (mou.action == UsrMouPress && mou.code == InLeft && (mou.modifiers & ModifierMask) == InAlt &&
             !current->IsSavedGame()) {
    PostCommand(this, IdNum(InLabels), 1, InMenuDelayMs);
  } else if (mou.IsMove() && list && under >= 0) {
    list->viewport()->update(list->visualRect(list->model()->index(under, 0)));
  }
}

void WDir::ClearMarks() {
  selection.RemoveAll();
  RefreshLists();
}

// Measures the straight line, not each axis alone. A move by (4, 4) is about 5.7 and too short,
// (5, 4) is about 6.4 and enough, and exactly 6 counts as a drag.
bool WDir::DragReaches(const Point& from, const Point& to) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  return std::sqrt(dx * dx + dy * dy) >= InDragDistance;
}

// Keeps the marked rows in step with the list's own selection and starts drags. It runs before the
// rest of ControlInput, which ends early when a move was stopped here.
void WDir::ItemsPointer(EvnCtl& control) {
  if (!puzzlesList) return;
  if (control.origin == EvnCtl::FromKey) {
    if (control.key.IsPress()) puzzlesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return;
  }
  if (control.origin != EvnCtl::FromMouse) return;
  const EvnMou& mou = control.mou;
  const int row = puzzlesList->RowAt(mou.pos);
  const int modifiers = KeyboardModifiers() & ModifierMask;
  // A left release without modifiers reduces the selection to the row under the pointer. This
  // waits for the release because a press on one of several marked puzzles may be the start of a
  // drag of them all.
  if (mou.action == UsrMouRelease && mou.code == InLeft) {
    if (modifiers == 0) {
      ClearMarks();
      if (row >= 0) puzzlesList->SetValue(QVariant(row), ValueSetOpts());
      ClearSelectionMark();
      puzzlesList->viewport()->update();
      return;
    }
  }
  ArrayR<int> selected;
  puzzlesList->SelectedRows(selected);
  // Several selected rows replace the marks, leaving out rows without a header. A single selected
  // row leaves the marks as they are.
  if (selected.Count() > 1) {
    selection.RemoveAll();
    for (int at : selected)
      if (at >= 0 && at < items.Count() && items.At(at).header) selection.Add(at);
    ClearSelectionMark();
  }
  if (mou.action == UsrMouPress && mou.code == InLeft) {
    puzzlesList->viewport()->update();
    return;
  }
  if (mou.IsMove()) {
    // While the puzzles are carried, the list's own handling of the moves
    // would select every item the pointer passes over, and the drop would
    // move those too.
    Application* app = Application::Get();
    // Read before StartItemDrag, which returns false once a drag is running. The move that starts
    // the drag is stopped by that call's result, the later ones by this flag.
    const bool carrying = app && dynamic_cast<DragableFiles*>(app->Drag().current);
    if (StartItemDrag(mou.pos, IsMouseButtonDown(InLeft)) || carrying) control.SetStopped();
  }
}

// Returns true only for the move that starts the drag. Drags begin on folder shelves only, with
// the left button down and no other drag running.
bool WDir::StartItemDrag(const Point& at, bool leftDown) {
  Application* app = Application::Get();
  if (!app || !leftDown || GetCurrentShelf().GetKind() != Shelf::KindFolder || app->Drag().current) return false;
  if (!DragReaches(app->LastLeftPressPos(), at)) {
    ClearSelectionMark();
    return false;
  }
  GalleryItem* item = GetActiveItem(true);
  if (!item || !item->header) return false;
  const int itemRow = items.RowOfHeader(item->header);
  // The drop moves the selected headers, so the puzzle being dragged must be among them even if it
  // was not marked before.
  if (itemRow >= 0 && !selection.contains(itemRow)) selection.Add(itemRow);
  auto* dragged = new DragableFiles(item, this);
  KwApp* kw = KwApp::Get();
  // The drag starts with the forbidden cursor; DragOverShelf changes it once the pointer is over a
  // shelf that can take the puzzles.
  dragged->SetCursor(kw && kw->ForbiddenCursor() ? *kw->ForbiddenCursor() : QCursor(Qt::ForbiddenCursor));
  app->StartDragableDrag(dragged);
  // Keeps Qt's own item drag from starting beside this one.
  if (puzzlesList) puzzlesList->setDragEnabled(false);
  ClearSelectionMark();
  return true;
}

void WDir::DragOver(EvnDrag& drag) {
  // The drag tells the point in the window's coordinates.
  const QPoint global = mapToGlobal(QPoint(drag.pos.x, drag.pos.y));
  // widgetAt gives the topmost widget, so a shelf covered by something else is no target. Off the
  // shelf list the row is passed as -1.
  QWidget* under = QApplication::widgetAt(global);
  const bool overShelves = shelvesList && under && (under == shelvesList || under == shelvesList->viewport());
  DragOverShelf(drag, overShelves ? shelvesList->RowAt(Point(shelvesList->viewport()->mapFromGlobal(global))) : -1);
}

// Serves both the hover and the drop. A row out of range, a shelf that is no folder, and the
// puzzles' own folder all reach the end, where a hover shows the forbidden cursor and a drop ends
// the drag without moving anything.
void WDir::DragOverShelf(EvnDrag& drag, int row) {
  Application* app = Application::Get();
  if (row >= 0 && row < shelves.shelves.Count()) {
    const Shelf target = shelves.shelves[row];
    auto* files = dynamic_cast<DragableFiles*>(drag.dragable);
    if (!files) return;
    // The folder the puzzles come from is judged by the first dragged item alone.
    const GalleryItem* first = files->Items.isEmpty() ? nullptr : files->Items.first();
    const String folder = first && first->header ? String(QFileInfo(first->header->GetFilePath()).absolutePath())
                                                 : String();
    const bool own = !folder.isEmpty() &&
                     QFileInfo(folder).absoluteFilePath() == QFileInfo(target.GetPath()).absoluteFilePath();
    if (!own && target.GetKind() == Shelf::KindFolder) {
      files->SetCursor(QCursor(Qt::DragMoveCursor));
      if (!drag.dropped) return;
      // The drag ends before the files are moved, and files must not be used after this.
      if (app) app->EndDragableDrag();
      ArrayP<PuzHeader> moving;
      GetSelectedHeaders(moving, false);
      // A second list that does not own the headers, filled before MovePuzzles gets the first one.
      // After a failure it is what selects the same puzzles again.
      ArrayP<PuzHeader> moved;
      moved.SetOwnsItems(false);
      for (int i = 0; i < moving.Count(); ++i) moved.Add(moving.At(i));
      GalleryParms parms;
      parms.SetShelf(target);
      Error result = MovePuzzles(moving, parms);
      if (result.IsOk()) {
        ClearMarks();
      } else {
        SelectHeaders(moved, false);
        ClearSelectionMark();
      }
      return;
    }
  }
  if (drag.dropped) {
    if (app) app->EndDragableDrag();
  } else if (drag.dragable) {
    drag.dragable->SetCursor(QCursor(Qt::ForbiddenCursor));
  }
}

void WDir::AnswerToolTip(QryToolTip& query) {
  switch (query.GetId()) {
    case IdShelves:
    case IdPuzzles:
      query.tip = String("-");
      return;
    case IdButton: {
      TrParms hForm;
      hForm.SetGroup(72);
      // The text id of the display mode is looked up twice: plain for the bold heading and with
      // group 72 for the text below it.
      const IdNum view(ShelfKind::GetTextId(GetDisplayMode()));
      query.tip = String("<html>") + Tr(IdNum(IdButton), hForm) + "\n\n<b>" + Tr(view) + ":</b>\n" + Tr(view, hForm);
      return;
    }
    default:
      query.ClearHandled();
  }
}

void WDir::ControlChanged(EvnCtlChanged& changed) {
  switch (changed.id.Value()) {
    case IdShelves:
      // Only the strip between the lists is repainted here; the change stays unhandled so that
      // others can still act on it.
      RepaintBridge();
      changed.ClearHandled();
      return;
    case IdShowNew:
    case IdShowInProgress:
    case IdShowCompleted:
    case IdPlayer:
    case IdFilter: {
      // Empty parms suffice, because ShowShelf puts the player box into its own copy before the
      // shelf is shown again.
      GalleryParms none;
      ShowShelf(none);
      return;
    }
    case IdShelfFilter:
      ShelfFilterTyped();
      return;
    default:
      changed.ClearHandled();
  }
}

// Repaints the strip from the right edge of the shelf list to the left edge of the puzzle list
// over the window's full height. With edges at 219 and 240 that is x 219 to 240.
void WDir::RepaintBridge() {
  if (!shelvesList || !puzzlesList) return;
  const QPoint topRight = shelvesList->mapTo(this, shelvesList->rect().topRight());
  const QPoint bottomLeft = puzzlesList->mapTo(this, puzzlesList->rect().bottomLeft());
  update(QRect(QPoint(topRight.x(), 0), QPoint(bottomLeft.x(), height())));
}

// A negative row searches from the top down, any other row searches upwards starting with the row
// itself. Row 14 in a list of 10 starts at 9. Returns -1 when no row holds a puzzle that is not a
// saved game, as in an empty list.
int WDir::FirstPuzzleRowBefore(int row) {
  if (row < 0) {
    for (int at = 0; at < items.Count(); ++at)
      if (items.At(at).header && !items.At(at).header->IsSavedGame()) return at;
    return -1;
  }
  for (int at = std::min(row, items.Count() - 1); at >= 0; --at)
    if (items.At(at).header && !items.At(at).header->IsSavedGame()) return at;
  return -1;
}

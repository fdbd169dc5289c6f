// The command handler of every window that shows pieces: the game's pick,
// drop and turn, the board's commands, the selection rectangle and the
// window events; what it leaves, or marks to be passed on, goes to
// WinKw::Event.

#include <cmath>

#include <QtCore/QTime>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/graphics/NailPicture.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/BoardPointer.h"
#include "board/input/DragImages.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

enum : int {
  CmdCaptureNotice = 12421,
  CmdRelax = 12437,
  CmdHideMiniWindow = 13025,
};

enum : int {
  TextAnchored = 13094,
  TextTrayTip = 13715,
};

constexpr int kTurnSound = 4;
constexpr int kRelaxDelayMs = 100;

// The last anchored piece a pick was warned about; one for the program.
IdxPiece lastWarned = -2;

KwApp* App() { return KwApp::Get(); }

// The fallback counts only while there is no application; otherwise the user's own setting
// decides, whatever the caller passed.
bool UserFlag(Option UserOptions::*option, bool fallback) {
  KwApp* app = App();
  return app ? (app->User().*option).GetBool() : fallback;
}

void Warn(IdNum text, const char* key, const Piece* piece) {
  KwApp* app = App();
  if (!app) return;
  if (piece)
    app->ShowWarning(text, String(key), piece->GetRect(), piece->GetWindow());
  else
    app->ShowWarning(text, String(key));
}

void PlayTurnSound() {
  if (UserFlag(&UserOptions::mute, false)) return;
  BoardRoles::Sounds().PlaySound(kTurnSound);
}

// The sprite's corner plus the grab offset gives the held point: corner (100, 50) and offset (12,
// 8) give (112, 58). Rotate uses it to pick the group up again at the same spot.
PosInWin SpritePointer(const KwSprite& sprite) {
  return PosInWin(sprite.pos.point + sprite.grabOffset, sprite.pos.id);
}

// Halves are rounded up instead of cut off: a rectangle at x 10 with width 5 has its centre at 13,
// where integer division would give 12.
Point RoundedCentre(const Rect& rect) {
  return Point(rect.x + int(std::lround(rect.width / 2.0)), rect.y + int(std::lround(rect.height / 2.0)));
}

void RefreshCursors() {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  for (int i = 0; i < desk->SecoMonList.Count(); ++i)
    if (WPuz* window = desk->SecoMonList.At(i)) window->UpdateCursor(0, false);
}

// Nails the piece's group with the piece holding the nail, or pulls it out.
void NailGroup(Piece& piece, bool on) {
  if (on) {
    // The holder is marked before the group is nailed. Pick later asks for this piece to know
    // where the nail is pulled from.
    piece.SetFlag(Piece::kNailHolder, true);
    piece.SetNailed(true, true);
  } else {
    piece.SetNailed(false, false);
  }
}

// Adds the nail's hot spot to the icon's corner, so that a nail flying home ends exactly over its
// icon.
PosInWin NailIconPoint(WPuz& window) {
  const Rect icon = window.PinIconRect(false);
  return PosInWin(icon.TopLeft() + Nail::HotSpot(NailPicture()), window.GetWinId());
}

}  // namespace

// ---- The current piece

void WPuz::RecordPiece(IdxPiece piece) {
  // The index is kept as it came, even a negative one, while the piece pointer becomes null for a
  // negative index or without a puzzle.
  recordedPiece = piece;
  Puzzle* puzzle = Puzzle::Current();
  currentPiece = puzzle && piece >= 0 ? puzzle->GetPiece(piece) : nullptr;
}

void WPuz::RecordPointer(const PosInWin& pos) {
  // The position is kept twice: as given, with its own window, and converted to the coordinates of
  // this window.
  recordedPointer = pos;
  currentPieceCentre = pos.ToWin(GetWinId());
}

// ---- Dispatch

long WPuz::Event(Evn& event) {
  const quint32 kind = event.kind;
  long result = 0;
  // Handled is the default here. A branch that wants the base class to see the event as well has
  // to clear it again.
  event.SetHandled();
  if (kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) {
      // Refused: no handler sees it, not even the base.
      event.ClearHandled();
      return 0;
    }
    result = HandleCommand(command);
  } else if (kind == EvnKwMeta::evnKind) {
    result = HandleMeta(static_cast<EvnKwMeta&>(event));
  } else if (kind == EvnTrackRect::evnKind) {
    TrackRectEvent(static_cast<EvnTrackRect&>(event));
  } else if (kind == EvnFocus::evnKind) {
    KwApp* app = App();
    KwAppDesk* desk = KwAppDesk::Get();
    // Losing the focus ends the selection rectangle, except while a board dialog is open or
    // something holds the keep count. Otherwise a dialog would end the rectangle just by taking
    // the focus.
    const bool keep = (app && app->boardDialogs != 0) || (desk && desk->SelectionKeepCount > 0);
    if (!static_cast<EvnFocus&>(event).gotFocus && trackRect && !keep) EndTrackRect();
  } else if (kind == EvnTimer::evnKind) {
    ClockTick();
  } else if (kind == CmdPaint::evnKind) {
    Paint(static_cast<CmdPaint&>(event));
    // The loupe is the last layer of every puzzle window; the base paints
    // it and keeps the event.
    event.ClearHandled();
  } else if (kind == EvnTouch::evnKind) {
    if (KwApp* app = App()) app->CloseWarning(false);
    auto& touch = static_cast<EvnTouch&>(event);
    if (OnTouch(touch.qtType, touch.points)) {
      result = 1;
    } else {
      event.SetStopped();
    }
  } else if (kind == EvnGGesture::evnKind) {
    auto& gesture = static_cast<EvnGGesture&>(event);
    // Takes back the finger-down state that Pick sets, because the touch has turned into a
    // gesture.
    if (TabletState::IsActive() && !gesture.unknown && gesture.begins)
      TabletState::Get().Set(TabletState::kFingerDown, false);
  } else if (kind == EvnDrag::evnKind) {
    DragDropped(event);
  } else if (kind == EvnSysDrag::evnKind) {
    result = SendEvn(event, Application::Get());
  } else if (kind == CmdSetCursor::evnKind) {
    SetCursorNow();
  } else if (kind == QryToolTip::evnKind) {
    // Only minimized trays have a tip of their own; for other windows the query goes on to the
    // base.
    if (!TrayToolTip(event)) event.ClearHandled();
  } else if (kind == EvnSize::evnKind) {
    // Only the main board's size moves the trays. The event stays unhandled, so the base reacts to
    // the new size too.
    if (KwAppDesk* desk = KwAppDesk::Get(); desk && desk->MainBoard() == this) desk->PlaceTrays();
    event.ClearHandled();
  } else if (kind == EvnSetVar::evnKind) {
    EvnSetVar::Answer(event);
  } else if (kind == EvnMou::evnKind || kind == EvnKey::evnKind) {
    // Cleared before the call, so that the input code can mark the event handled and keep it from
    // the base.
    event.ClearHandled();
    result = OnBoardInput(*this, event);
  } else {
    event.ClearHandled();
  }
  // When the event is passed on, the answer of the base replaces the result gathered above.
  if (event.IsNotHandled() || event.IsPassToBase()) return WinKw::Event(event);
  return result;
}

// ---- Meta events

long WPuz::HandleMeta(EvnKwMeta& meta) {
  switch (meta.metaId.Get()) {
    case EvnKwMeta::kPick:
      Pick(meta);
      break;
    case EvnKwMeta::kDrop:
      Drop(meta);
      break;
    case EvnKwMeta::kRotate:
      Rotate(meta);
      break;
    // Unknown ids do nothing and still count as handled, since Event has set that beforehand.
    default:
      break;
  }
  return 0;
}

void WPuz::Pick(EvnKwMeta& meta) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  Piece* piece = meta.piece >= 0 ? puzzle->GetPiece(meta.piece) : nullptr;
  // While a game is paused no piece can be picked, whether it came by index or by position.
  if (puzzle->IsPlaying() && puzzle->score.PauseDepth() > 0) return;
  PostCommand(Application::Get(), IdNum(CmdHideMiniWindow), 0, 0);
  // An index in the event takes precedence; only without a piece from it is the position searched.
  if (!piece) {
    KwParms at;
    at.window = meta.position.id;
    at.point = PointF(meta.position.point);
    piece = puzzle->GetPiece(puzzle->PieceAt(at));
  }
  setFocus(Qt::OtherFocusReason);

  const PointF point(meta.position.point);
  // An open rectangle comes before the piece that was hit: the whole selection is picked. It must
  // be collected before the rectangle is ended, and the set then moves into the event, which keeps
  // it beyond this method.
  if (trackRect) {
    auto set = std::make_unique<Pieces>(puzzle);
    set->CollectSelected(true, true);
    if (set->Count() > 0) {
      KwParms parms;
      parms.window = meta.position.id;
      parms.point = point;
      auto* pick = new EvnKwPickPiece(parms);
      pick->set = std::move(set);
      PostEvnToAll(pick, Ticks(), 0);
    }
    EndTrackRect();
  } else if (!piece) {
    return;
  } else if (meta.flags16 & EvnKwMeta::kWithFrame) {
    auto set = std::make_unique<Pieces>(puzzle);
    set->Add(piece);
    // The frame is the main board's, even if the click was in another window. Without that board
    // the set holds just the piece.
    if (WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard))) set->AddFramed(board->solutionFrame);
    KwParms parms;
    parms.window = meta.position.id;
    parms.point = point;
    parms.index = piece->GetIndex();
    auto* pick = new EvnKwPickPiece(parms);
    pick->set = std::move(set);
    PostEvnToAll(pick, Ticks(), 0);
  } else if (piece->IsNailed()) {
    Piece* holder = piece->GetNailHolder();
    // The nail may sit in another piece of the group than the one clicked. Its holder and point
    // are read before NailGroup pulls it out, and the click position serves if there is no holder.
    const PosInWin from = holder ? PosInWin(holder->NailPoint(), holder->GetWindow()) : meta.position;
    NailGroup(*piece, false);
    Nail::Fly(from, meta.position);
    // From here on the nail is a drag of its own, and DragDropped decides whether it goes into a
    // piece or back to its icon.
    if (Application* app = Application::Get()) app->StartDragableDrag(new Nail(meta.position));
  } else {
    if (piece->IsAnchored() && !puzzle->IsCompleted()) {
      // A first click on anchored piece 7 warns, stores 7 and returns. A second click on 7 closes
      // the warning and goes on to the pick, while one on piece 8 warns anew. In a completed
      // puzzle this whole step is skipped.
      if ((meta.flags16 & EvnKwMeta::kSecondClick) && piece->GetIndex() == lastWarned) {
        if (KwApp* app = App()) app->CloseWarning(true);
      } else {
        meta.flags16 |= EvnKwMeta::kWarned;
        Warn(IdNum(TextAnchored), "pznx", piece);
        lastWarned = piece->GetIndex();
        return;
      }
    }
    if (TabletState::IsActive()) {
      TabletState& tablet = TabletState::Get();
      tablet.Set(TabletState::kFingerDown, true);
      currentPiece = piece;
      // On a tablet the centre of the piece is stored here, not the pointer position that
      // RecordPointer would put there.
      currentPieceCentre = RoundedCentre(piece->GetRect());
      tablet.pressPoint = point;
    }
    KwParms parms;
    parms.window = meta.position.id;
    parms.point = point;
    parms.index = piece->GetIndex();
    PostEvnToAll(new EvnKwPickPiece(parms), Ticks(), 0);
  }

  if (puzzle->sprite) {
    // The sprite may be in another window than this one; its window becomes active, and no
    // previous window has to release the mouse.
    if (WPuz* carrier = PuzWindowOf(BoardRoles::Sprite().SpritePos(*puzzle->sprite).id)) carrier->SwitchActive(nullptr);
  }
  RefreshCursors();
  if (TabletState::IsActive()) TabletState::UpdateMenu();
}

void WPuz::Drop(EvnKwMeta& meta) {
  (void)meta;
  // The event names only this window, not a position, and the puzzle counts as modified at once,
  // whatever its receivers do.
  KwParms parms;
  parms.window = GetWinId();
  PostEvnToAll(new EvnKwDropPiece(parms), Ticks(), 0);
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->SetModified(true);
}

void WPuz::Rotate(EvnKwMeta& meta) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return;
  Piece* piece = meta.piece >= 0 ? puzzle->GetPiece(meta.piece) : nullptr;
  if (puzzle->WarnNoRotation(piece)) return;
  if (piece && piece->IsNailed()) return;
  if (puzzle->sprite && (puzzle->sprite->flags & Sprite::kNoTurnNow)) return;
  PostCommand(Application::Get(), IdNum(CmdHideMiniWindow), 0, 0);
  const double angle = meta.value;

  // A carried group is taken from its old sprite, picked again around the pivot and stays in hand
  // afterwards. A lying piece is picked only for the turn and dropped again at the end.
  const bool carried = puzzle->sprite != nullptr;
  if (carried) {
    KwSprite* old = puzzle->sprite;
    PlayTurnSound();
    old->flags |= Sprite::kTurnHeld;
    Pieces* set = BoardRoles::Sprite().SpriteGroup(*old);
    // Index and pivot are read while the old sprite still exists, as both are needed to pick the
    // group again after it is freed.
    const IdxPiece first = set ? set->GetIndex(0) : IdxPiece(-2);
    PosInWin pivot = SpritePointer(*old);
    // On a tablet the group turns around the centre of its rectangle instead of the held point.
    if (TabletState::IsActive()) pivot = PosInWin(RoundedCentre(old->RectInWindow()), old->pos.id);
    old->End(nullptr);
    // The puzzle lets go of the sprite before it is freed, so that no dangling pointer remains and
    // PickPiece starts without one.
    puzzle->sprite = nullptr;
    BoardRoles::Sprite().FreeSprite(old);
    puzzle->PickPiece(first, pivot, angle, false);
    // The new sprite is another object, so the flag set on the old one has to be set again.
    // PickPiece may also have left none.
    if (puzzle->sprite) puzzle->sprite->flags |= Sprite::kTurnHeld;
  } else {
    if (!piece) return;
    if (piece->IsAnchored()) {
      Warn(IdNum(TextAnchored), "pznx", piece);
      return;
    }
    PlayTurnSound();
    puzzle->PickPiece(piece->GetIndex(), meta.position, angle, true);
  }

  if (KwSprite* sprite = puzzle->sprite) {
    puzzle->BeginHistory(4);
    // Recorded before Turn, so that the history gets the positions from before the rotation.
    if (Pieces* set = BoardRoles::Sprite().SpriteGroup(*sprite)) puzzle->RecordMoves(*set);
    sprite->Turn(Degree(angle, true));
    // The turn can end or replace the sprite. The local pointer must then not be used again, so
    // the method closes the history and leaves without counting a drop.
    if (puzzle->sprite != sprite) {
      puzzle->EndHistory(4);
      return;
    }
    puzzle->EndHistory(4);
    Pieces* set = BoardRoles::Sprite().SpriteGroup(*sprite);
    if (carried) {
      const IdxPiece first = set ? set->GetIndex(0) : IdxPiece(-2);
      // Read again after the turn, and the group is picked with angle 0 because the rotation has
      // already been done.
      const PosInWin pointer = SpritePointer(*sprite);
      puzzle->sprite = nullptr;
      BoardRoles::Sprite().FreeSprite(sprite);
      puzzle->PickPiece(first, pointer, 0, false);
    } else {
      if (set) {
        KwParms parms;
        // A piece that was not carried is dropped and may connect at once. The sprite is then
        // freed, and the puzzle gets the relax command 100 ms later.
        set->DropAndConnect(parms);
      }
      puzzle->sprite = nullptr;
      BoardRoles::Sprite().FreeSprite(sprite);
      PostCommand(puzzle, IdNum(CmdRelax), 2, kRelaxDelayMs);
    }
  }
  // A turn counts as a drop in the score, also when PickPiece left no sprite to turn.
  puzzle->score.AddDrop();
  puzzle->SetModified(true);
}

// ---- The selection rectangle

void WPuz::EndTrackRect() {
  if (!trackRect) return;
  // The member is cleared before Close, so a closing event that comes back finds no rectangle and
  // leaves the selection alone. A nested call returns at once for the same reason.
  TrackRect* ending = trackRect;
  trackRect = nullptr;
  ending->Close(false);
}

void WPuz::TrackRectEvent(EvnTrackRect& event) {
  switch (event.code) {
    case EvnTrackRect::Resized:
    case EvnTrackRect::Moved:
      // The cast gives null for a rectangle of another type; the pieces are then selected without
      // keeping its counts.
      SelectInRect(*event.rect, dynamic_cast<KwTrackRect*>(trackRect));
      break;
    case EvnTrackRect::ResizeEnded:
    case EvnTrackRect::MoveEnded:
      PostEvnToAll(new EvnGeneric(IdNum(CmdCaptureNotice), qint64(reinterpret_cast<quintptr>(this)), 0, 0, 0),
                   Ticks(), 0);
      break;
    case EvnTrackRect::Closing:
    case EvnTrackRect::ClosingByOwner:
      // A rectangle ended with commit was let go first and keeps the
      // selection for what the commit does with it.
      if (!trackRect || event.rect != trackRect) break;
      trackRect = nullptr;
      // The empty rectangle makes the last loop of SelectInRect clear the flags; there are no
      // counts to keep, as the rectangle is going away.
      SelectInRect(Rect(), nullptr);
      break;
    default:
      break;
  }
}

void WPuz::SelectInRect(const Rect& rect, KwTrackRect* track) {
  Puzzle* puzzle = Puzzle::Current();
  if (!Puzzle::IsPlaying(puzzle)) return;
  PendProcPieces visited(puzzle);
  Pieces set(puzzle);
  const WinId here = GetWinId();
  for (int slot = 0; slot < puzzle->order.Count(); ++slot) {
    Piece* piece = puzzle->GetPieceInOrder(slot);
    // Pieces reached through an earlier member of their group are already marked and need no test
    // of their own.
    if (!piece || visited.IsVisited(piece->GetIndex())) continue;
    if (piece->GetWindow() != here || !piece->IsVisible()) continue;
    if (!OverlapsRect(*this, *piece, &rect)) continue;
    const Point centre = RoundedCentre(piece->GetRect());
    // Touching the rectangle is not enough, the centre must lie in it, edges included. With x 100
    // and width 50 a centre at 150 is in and one at 151 is out.
    if (centre.x < rect.x || centre.y < rect.y || centre.x > rect.x + rect.width || centre.y > rect.y + rect.height)
      continue;
    visited.SetVisited(piece->GetIndex());
    // One member with its centre inside brings in the whole connected group, so a group is not
    // selected in part.
    if (piece->CountLinks() > 0)
      piece->GetConnecteds(set, &visited);
    else
      set.Add(piece);
  }
  for (int i = 0; i < set.Count(); ++i) {
    Piece* piece = set.GetPiece(i);
    if (!piece) continue;
    // Marks every piece of the set, so that the last loop does not deselect it. The counts change
    // only for newly selected pieces: value1 for each of them, value2 also for the nailed ones.
    visited.SetVisited(piece->GetIndex());
    if (piece->HasFlag(Piece::kSelected)) continue;
    piece->SetFlag(Piece::kSelected, true);
    piece->InvalidateRect();
    if (track) {
      ++track->value1;
      if (piece->IsNailed()) ++track->value2;
    }
  }
  // Runs over the pieces of all windows, so a selection left in another window is dropped as well.
  // The counts go down just as they went up above.
  for (IdxPiece index = 0; index < puzzle->CountPieces(); ++index) {
    Piece* piece = puzzle->GetPiece(index);
    if (!piece || visited.IsVisited(index) || !piece->HasFlag(Piece::kSelected)) continue;
    piece->SetFlag(Piece::kSelected, false);
    piece->InvalidateRect();
    if (track) {
      --track->value1;
      if (piece->IsNailed()) --track->value2;
    }
  }
}

// ---- Window events

void WPuz::ClockTick() {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk || desk->MainBoard() != this) return;
  if (!UserFlag(&UserOptions::clockInDesktop, true)) return;
  // A time source set in clockNow replaces the system time.
  const QTime now = clockNow ? clockNow() : QTime::currentTime();
  const String text(now.toString(UserFlag(&UserOptions::time0_24, false) ? "hh:mm" : "hh:mm ap"));
  // The text has no seconds, so 14:05:10 and 14:05:50 give the same one and the clock is repainted
  // only when the minute or the format changes.
  if (text == lastClockText) return;
  lastClockText = text;
  InvalidateRect(ClockRect());
}

void WPuz::DragDropped(Evn& event) {
  auto& drag = static_cast<EvnDrag&>(event);
  if (!drag.dropped) {
    InvalidateRect(Rect());
    return;
  }
  Application* app = Application::Get();
  if (dynamic_cast<const Nail*>(drag.dragable)) {
    Puzzle* puzzle = Puzzle::Current();
    KwAppDesk* desk = KwAppDesk::Get();
    Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
    PosInWin at(drag.pos, GetWinId());
    // Under a visible loupe the drop point is mapped through it first, so that the nail goes into
    // the piece seen at that spot.
    if (loupe && loupe->IsShown()) at = loupe->MapThrough(at);
    Piece* piece = puzzle ? puzzle->PieceUnder(at, false) : nullptr;
    if (piece) {
      Nail::Fly(at, PosInWin(piece->NailPoint(), piece->GetWindow()));
      NailGroup(*piece, true);
      if (app) app->EndDragableDrag();
      if (loupe && loupe->IsShown()) BoardRoles::Controls().RefreshLoupe();
    } else {
      // No piece was hit: the drag ends first, then the nail flies back to the icon of this
      // window.
      if (app) app->EndDragableDrag();
      Nail::Fly(at, NailIconPoint(*this));
    }
    return;
  }
  if (auto* mini = dynamic_cast<DragMiniImage*>(drag.dragable)) {
    const Rect before = GetMiniImageRect();
    InvalidateRect(before);
    // The grab point is copied before the drag ends, because the dragged object is not used after
    // that.
    const Point grab = mini->Hot;
    if (app) app->EndDragableDrag();
    // The new corner is the drop point minus the grab point: (300, 200) minus (20, 10) gives (280,
    // 190). The size stays, and the rectangle is then fitted into the window.
    Rect target(drag.pos.x - grab.x, drag.pos.y - grab.y, before.width, before.height);
    target.FitInto(Rect(0, 0, width(), height()), false, false);
    miniImagePos = target.TopLeft();
    // Asks for the rectangle again, now that the position has changed; the old place was
    // invalidated before the drag ended.
    InvalidateRect(GetMiniImageRect());
    BoardRoles::Repaint().UpdateMiniImageCover(GetWinId());
    UpdateCursor(0, false);
  }
}

void WPuz::SetCursorNow() {
  Puzzle* puzzle = Puzzle::Current();
  // While a group is carried the pointer is hidden, except on a tablet.
  if (puzzle && puzzle->sprite && !TabletState::IsActive()) {
    setCursor(Qt::BlankCursor);
    return;
  }
  Piece* piece = nullptr;
  if (puzzle) {
    const QPoint local = mapFromGlobal(QCursor::pos());
    piece = puzzle->PieceUnder(PosInWin(Point(local.x(), local.y()), GetWinId()), false);
  }
  if (piece && piece->CoversOthers()) {
    // Built on first use and then kept, since a pixmap can only be made once the Qt application
    // exists.
    static const QCursor covers(QPixmap(":/icons/covers.png"), 0, 0);
    // While a widget has grabbed the mouse, Qt shows that widget's cursor, so the shape has to be
    // set there.
    if (QWidget* grabber = QWidget::mouseGrabber())
      grabber->setCursor(covers);
    else
      setCursor(covers);
    return;
  }
  setCursor(Qt::ArrowCursor);
}

bool WPuz::TrayToolTip(Evn& event) {
  WTray* window = AsWTray();
  if (!window || !window->GetTray().IsMinimized()) return false;
  auto& query = static_cast<QryToolTip&>(event);
  const Tray& tray = window->GetTray();
  const int number = tray.number + 1;
  // A named tray shows its name. Otherwise the number fills both places in the text, counted from
  // 1, so tray 0 appears as 1.
  query.tip = tray.name.isEmpty() ? String(Tr(IdNum(TextTrayTip)).arg(number).arg(number)) : tray.name;
  return true;
}

// The desk chooses the window, not the Qt focus; callers must expect null when there is no desk.
WPuz* WPuz::ActiveBoardWindow(bool trayAllowed) {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->CommandWindow(trayAllowed) : nullptr;
}

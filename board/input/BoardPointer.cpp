// A board window's pointer and key input turned into picks, drops and turns
// of the carried group, commands and the window's own states.

#include "board/input/BoardPointer.h"

#include <QtCore/QPointer>
#include <cmath>
#include <optional>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/DragImages.h"
#include "board/input/KeyMover.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int {
  CmdEndTracking = 12419,
  CmdPieceUnderPointer = 12434,
  CmdTrayOptions = 13065,
  CmdSendToWindow = 13081,
  CmdLoupe = 13027,
  CmdMiniImageView = 13155,
  TextHoverNail = 12471,
  TextHoverLoupe = 12472,
  TextHoverClock = 12473,
};

// A quick click leaves the group on the pointer; a longer press drags it.
constexpr qint64 kClickMs = 500;

// The button codes as they stand in EvnMou::code. OnPointer may rewrite that code before the steps
// below compare it.
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kNoModifiers = 0;
constexpr int kShift = int(Qt::ShiftModifier);
constexpr int kControl = int(Qt::ControlModifier);
constexpr int kAlt = int(Qt::AltModifier);
constexpr int kMeta = int(Qt::MetaModifier);

// The piece last reported under the pointer; -1 at start.
IdxPiece& LastHoverPiece() {
  // One value shared by every board window. As it starts at -1, the value for no piece, a first
  // hover over the empty board reports nothing.
  static IdxPiece piece = -1;
  return piece;
}

// Above 0 while a right press waits for the pending Qt events: a press or
// wheel turn delivered meanwhile would turn a group the outer press is
// still about to turn.
int& RightPressNesting() {
  static int nesting = 0;
  return nesting;
}

// False also when no user options exist, so a caller that negates it, as LeftRelease does with
// clickReleNever, then gets true.
bool Setting(Option UserOptions::*option) {
  UserOptions* options = UserOptions::Current();
  return options && (options->*option).GetBool();
}

KwSprite* Carried() {
  Puzzle* puzzle = Puzzle::Current();
  return puzzle ? puzzle->sprite : nullptr;
}

bool Playing() { return Puzzle::IsPlaying(Puzzle::Current()); }

Point Rounded(const PointF& point) {
  return Point(int(std::lround(point.x)), int(std::lround(point.y)));
}

float UiScaled(float factor) {
  Application* app = Application::Get();
  cUi* ui = app ? app->Ui() : nullptr;
  return ui ? ui->Scaled(factor) : factor;
}

void CloseWarningFading() {
  if (KwApp* app = KwApp::Get()) app->CloseWarning(false);
}

// The framework starts no drag of its own from a press the board used.
void ConsumePress(const EvnMou& mou) {
  if (Application* app = Application::Get()) app->Drag().SetButtonMark(mou.code, 1);
}

// Takes the desk's pointer position, not that of an event. Wheel relies on the difference: it
// compares the piece at the event's point with the piece at this one.
Point PointerInWindow(const WPuz& window) {
  return PosInWin(KwAppDesk::pointerPos(), WinId(WinId::kScreen)).ToWin(window.GetWinId());
}

// The piece under the point of the window; -1 for none. Through the loupe
// the point it magnifies counts. In tablet mode an anchored piece yields to
// any other piece under the point.
IdxPiece HitTest(const WPuz& window, const Point& at, bool throughLoupe) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle) return -1;
  PosInWin position(at, window.GetWinId());
  KwAppDesk* desk = KwAppDesk::Get();
  if (Loupe* loupe = desk ? desk->GetLoupe() : nullptr; throughLoupe && loupe && loupe->IsShown())
    position = loupe->MapThrough(position);
  // The window id is taken from the position and not from the window, because mapping through the
  // loupe replaces the whole position, id included.
  KwParms parms;
  parms.window = position.id;
  parms.point = PointF(position.point);
  const IdxPiece hit = puzzle->PieceAt(parms);
  const Piece* piece = puzzle->GetPiece(hit);
  // The ordinary result ends here: no piece, a piece that is not anchored, or tablet mode off.
  // Only an anchored piece in tablet mode goes on to the search below.
  if (!piece || !piece->IsAnchored() || !TabletState::IsActive()) return hit;
  // The first visible, unanchored piece in the puzzle's order whose rectangle holds the point
  // wins. This tests the rectangle alone, and if none fits the anchored piece remains the answer.
  for (int slot = 0; slot < puzzle->Order().Count(); ++slot) {
    const Piece* other = puzzle->GetPieceInOrder(slot);
    if (!other || other == piece || other->IsAnchored() || !other->IsVisible()) continue;
    if (other->RectIn(position.id).Contains(position.point)) return other->GetIndex();
  }
  return hit;
}

// Sent at once, so the handler has acted on it when this returns; the
// flags the handler set come back.
quint16 SendMeta(WPuz& window, int command, IdxPiece piece, const Point& at, qint32 angle,
                 quint16 flags = 0) {
  // A negative index is sent as a null piece. Callers use -1 for drops and for turns that mean the
  // carried group.
  EvnKwMeta meta(IdNum(command), piece >= 0 ? &piece : nullptr, PosInWin(at, window.GetWinId()),
                 angle);
  meta.flags16 = flags;
  SendEvn(meta, &window);
  return meta.flags16;
}

// The carried group's piece at the point (window coordinates) with the
// tolerance; -1 for none.
int CarriedPieceAt(const KwSprite& sprite, const WPuz& window, const Point& at, float tolerance) {
  Pieces* set = sprite.GetPieces();
  if (!set) return -1;
  // Piece offsets count from the sprite's position, so the point is brought into the same frame
  // first.
  const Point local = at - sprite.pos.ToWin(window.GetWinId());
  const int grow = int(std::ceil(tolerance));
  for (int i = 0; i < set->Count(); ++i) {
    const Piece* piece = set->GetPiece(i);
    if (!piece) continue;
    const Rect r = piece->GetRect();
    // The rectangle is widened by the rounded-up tolerance on every side. With an offset of (10,
    // 20), a size of 50 by 40 and a tolerance of 1.5, grow is 2 and the reach starts at (8, 18)
    // with a size of 54 by 44.
    const Rect reach(piece->dragOffset.x - grow, piece->dragOffset.y - grow, r.width + 2 * grow,
                     r.height + 2 * grow);
    if (reach.Contains(local)) return i;
  }
  return -1;
}

// Can only switch tablet mode on, and disableModeTablet overrules modeTablet. It runs at the start
// of each left press, so the mode that LeftRelease ends after a drop comes back with the next
// press if the settings ask for it.
void SwitchTabletBySettings() {
  if (TabletState::IsActive()) return;
  TabletState::SetActive(Setting(&UserOptions::modeTablet) &&
                         !Setting(&UserOptions::disableModeTablet));
}

// Steps 4 and 5 of a left press while a group is carried; true when the
// press is used up.
bool LeftPressWhileCarrying(WPuz& window, EvnMou& mou, const Point& at) {
  KwSprite* sprite = Carried();
  if (!sprite) return false;
  TabletState& tablet = TabletState::Get();
  if (tablet.Has(TabletState::kActive)) {
    // In tablet mode a press on the carried group, or close to it, takes hold of the group again
    // instead of dropping it.
    if (CarriedPieceAt(*sprite, window, at, UiScaled(2.0f)) >= 0) {
      const Rect box = sprite->RectInWindow();
      // Move subtracts this offset from the pointer, so the group does not jump under the finger.
      // With the group at (100, 100) and a press at (130, 110) the offset is (30, 10); a pointer
      // at (150, 120) then puts the group at (120, 110).
      sprite->grabOffset = at - sprite->pos.ToWin(window.GetWinId());
      tablet.Set(TabletState::kFingerDown | TabletState::kTapStarted, true);
      // LeftRelease measures from this point to tell a tap, which drops the group, from a drag,
      // which leaves it lying.
      tablet.pressPoint = PointF(at);
      window.currentPieceCentre = Rounded(box.CenterF());
      TabletState::UpdateMenu();
      mou.SetHandled();
      return true;
    }
    SendMeta(window, EvnKwMeta::kDrop, -1, at, 0);
    // The group is dropped but the press is not used up, so LeftPress goes on with it and may pick
    // another piece at the same point.
    return false;
  }
  // A press while the carried group still turns waits for the turn.
  if (sprite->turns == 0) {
    SendMeta(window, EvnKwMeta::kDrop, -1, at, 0);
    ConsumePress(mou);
  }
  mou.SetHandled();
  return true;
}

// With no piece under the press; true when something took the press.
bool LeftPressOnEmpty(WPuz& window, EvnMou& mou, const Point& at, int modifiers) {
  // The tests run in a fixed order and the first match takes the press: pin icon, loupe icon, mini
  // image, frame of a completed puzzle, then Alt. An icon lying over the mini image therefore
  // wins.
  Application* app = Application::Get();
  Puzzle* puzzle = Puzzle::Current();
  const bool playing = Playing();
  if (playing && window.PinIconRect(false).Contains(at)) {
    const WinId id = window.GetWinId();
    Nail::Fly(PosInWin(window.PinIconRect(false).TopLeft(), id), PosInWin(at, id));
    if (Application* app = Application::Get()) app->StartDragableDrag(new Nail(&window, id, at));
    ConsumePress(mou);
    mou.SetHandled();
    return true;
  }
  if (playing && window.LoupeIconRect(false).Contains(at)) {
    SendCommand(&window, IdNum(CmdLoupe));
    mou.SetHandled();
    return true;
  }
  if (window.ShowsMiniImage() && window.GetMiniImageRect().Contains(at)) {
    // The last argument is the distance from the image's corner to the press, so the drag knows
    // where the image was gripped.
    if (app) app->StartDragableDrag(new DragMiniImage(&window, at, at - window.miniImagePos));
    mou.SetHandled();
    return true;
  }
  // The point must lie in the ring between the outer and the inner frame rectangle. The press
  // counts as used even when no hook is set to open the frame background.
  if (puzzle && puzzle->IsCompleted() && puzzle->GetFrameRect(false).Contains(at) &&
      !puzzle->GetFrameRect(true).Contains(at) && puzzle->IsOnFrame(window.GetWinId(), at)) {
    if (PointerHooks().openFrameBackground) PointerHooks().openFrameBackground(window);
    mou.SetHandled();
    return true;
  }
  if (modifiers == kAlt) {
    SendCommand(&window, IdNum(CmdLoupe));
    mou.SetHandled();
    return true;
  }
  // LeftPress cleared this flag before, so it is set only after a press that met no piece and that
  // nothing above took. The result stays false, and the press goes on to Rest.
  window.flags |= WPuz::kRubberBand;
  return false;
}

void LeftPress(WPuz& window, EvnMou& mou, int modifiers) {
  const Point at = mou.pos;
  SwitchTabletBySettings();
  KwAppDesk* desk = KwAppDesk::Get();
  if (Playing() && desk) SendCommand(desk, IdNum(KwAppDesk::CmdHideMiniImage));
  window.flags &= quint16(~WPuz::kRubberBand);
  // This has to come before the hit test: a press that drops or grips the carried group must not
  // also pick the piece beneath it.
  if (LeftPressWhileCarrying(window, mou, at)) return;

  const IdxPiece hit = HitTest(window, at, true);
  if (TrackRect* rect = window.trackRect; rect && rect->Contains(at)) {
    // Hidden before the pick but ended only after it, so the rectangle still exists while the pick
    // is handled.
    rect->SetHidden(true);
    SendMeta(window, EvnKwMeta::kPick, hit, at, 0);
    window.EndTrackRect();
    mou.SetHandled();
    return;
  }
  // Picking works with no modifier or with Shift alone. Another combination over a piece picks
  // nothing, and only Ctrl+Shift+Alt has an action of its own further down.
  if (hit >= 0 && (modifiers == kNoModifiers || modifiers == kShift)) {
    const quint16 answer = SendMeta(window, EvnKwMeta::kPick, hit, at, 0,
                                    mou.IsDoubleClick() ? EvnKwMeta::kSecondClick : 0);
    // The handler answers through the flags. When it sets kWarned the press is not marked as used
    // for the framework's drag, although the event itself still counts as handled.
    if (!(answer & EvnKwMeta::kWarned)) ConsumePress(mou);
    mou.SetHandled();
    return;
  }
  if (hit < 0) {
    if (LeftPressOnEmpty(window, mou, at, modifiers)) return;
  } else if (modifiers == (kShift | kControl | kAlt)) {
    Puzzle* puzzle = Puzzle::Current();
    Piece* piece = puzzle ? puzzle->GetPiece(hit) : nullptr;
    if (piece) {
      // Placed as asked, without the anchoring help.
      KwParms parms;
      parms.Set(KwParms::kHelpDirect);
      piece->HelpJoinNeighbour(PosInWin(at, window.GetWinId()), parms);
    }
    ConsumePress(mou);
    mou.SetHandled();
  }
}

void LeftRelease(WPuz& window, EvnMou& mou) {
  WPuz::EndDeskEdgeResize();
  TabletState& tablet = TabletState::Get();
  // The finger is up even if nothing is carried, so the state is cleared before the early return.
  tablet.Set(TabletState::kFingerDown, false);
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || !puzzle->sprite) return;
  const Point at = mou.pos;
  bool tap = false;
  // A tap exists only in tablet mode, and only if the press began on the carried group. If the
  // scaled limit were 8 pixels, a shift of (4, 6), about 7.2, would still be a tap, while (6, 6),
  // about 8.5, would not.
  if (tablet.Has(TabletState::kActive) && tablet.Has(TabletState::kTapStarted)) {
    const double dx = double(at.x) - tablet.pressPoint.x;
    const double dy = double(at.y) - tablet.pressPoint.y;
    tap = std::sqrt(dx * dx + dy * dy) < double(UiScaled(0.2f));
  }
  // Decides whether the group stays on the pointer once the button is up. Tablet mode and
  // clickReleAlways keep it in any case, and clickReleAlways wins over clickReleNever. With
  // neither option set the time since the pick decides: a release after 300 ms keeps the group,
  // one after 700 ms drops it.
  const bool staysAttached =
      tablet.Has(TabletState::kActive) || Setting(&UserOptions::clickReleAlways) ||
      (!Setting(&UserOptions::clickReleNever) && puzzle->spritePicked.Elapsed() < kClickMs);
  if (!tap && staysAttached) {
    TabletState::UpdateMenu();
    mou.SetHandled();
    return;
  }
  SendMeta(window, EvnKwMeta::kDrop, -1, at, 0);
  TabletState::SetActive(false);
  window.currentPiece = nullptr;
  mou.SetHandled();
}

void Hover(WPuz& window, const Point& pointer) {
  const bool playing = Playing();
  int text = 0;
  Rect area;
  // The pin icon counts only during play, while the loupe icon and the clock are tested at all
  // times. The piece under the pointer is looked up only when none of the three is hit.
  if (playing && window.PinIconRect(false).Contains(pointer)) {
    text = TextHoverNail;
    area = window.PinIconRect(false);
  } else if (window.LoupeIconRect(false).Contains(pointer)) {
    text = TextHoverLoupe;
    area = window.LoupeIconRect(false);
  } else if (window.ClockRect().Contains(pointer)) {
    text = TextHoverClock;
    area = window.ClockRect();
  } else if (Puzzle* puzzle = Puzzle::Current()) {
    const PosInWin onScreen(KwAppDesk::pointerPos(), WinId(WinId::kScreen));
    KwParms parms;
    parms.window = onScreen.id;
    parms.point = PointF(onScreen.point);
    const IdxPiece piece = puzzle->PieceAt(parms);
    // Moves arrive in great number, so only a change of piece is announced. Leaving a piece for
    // the empty board is a change too and is sent as -1.
    if (piece != LastHoverPiece()) {
      LastHoverPiece() = piece;
      PostEvnToAll(new EvnCommand(IdNum(CmdPieceUnderPointer), piece), Ticks(), 0);
    }
  }
  Application* app = Application::Get();
  if (text != 0 && app) {
    HoverParms hover;
    hover.target = &window;
    hover.control = &window;
    hover.pos = PointF(pointer);
    hover.area = area;
    hover.id = IdNum(text);
    app->UpdateHover(hover);
  }
  CmdSetCursor cursor(&window);
  SendEvn(cursor, &window);
}

void Move(WPuz& window, EvnMou& mou) {
  // While the application is ending, a move is swallowed before it touches the desk or its trays.
  if (Application::IsTerminating()) {
    mou.SetHandled();
    return;
  }
  KwAppDesk* desk = KwAppDesk::Get();
  if (desk) {
    const TrayList& trays = desk->Windows().trays;
    for (int i = 0; i < trays.Count(); ++i)
      if (auto* trayWindow = dynamic_cast<WPuz*>(trays.At(i)->GetWindow())) trayWindow->UpdateMinSizeBySide(false);
  }
  WPuz::EndDeskEdgeResize();
  const Point pointer = PointerInWindow(window);
  if (KwSprite* sprite = Carried()) {
    // In tablet mode the group follows only while a finger holds it. The move is handled either
    // way, so no hover text or selection starts while a group is carried.
    if (!TabletState::IsActive() || TabletState::IsFingerDown())
      sprite->Track(PosInWin(pointer - sprite->grabOffset, window.GetWinId()), false, false);
    mou.SetHandled();
    return;
  }
  // A start point exists only during play and when the window reports one; otherwise the move is a
  // plain hover.
  const std::optional<PointF> start =
      Playing() ? window.SelectionStart(PointF(pointer)) : std::nullopt;
  if (start) {
    KwAppDesk::UpdateSecoMons(SecoMonUpdate::Command(CmdEndTracking, 0));
    TrackParms parms;
    parms.trackAtCreation = true;
    parms.fill = true;
    parms.closeOnOutsidePress = true;
    window.trackRect = new KwTrackRect(&window, parms, Rounded(*start), &pointer);
    return;
  }
  Hover(window, pointer);
}

void RightPress(WPuz& window, EvnMou& mou) {
  // Handling the pending events below can destroy the window, and a QPointer turns null when that
  // happens where a plain reference would dangle.
  QPointer<WPuz> guard(&window);
  ++RightPressNesting();
  window.Activate();
  window.setFocus();
  if (Application* app = Application::Get()) app->ProcessEventsGuarded();
  // Taken back before the window is checked, so the early return cannot leave the counter above 0,
  // which would block right presses and wheel turns from then on.
  --RightPressNesting();
  // The pending events may have closed the window.
  if (!guard) return;
  const Point at = mou.pos;
  // A press inside the selection rectangle leaves it standing, so it is still there when the
  // context menu opens.
  if (TrackRect* rect = window.trackRect; rect && !rect->Contains(at)) window.EndTrackRect();
  const bool tablet = TabletState::IsActive();
  mou.SetHandled();
  // OnPointer turns a right press into a left one when tablet mode carries a group, so here tablet
  // mode normally means that nothing is carried, and the press opens the menu.
  if (tablet || !Carried()) {
    KwApp* app = KwApp::Get();
    const bool turns =
        !tablet && (Setting(&UserOptions::rClickTurnsPiece) || (app && app->IsGiftPlayer()));
    // When right clicks do not turn pieces no hit test is made, and the -1 leads to the context
    // menu just as a press beside all pieces does.
    const IdxPiece hit = turns ? HitTest(window, at, false) : -1;
    if (hit < 0)
      window.ContextMenu(at);
    else
      SendMeta(window, EvnKwMeta::kRotate, hit, at, 90);
    return;
  }
  // With -1 as the piece the turn is meant for the carried group, whatever lies beneath the
  // pointer.
  SendMeta(window, EvnKwMeta::kRotate, -1, at, 90);
}

void ControlTurn(WPuz& window, EvnMou& mou) {
  const IdxPiece hit = HitTest(window, mou.pos, false);
  // With nothing to turn the event stays unhandled, so OnPointer goes on and treats it as an
  // ordinary press with Ctrl held.
  if (hit < 0 && !Carried()) return;
  // The left button turns by -90 degrees and the right one by 90. OnPointer has already changed
  // the button by now, so in tablet mode with a carried group both turn by -90.
  SendMeta(window, EvnKwMeta::kRotate, hit, mou.pos, mou.code == kLeft ? -90 : 90);
  mou.SetHandled();
}

void Wheel(WPuz& window, EvnMou& mou) {
  mou.SetHandled();
  if (Setting(&UserOptions::noMouseWheel)) return;
  // The first time round only a copy is queued, and the turn happens when that copy comes back
  // here. The copy must lose its pointer to the Qt event, which does not outlive its delivery, and
  // its handled mark, which was set just above.
  if (!mou.WasPosted()) {
    auto* copy = new EvnMou(mou);
    copy->qtEvent = nullptr;
    copy->ClearHandled();
    PostEvn(copy, &window);
    return;
  }
  if (!window.WheelMayTurn()) return;
  // A turn that arrives while RightPress is working off the pending events is discarded, not put
  // off.
  if (RightPressNesting() > 0) return;
  const int steps = mou.WheelSteps();
  if (steps == 0) return;
  // Each step is a quarter turn against the sign of the wheel: 2 steps give -180, and -1 step
  // gives 90.
  const qint32 turn = steps * -90;
  IdxPiece hit = -1;
  if (!Carried()) {
    hit = HitTest(window, mou.pos, false);
    // The copy waited in the queue, and the pointer may have moved on meanwhile. The turn is made
    // only if the piece at the event's point is still the one under the pointer. A carried group
    // needs no such check, as it moves along with the pointer.
    if (hit != HitTest(window, PointerInWindow(window), false)) return;
    if (hit < 0) return;
  }
  SendMeta(window, EvnKwMeta::kRotate, hit, mou.pos, turn);
}

// What is left of a mouse event after the steps of its kind.
void Rest(WPuz& window, EvnMou& mou) {
  if (mou.IsHandled()) return;
  if (mou.IsDoubleClick(kLeft) && !window.IsMinimized()) {
    SendCommand(&window, IdNum(KwAppDesk::CmdToggleMiniImage));
    mou.SetHandled();
    return;
  }
  // Moves are never offered to the desk from here, while presses, releases and the like still are.
  if (!mou.IsMove())
    if (KwAppDesk* desk = KwAppDesk::Get(); desk && desk->DispatchInput(nullptr, &mou, &window)) {
      mou.SetHandled();
      return;
    }
  mou.ClearHandled();
}

bool IsPress(const EvnMou& mou) {
  return mou.action == UsrMouPress || mou.action == UsrMouDoubleClick;
}

}  // namespace

// ---- Tablet mode

void UpdateTabletMenu() {
  // Brings the rotation buttons into line with the present state, so it can be called after any
  // change. They belong on screen only while tablet mode carries a group with at least one piece,
  // the puzzle allows turning and no finger is down; otherwise an open menu is closed.
  TabletState& state = TabletState::Get();
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  // The desk keeps one graphic menu: the rotation buttons.
  GrMenu& menu = desk->RotateGrMenu();
  Puzzle* puzzle = Puzzle::Current();
  KwSprite* sprite = puzzle ? puzzle->sprite : nullptr;
  Pieces* set = sprite ? sprite->GetPieces() : nullptr;
  Piece* first = set ? set->GetPiece(0) : nullptr;
  if (state.Has(TabletState::kActive) && puzzle && !puzzle->IsNoRotable() &&
      !state.Has(TabletState::kMenuState2) && first && !state.Has(TabletState::kFingerDown)) {
    // An open menu is left alone, so repeated calls do not build it anew. The group's first piece
    // is the one the buttons are shown for.
    if (!menu.IsOpen()) WPuz::ShowRotateButtons(*first);
    return;
  }
  if (menu.IsOpen()) {
    menu.Close();
    state.Set(TabletState::kMenuState1, false);
  }
}

void CloseTabletMenu() {
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->RotateGrMenu().Close();
}

BoardPointerHooks& PointerHooks() {
  // One set of hooks for the whole program, made at the first call. A member may be unset, so test
  // it before calling, as LeftPressOnEmpty does.
  static BoardPointerHooks hooks;
  return hooks;
}

// ---- Mouse

long OnPointer(WPuz& window, EvnMou& mou) {
  mou.SetHandled();
  if (mou.action != UsrMouMove && mou.action != UsrMouRelease && mou.action != UsrMouWheel)
    CloseWarningFading();
  // Meta is masked out, so Ctrl+Meta counts as Ctrl. The comparisons that follow are for the exact
  // set: Ctrl+Shift is not kControl.
  const int modifiers = KwAppDesk::keyModifiers() & ModifierMask & ~kMeta;
  int button = mou.code;
  // While tablet mode carries a group both buttons act as the left one, so a right press or
  // release can grip and drop the group too.
  if (TabletState::IsActive() && Carried() && button == kRight) button = kLeft;
  // The steps below compare the button of the event.
  mou.code = button;
  mou.ClearHandled();

  // Must come before the left and right branches, which would otherwise take the press. If there
  // was nothing to turn, the event is still open and falls through to them.
  if (IsPress(mou) && modifiers == kControl) {
    ControlTurn(window, mou);
    if (mou.IsHandled()) return 1;
  }
  if (IsPress(mou) && button == kLeft) {
    LeftPress(window, mou, modifiers);
  } else if (mou.action == UsrMouRelease && button == kLeft) {
    LeftRelease(window, mou);
  } else if (mou.IsMove()) {
    Move(window, mou);
  } else if (IsPress(mou) && button == kRight && modifiers == kNoModifiers) {
    // Swallowed while another right press is waiting for the pending events, so that one click
    // cannot turn a group twice.
    if (RightPressNesting() > 0) {
      mou.SetHandled();
      return 1;
    }
    RightPress(window, mou);
  } else if (mou.action == UsrMouWheel) {
    Wheel(window, mou);
    // A wheel event ends here whether or not something turned, so it never reaches Rest or the
    // desk.
    return 1;
  }
  Rest(window, mou);
  return mou.IsHandled() ? 1 : 0;
}

// The kind is compared before each cast, which is what makes the static_cast valid. Other events
// are returned as not handled.
long OnBoardInput(WPuz& window, Evn& event) {
  if (event.kind == EvnMou::evnKind) return OnPointer(window, static_cast<EvnMou&>(event));
  if (event.kind == EvnKey::evnKind) return OnBoardKey(window, static_cast<EvnKey&>(event));
  event.ClearHandled();
  return 0;
}

// ---- Keys

long OnBoardKey(WPuz& window, EvnKey& key) {
  // The key is offered in a fixed order: the visible mini image, the mover that plays the mouse by
  // keyboard, the desk, and only then the window's own keys. The first to take it ends the walk.
  key.SetHandled();
  if (!key.IsRelease()) CloseWarningFading();
  KwAppDesk* desk = KwAppDesk::Get();
  const bool byKeyboard = KwAppDesk::MouseByKeyboard();
  const bool press = key.IsPress();
  const bool plain = press && key.modifiers == kNoModifiers;

  WImage* mini = desk ? desk->miniImage.data() : nullptr;
  if (mini && mini->isVisible()) {
    // With the mouse played by keyboard Return closes the mini image, otherwise Space does. Escape
    // closes it in both cases.
    const int pickKey = byKeyboard ? Qt::Key_Return : Qt::Key_Space;
    if (plain && (key.code == Qt::Key_Escape || key.code == pickKey)) {
      SendCommand(&window, IdNum(KwAppDesk::CmdHideMiniImage));
      return 1;
    }
    // There is no return here, so V also goes on to the mover and the desk.
    if (plain && key.code == Qt::Key_V) SendCommand(mini, IdNum(CmdMiniImageView));
  }
  KeyMover* mover = desk ? desk->GetKeyMover() : nullptr;
  if (byKeyboard && mover && mover->OnKey(window, key)) {
    key.SetHandled();
    return 1;
  }
  if (desk && desk->DispatchInput(nullptr, &key, &window)) {
    key.SetHandled();
    return 1;
  }
  // Takes back the mark set at the top while a group is carried. The O and Alt branches return
  // whatever mark the key then has, so Alt+1 with a carried group can send its command and still
  // return 0.
  if (Carried()) key.ClearHandled();

  if (plain && key.code == Qt::Key_O) {
    if (window.IsTray()) {
      SendCommand(&window, IdNum(CmdTrayOptions));
      key.SetHandled();
    }
    return key.IsHandled() ? 1 : 0;
  }
  if (press && key.modifiers == kAlt) {
    if (key.code >= Qt::Key_1 && key.code <= Qt::Key_9) {
      // The digits count from 1 and the trays from 0, so Alt+1 means tray 0 and Alt+9 tray 8. With
      // three trays, Alt+4 gives 3, which is not below the count, and nothing is sent.
      const int tray = key.code - Qt::Key_1;
      const int trays = desk ? desk->Windows().trays.Count() : 0;
      if (tray < trays) SendCommand(&window, IdNum(CmdSendToWindow), tray);
      return key.IsHandled() ? 1 : 0;
    }
    if (key.code == Qt::Key_Q) {
      SendCommand(&window, IdNum(CmdSendToWindow), WinId::kMainBoard);
      return key.IsHandled() ? 1 : 0;
    }
    if (key.code == Qt::Key_W) {
      SendCommand(&window, IdNum(CmdSendToWindow), WinId::kCurrentBoard);
      return key.IsHandled() ? 1 : 0;
    }
  }
  Application* app = Application::Get();
  // The menu opens on the release, not the press, since Alt is also held for the digit, Q and W
  // commands above. The Menu key does not depend on the Alt counter.
  const bool altAlone = key.IsRelease() && key.code == Qt::Key_Alt && app && app->AltCounter() == 0;
  if (altAlone || (key.IsRelease() && key.code == Qt::Key_Menu)) {
    window.ContextMenu(PointerInWindow(window));
    return key.IsHandled() ? 1 : 0;
  }
  // Nothing here wanted the key, so the mark from the top is removed and the caller may pass it
  // on.
  key.ClearHandled();
  return 0;
}

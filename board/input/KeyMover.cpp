/*
 * Turns key events into pointer motion in two halves: OnKey records which arrows are held and when
 * the motion last restarted, and Step, called repeatedly, computes the pointer's place from that
 * record and warps it there. Restart ties the halves together and must run after the held list has
 * changed, because it reads the new count. Tab hops, grid jumps and Space act at once from OnKey.
 * The held list has its own mutex, which the small helpers take themselves, so none of them may be
 * called with it locked.
 */
#include "board/input/KeyMover.h"

#include <QtCore/QMutexLocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Numeric.h"
#include "Ze4/win/controls/TrackRect.h"
#include "app/options/UserOptions.h"
#include "board/animation/Animation.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

constexpr int kShift = Qt::ShiftModifier;
constexpr int kControl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
// The grid of the jumps: this many cells each way over the board.
constexpr float kGridCells = 4.0f;
// The grid line the pointer stands on is not the next one.
constexpr double kPastLine = 0.001;
// Alt moves the pointer at a fifth of the speed, without acceleration.
constexpr double kSlowFactor = 0.2;
constexpr double kAcceleration = 0.5 * 0.002;
constexpr double kAccelerationCap = 0.25;

bool IsRepeat(const EvnKey& key) { return key.action == UsrKeyRepeat || (key.qtEvent && key.qtEvent->isAutoRepeat()); }

quint32 NativeKey(const EvnKey& key) { return key.qtEvent ? key.qtEvent->nativeVirtualKey() : 0; }

PointF ScreenPointer() { return PointF(KwAppDesk::pointerPos()); }

void Warp(const PointF& screenPoint) {
  if (WPuz::warpPointer) WPuz::warpPointer(Point::FromPointF(screenPoint, true));
}

bool Holds(const Rect& rect, const PointF& p) {
  return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

// The upper bound is one pixel short of the edge so that the result passes Holds. The rectangle
// must be at least one pixel each way, as std::clamp needs its bounds in order.
PointF ClampInto(const Rect& rect, const PointF& p) {
  return PointF(std::clamp(p.x, float(rect.x), float(rect.x + rect.width - 1)),
                std::clamp(p.y, float(rect.y), float(rect.y + rect.height - 1)));
}

PointF CentreOf(const Rect& rect) { return PointF(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f); }

// The focus is on a board window: elsewhere the arrows are not the pointer's.
bool FocusOnBoard() { return dynamic_cast<WPuz*>(QApplication::focusWidget()) != nullptr; }

}  // namespace

bool (*KeyMover::focusOnBoard)() = FocusOnBoard;

KeyMover::KeyMover() {
  directions.insert(Qt::Key_Left, Point(-1, 0));
  directions.insert(Qt::Key_Up, Point(0, -1));
  directions.insert(Qt::Key_Down, Point(0, 1));
  directions.insert(Qt::Key_Right, Point(1, 0));
  firstPress = lastRestart = System::ElapsedMs();
}

int KeyMover::HeldCount() const {
  QMutexLocker lock(&heldMutex);
  return held.size();
}

// The search wraps round from the last hit: with three keys held and lastHit 2 it looks at 2, 0,
// 1. The modulo also keeps a lastHit left over from a longer list in range, and an empty list
// never reaches it.
int KeyMover::FindHeld(int key) {
  QMutexLocker lock(&heldMutex);
  const int count = held.size();
  for (int i = 0; i < count; ++i) {
    const int at = (lastHit + i) % count;
    if (held[at].key != key) continue;
    lastHit = at;
    return at;
  }
  return -1;
}

// Opposite arrows cancel out, and two arrows at right angles each keep their full speed, so a
// diagonal covers more ground than a straight motion.
PointF KeyMover::Direction() const {
  QMutexLocker lock(&heldMutex);
  PointF sum;
  for (const HeldKey& key : held) sum += PointF(directions.value(key.key));
  return sum;
}

bool KeyMover::OnKey(WPuz& window, EvnKey& key) {
  const Point before = KwAppDesk::pointerPos();
  // Kept in a member because Step reads it later to choose the speed.
  modifiers = KwAppDesk::keyModifiers() & ModifierMask;
  if (modifiers == kShift) return false;
  const bool arrow = directions.contains(key.code);
  const bool repeat = IsRepeat(key);
  if (key.IsPress() && !repeat) {
    ++pressesSinceTab;
    const int space = OnSpace(window, key.code, true);
    if (space == kPassOn) return false;
    if (space == kSpaceHandled) return true;
    if (key.code == Qt::Key_Tab) {
      tabHeld = true;
      pressesSinceTab = 0;
      return true;
    }
    if (arrow) {
      if (modifiers == kControl) return JumpToGrid(window, key);
      if (tabHeld) {
        const Point d = directions.value(key.code);
        window.HopToPiece(d.x < 0 ? kLeft : d.x > 0 ? kRight : d.y < 0 ? kUp : kDown);
        return true;
      }
      if (FindHeld(key.code) < 0) {
        {
          // The lock ends with this block: Restart counts the held keys under the same mutex,
          // which is not recursive.
          QMutexLocker lock(&heldMutex);
          held.append(HeldKey{key.code, NativeKey(key)});
        }
        Restart(false, false);
      }
    }
  } else if (key.IsRelease()) {
    const int space = OnSpace(window, key.code, false);
    if (space == kPassOn) return false;
    if (space == kSpaceHandled) return true;
    if (key.code == Qt::Key_Tab) {
      tabHeld = false;
      // No other key went down while Tab was held, so Tab alone means a hop to the right.
      if (pressesSinceTab == 0) window.HopToPiece(kRight);
      return true;
    }
    if (const int at = arrow ? FindHeld(key.code) : -1; at >= 0) {
      bool none = false;
      {
        QMutexLocker lock(&heldMutex);
        held.remove(at);
        // Removal shifts the later entries, so the remembered position no longer fits.
        lastHit = 0;
        none = held.isEmpty();
      }
      Restart(true, false);
      if (none) allowed.clear();
    }
  }
  // A change of speed starts from where the pointer is.
  if ((key.code == Qt::Key_Shift || key.code == Qt::Key_Alt) && !repeat && HeldCount() > 0) Restart(false, true);
  // A plain or Alt arrow counts as taken even before the pointer has moved, since the motion only
  // shows at the next Step; its repeats are swallowed the same way.
  const bool moved = KwAppDesk::pointerPos() != before;
  return moved || ((modifiers == 0 || modifiers == kAlt) && arrow);
}

// The first press survives when a second arrow joins or one of several goes up, so changing
// direction does not bring back the wait before acceleration. Adding Down to a held Right gives a
// count of 2 and keeps it; a lone new arrow gives 1 and resets it.
void KeyMover::Restart(bool releasing, bool keepFirstPress) {
  const int count = HeldCount();
  const bool keep = keepFirstPress || (releasing && count >= 1) || (!releasing && count >= 2);
  lastRestart = System::ElapsedMs();
  startPos = ScreenPointer();
  if (!keep) firstPress = lastRestart;
}

void KeyMover::Step() {
  if (HeldCount() == 0) return;
  if (allowed.isEmpty()) {
    if (KwAppDesk* desk = KwAppDesk::Get())
      for (int i = 0; i < desk->SecoMonList.Count(); ++i)
        if (const WPuz* board = desk->SecoMonList.At(i); board && board->GetWinId().IsBoard())
          allowed.append(board->GetWinId().ScreenRect());
  }
  // With the focus elsewhere the releases may never arrive here, so the held keys are dropped and
  // the pointer returns to where this stretch of motion began.
  if (!focusOnBoard || !focusOnBoard()) {
    {
      QMutexLocker lock(&heldMutex);
      held.clear();
    }
    allowed.clear();
    Warp(startPos);
    return;
  }
  const PointF dir = Direction();
  double factor = 1;
  if (modifiers == kAlt)
    factor = kSlowFactor;
  else if (modifiers != 0)
    return;
  const PointF now = ScreenPointer();
  System* system = System::Get();
  const double width = system ? system->ScreenRect(0).width : 0;
  const double speed = width / kCrossingMs;
  const qint64 clock = System::ElapsedMs();
  qint64 t = clock - lastRestart;
  if (lastRestart == firstPress) t -= initialDelay;
  if (t < 0) return;
  // Despite the names these are distances from startPos, not speeds. On a screen 1920 wide the
  // speed is 0.128 pixels per ms, so one second gives 128 pixels, or 25.6 with Alt.
  double vx = dir.x * factor * double(t) * speed;
  double vy = dir.y * factor * double(t) * speed;
  if (modifiers == 0 && clock - firstPress > kAccelerateAfterMs) {
    // The part of the unaccelerated 250 ms still to run at the last restart. First press at 0,
    // restart at 100, clock at 600: t is 500, early 150 and n 350, which adds 0.001 * 350 * 350 =
    // 122.5 pixels.
    const double early = std::max<qint64>(0, kAccelerateAfterMs - (lastRestart - firstPress));
    const double n = double(t) - early;
    const double a = std::min(kAcceleration * n, kAccelerationCap * width);
    vx += a * dir.x * n;
    vy += a * dir.y * n;
  }
  PointF next(float(startPos.x + vx), float(startPos.y + vy));
  // The target may lie in any board's rectangle, so the pointer can cross between adjoining
  // windows. Otherwise it stops at the edge of the one it is in, or stays put when it is in none.
  const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const Rect& r) { return Holds(r, next); });
  if (!inside) {
    const Rect* around = nullptr;
    for (const Rect& r : allowed)
      if (Holds(r, now)) around = &r;
    next = around ? ClampInto(*around, next) : now;
  }
  Warp(next);
}

bool KeyMover::JumpToGrid(WPuz& window, const EvnKey& key) {
  WPuz* board = PuzWindowOf(WinId(WinId::kCurrentBoard));
  if (!board) board = &window;
  const float cellWidth = board->width() / kGridCells;
  const float cellHeight = board->height() / kGridCells;
  if (cellWidth <= 0 || cellHeight <= 0 || !directions.contains(key.code)) return false;
  // A glide still running would go on moving the pointer, so it is stopped before the start point
  // is read.
  StopBoardAnimations(*board);
  const PointF origin(window.ScreenRect().TopLeft());
  const PointF from = ScreenPointer() - origin;
  PointF to = from;
  switch (key.code) {
    // The small offset keeps a pointer on a line from finding that same line: with cells 200 wide,
    // Left from 400 gives 1.999995, rounded down to 1, so 200; Right gives 3, so 600.
    case Qt::Key_Left: to.x = float(RoundDownTo((from.x - kPastLine) / cellWidth, 1) * cellWidth); break;
    case Qt::Key_Up: to.y = float(RoundDownTo((from.y - kPastLine) / cellHeight, 1) * cellHeight); break;
    case Qt::Key_Right: to.x = float(RoundUpTo((from.x + kPastLine) / cellWidth, 1) * cellWidth); break;
    default: to.y = float(RoundUpTo((from.y + kPastLine) / cellHeight, 1) * cellHeight); break;
  }
  // The outermost line lies just outside the board: Right from 600 aims at 800 and ends at 799.
  to = ClampInto(Rect(0, 0, board->width(), board->height()), to);
  GlidePointer(*board, from + origin, to + origin);
  return true;
}

int KeyMover::OnSpace(WPuz& window, int key, bool pressed) {
  if (key != Qt::Key_Space) return kNotSpace;
  KwAppDesk* desk = KwAppDesk::Get();
  TrackRect* track = desk ? desk->SecoMonTrackRect() : nullptr;
  Puzzle* puzzle = Puzzle::Current();
  if (pressed) {
    const bool onPiece = desk && puzzle && puzzle->PieceUnder(desk->PointerPosInWin(), false);
    if (track) {
      if (!onPiece && track->Has(TrackRect::StateResizing)) track->EndResize();
      return kPassOn;
    }
    // Over a piece or during a drag Space is not the mover's; OnKey runs on, finds no arrow and
    // leaves the key to the window.
    if (onPiece || (desk && desk->IsDragging())) return kGoOn;
    spaceHeld = true;
    spacePos = ScreenPointer();
    return kSpaceHandled;
  }
  spaceHeld = false;
  TrackRect* own = window.trackRect ? window.trackRect : track;
  // The rectangle is still being stretched, so this release ends a keyboard selection and the
  // pointer moves onto what was selected.
  if (own && own->Has(TrackRect::StateResizing)) {
    window.WarpCursor(Point::FromPointF(NearestSelected(window, *own), true));
    return kSpaceHandled;
  }
  return kPassOn;
}

PointF KeyMover::NearestSelected(WPuz& window, const Rect& rect) {
  const PointF centre = CentreOf(rect);
  const Puzzle* puzzle = Puzzle::Current();
  const Piece* nearest = nullptr;
  double best = 1e13;
  for (int i = 0; puzzle && i < puzzle->CountPieces(); ++i) {
    const Piece* piece = puzzle->GetPiece(i);
    if (!piece || !piece->HasFlag(Piece::kSelected)) continue;
    const PointF at = CentreOf(piece->RectIn(window.GetWinId()));
    const double d = std::hypot(double(at.x - centre.x), double(at.y - centre.y));
    // The strict comparison lets the earlier piece win a tie.
    if (d < best) {
      best = d;
      nearest = piece;
    }
  }
  if (!nearest) return centre;
  const PointF body = CentreOf(nearest->GetRotatedCellRect());
  PointF on = nearest->PointOnBody(PointF(-1, body.y), 1);
  // A line that misses the body leaves the pointer on the body's centre.
  if (on.x <= -999999.0f) on = body;
  // The point was found in the piece's own window, which may differ from the one asked about,
  // hence the conversion.
  return PointF(PosInWin(Point::FromPointF(on, true), nearest->window).ToWin(window.GetWinId()));
}

// ---- The desk's keyboard mouse

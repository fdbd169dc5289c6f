/*
 * Resolves a space id to its Qt widget and screen rectangle, moves points between spaces, fits
 * dragged rectangles into windows and paces animation steps. Windows are looked up through
 * DeskWindows::Current(), which may be null. PosInWin reaches the screen by adding the source
 * window's corner and enters the target by subtracting the target's. FitGroupInWin uses that for
 * one window, and FitGroupAcrossWindows runs it on copies for two. The registered board and the
 * animation stepper are state shared by all callers.
 */
#include "app/graphics/WinId.h"

#include <QtCore/QPointer>
#include <atomic>

#include "Ze4/sys/System.h"
#include "app/AppSeams.h"
#include "app/graphics/DeskWindows.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"

namespace {
// Loaded once into a local before the test and the call, so a change from another thread cannot
// turn it null in between.
std::atomic<AnimationStepper> animationStepper{nullptr};

// QPointer turns null when the widget is destroyed, so CurrentBoard then falls back to the main
// board instead of returning a dangling pointer.
QPointer<QWidget> currentBoard;

// Conversions go by the window's own geometry: for 101 ScreenRect names the
// solution frame instead.
Point TopLeftOf(WinId id) { return ScreenRectOf(id.GetWidget()).TopLeft(); }
}  // namespace

// ---- WinId

Tray* WinId::GetTray() const {
  const DeskWindows* desk = DeskWindows::Current();
  if (value <= -1 || !desk) return nullptr;
  return FindTrayById(desk->trays, value);
}

QWidget* WinId::GetWindow() const {
  const DeskWindows* desk = DeskWindows::Current();
  if (!desk) return nullptr;
  // Needs its own test: 101 is neither negative nor below 100, so IsBoard and IsTray both reject
  // it.
  if (value == kCurrentBoard) return CurrentBoard();
  if (IsBoard()) return desk->BoardWindow(*this);
  if (IsTray())
    if (const Tray* tray = GetTray()) return tray->GetWindow();
  return nullptr;
}

QWidget* WinId::GetWidget() const {
  if (value == kDesk) {
    const DeskWindows* desk = DeskWindows::Current();
    return desk ? desk->desk.data() : nullptr;
  }
  return GetWindow();
}

Rect WinId::ScreenRect(bool minimized) const {
  if (minimized && IsTray())
    if (const Tray* tray = GetTray(); tray && tray->IsMinimized()) return tray->minimizedRect;
  // The hook's rectangle is in board coordinates. RectToScreen takes its corner from GetWidget and
  // not from ScreenRect, so this call does not recurse.
  if (value == kCurrentBoard && AppSeams::currentFrameRect)
    return RectToScreen(AppSeams::currentFrameRect());
  return ScreenRectOf(GetWindow());
}

Rect WinId::LocalRect(bool minimized) const {
  Rect rect = ScreenRect(minimized);
  rect.MoveTo(0, 0);
  return rect;
}

Point WinId::PointToScreen(const Point& point) const { return point + TopLeftOf(*this); }

PointF WinId::PointFToScreen(const PointF& point) const {
  const Point corner = TopLeftOf(*this);
  return PointF(point.x + float(corner.x), point.y + float(corner.y));
}

Point WinId::GlobalToWin(const Point& point) const { return point - TopLeftOf(*this); }

Rect WinId::RectToScreen(const Rect& rect) const {
  Rect moved = rect;
  moved.MoveTo(PointToScreen(rect.TopLeft()));
  return moved;
}

void WinId::SetCurrentBoard(QWidget* board) { currentBoard = board; }

QWidget* WinId::CurrentBoard() {
  if (currentBoard) return currentBoard.data();
  const DeskWindows* desk = DeskWindows::Current();
  return desk ? desk->BoardWindow(kMainBoard) : nullptr;
}

// ---- PosInWin

PosInWin::PosInWin(const Point& point, WinId id) : point(point), id(id) {
  if (id == WinId::kScreen) {
    this->id = WinId::kMainBoard;
    // With the main board at (100, 50), the screen point (130, 70) is kept as (30, 20) under id
    // -1.
    this->point = point - TopLeftOf(WinId::kMainBoard);
  }
}

void PosInWin::ConvertTo(WinId target) {
  if (target == id) return;
  // The point is converted first, since ToWin still needs the old id as the source space.
  point = ToWin(target);
  id = target;
}

Point PosInWin::ToWin(WinId target) const {
  if (target.IsUnset() || target == id) return point;
  Point result = point;
  // From a tray at (400, 300) to a board at (100, 50), the point (10, 10) becomes (410, 310) on
  // the screen and then (310, 260).
  if (id != WinId::kScreen) result = result + TopLeftOf(id);
  if (target != WinId::kScreen) result = target.GlobalToWin(result);
  return result;
}

// ---- Placing a group

bool RectContains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && outer.Right() >= inner.Right() &&
         outer.Bottom() >= inner.Bottom();
}

WinFitRequest::WinFitRequest(WinId window, const Rect& rect, const Rect& previous)
    : window(window), previous(previous), rect(rect), fitted(rect.TopLeft(), window) {}

WinFitRequest& WinFitRequest::FitInto(WinId target) { return FitGroupInWin(target, *this); }

WinFitRequest& FitGroupInWin(WinId id, WinFitRequest& request) {
  Rect area = id.ScreenRect(true);
  // The size grows by twice the margin about the centre, which gives one margin on each side.
  area.Inflate(2 * request.margin.x, 2 * request.margin.y, Rect::kInflateCentre);
  const Rect& group = request.rect;
  Point corner = group.TopLeft();
  // A request can be fitted more than once, so the mark left by an earlier window is cleared
  // first.
  request.flags &= ~quint16(WinFitRequest::kOutside);
  if (RectContains(area, group)) {
    request.fitted = PosInWin(corner, WinId::kScreen);
    request.fitted.ConvertTo(id);
    request.adjusted = 0;
  } else {
    request.adjusted = 1;
  }

  Rect covered = area.Intersection(group);
  if (covered.width <= 0 || covered.height <= 0) {
    // Wholly outside: the group is stretched toward the window until it
    // touches the window's nearest edge, and shown there.
    Rect pulled = group;
    if (area.Right() < group.x) pulled.SetLeft(area.Right());
    if (area.Bottom() < group.y) pulled.SetTop(area.Bottom());
    if (group.Right() < area.x) pulled.SetRight(area.x);
    if (group.Bottom() < area.y) pulled.SetBottom(area.y);
    covered = area.Intersection(pulled);
    request.flags |= WinFitRequest::kOutside;
  }

  if (group.x < covered.x) corner.x = covered.x;
  // A group from x 950 to 1050 in an area from 0 to 1000 is covered up to 1000, so the corner
  // moves by 1000 - 1050 to x 900 and the group ends at the area's edge.
  if (covered.Right() < group.Right()) corner.x += covered.Right() - group.Right();
  if (group.y < covered.y) corner.y = covered.y;
  if (covered.Bottom() < group.Bottom()) corner.y += covered.Bottom() - group.Bottom();

  request.fitted = PosInWin(corner, WinId::kScreen);
  request.fitted.ConvertTo(id);
  request.visible = covered;
  return request;
}

namespace {
// Widened before multiplying so that large products do not overflow; the sign tests keep two
// negative sides from counting as a positive area.
qint64 AreaOf(const Rect& r) { return r.width > 0 && r.height > 0 ? qint64(r.width) * r.height : 0; }
}  // namespace

bool FitGroupAcrossWindows(const WinFitRequest& source, WinFitRequest& target, WinId other) {
  Point p1, p2;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Working on copies keeps target unchanged until a fit is found, and lets source and target be
    // the same record.
    WinFitRequest q = target;
    WinFitRequest r = source;
    r.fitted.id = other;
    // The later attempts keep one axis and take the other from where the
    // first attempt pulled the group into each window.
    if (attempt == 1) {
      q.rect.MoveTo(q.rect.x, p1.y);
      r.rect.MoveTo(r.rect.x, p2.y);
    } else if (attempt == 2) {
      q.rect.MoveTo(p1.x, q.rect.y);
      r.rect.MoveTo(p2.x, r.rect.y);
    }
    FitGroupInWin(q.fitted.id, q);
    FitGroupInWin(other, r);
    if (attempt == 0) {
      if ((q.flags | r.flags) & WinFitRequest::kOutside) return false;
      p1 = q.fitted.ToScreen();
      p2 = r.fitted.ToScreen();
    }
    // The two visible parts together must reach 99.9% of the group's area: for 200 by 100, at
    // least 19980 of 20000. Some of it must lie in the other window.
    const bool fits = AreaOf(r.visible) > 0 && !(r.flags & WinFitRequest::kOutside) &&
                      AreaOf(r.visible) + AreaOf(q.visible) >= 0.999 * double(AreaOf(q.rect));
    if (!fits) continue;
    if (attempt == 0) {
      target.adjusted = 0;
      return true;
    }
    const Point qAt = q.fitted.ToScreen();
    const Point rAt = r.fitted.ToScreen();
    const Point c1 = attempt == 1 ? Point(q.rect.x, qAt.y) : Point(qAt.x, q.rect.y);
    const Point c2 = attempt == 1 ? Point(r.rect.x, rAt.y) : Point(rAt.x, r.rect.y);
    const Point corner = target.rect.TopLeft();
    // Read before fitted is replaced, because a PosInWin built from a screen point carries the
    // main board's id.
    const WinId own = target.fitted.id;
    target.adjusted = 1;
    // The farther candidate is taken, the second on a tie. If target's window did not pull the
    // group along this axis, c1 is still the starting corner at distance 0.
    target.fitted = PosInWin(c1.Distance(corner) > c2.Distance(corner) ? c1 : c2, WinId::kScreen);
    target.fitted.ConvertTo(own);
    return true;
  }
  return false;
}

// ---- Game-wide window questions

bool ToolWindowsOnTop() {
  if (const DeskWindows* desk = DeskWindows::Current())
    if (desk->gallery && desk->gallery->isVisible()) return true;
  const System* system = System::Get();
  if (!system || system->ScreenCount() < 2) return false;
  UserOptions* options = UserOptions::Current();
  return options && options->useSecoMons.GetBool();
}

WinId WinIdAtScreenPos(const PosInWin& position, bool skipMinimized) {
  const Point point = position.ToScreen();
  const DeskWindows* desk = DeskWindows::Current();
  if (!desk) return WinId::kMainBoard;
  // Trays are tested before boards, and where trays overlap the first in list order wins. The main
  // board's id is also the answer for a point over no window at all.
  for (int i = 0; i < desk->trays.Count(); ++i) {
    const Tray* tray = desk->trays.At(i);
    const QWidget* window = tray ? tray->GetWindow() : nullptr;
    if (!window || (skipMinimized && tray->IsMinimized())) continue;
    if (ScreenRectOf(window).Contains(point) && window->isVisible()) return tray->number;
  }
  for (const DeskWindows::Entry& mirror : desk->mirrorBoards)
    if (mirror.window && ScreenRectOf(mirror.window).Contains(point)) return mirror.id;
  return WinId::kMainBoard;
}

// ---- Animations during long work

void SetAnimationStepper(AnimationStepper stepper) { animationStepper.store(stepper); }

void StepAnimationsIfDue() {
  // Main thread only: one mark across calls, started by the first.
  static TimeMark mark;
  if (mark.Elapsed() < 15) return;
  if (const AnimationStepper stepper = animationStepper.load()) stepper();
  // Restarted after the stepper returns, so the 15 ms count from the end of a step and leave out
  // the time it took.
  mark = TimeMark();
}

// ---- WindowAt

WinId WindowAt(const Point& screenPoint) {
  const DeskWindows* desk = DeskWindows::Current();
  if (!desk) return WinId(WinId::kMainBoard);
  for (int i = 0; i < desk->trays.Count(); ++i) {
    const Tray* tray = desk->trays.At(i);
    const QWidget* window = tray ? tray->GetWindow() : nullptr;
    if (!window || !window->isVisible() || window->isMinimized() || tray->IsMinimized()) continue;
    if (ScreenRectOf(window).Contains(screenPoint)) return WinId(tray->number);
  }
  for (const DeskWindows::Entry& entry : desk->puzzleWindows)
    if (entry.id.IsBoard() && entry.window && ScreenRectOf(entry.window).Contains(screenPoint)) return entry.id;
  return WinId(WinId::kMainBoard);
}

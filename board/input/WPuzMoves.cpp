// Touch and keyboard moves of the board windows: the two-finger turn and
// the wheel's quiet time after it, the tablet rotation buttons, the hops of
// the pointer from piece to piece, where a rubber-band selection starts,
// and the start of a window's cross-fade.

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtGui/QTouchEvent>
#include <QtWidgets/QGesture>
#include <cmath>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "app/options/UserOptions.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animation.h"
#include "board/windows/BoardWindows.h"
#include "board/input/KeyMover.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int { CmdTurn = 12463 };
constexpr int kCrossFadeMs = 300;
// A swipe turns once the first finger went this far along one axis while
// staying this close on the other, and the fingers kept their distance.
constexpr float kTurnStep = 25.0f;
constexpr float kStraightness = 9.0f;
constexpr int kSpreadLimit = 10;
// The rubber band starts once it would cover more than this many pixels.
constexpr float kSelectionArea = 256.0f;
// After an animation of the board was cut short, a moment for its last
// step to reach the screen.
constexpr int kAfterStopMs = 20;

// The last place of the first finger and the last vector from the second
// to the first, kept from the touch's begin.
PointF lastFirst;
PointF lastVector;

// The walk of the hops: where the last one ended (screen), its direction
// and the pieces passed on the way.
struct HopWalk {
  PointF target{-999999.0f, -9999999.0f};
  int direction = 0;
  std::unique_ptr<Pieces> visited;
  Puzzle* puzzle = nullptr;
};

HopWalk& Walk() {
  static HopWalk walk;
  return walk;
}

float Length(const PointF& p) { return std::hypot(p.x, p.y); }

float SpannedArea(const PointF& a, const PointF& b) { return std::fabs((b.x - a.x) * (b.y - a.y)); }

PosInWin PointerIn(WinId id) {
  PosInWin pos(KwAppDesk::pointerPos(), WinId(WinId::kScreen));
  pos.ConvertTo(id);
  return pos;
}

bool Dragging() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk && desk->IsDragging();
}

}  // namespace

bool StopBoardAnimations(WPuz& board) {
  AnimationDriver* driver = AnimationDriver::Get(false);
  if (!driver || driver->FinishAll(&board) == 0) return false;
  MSleep(kAfterStopMs);
  return true;
}

void GlidePointer(WPuz& board, const PointF& from, const PointF& to) {
  AniParms glide(&board, IdNum(WPuz::kPropPointer));
  AniValue start, end;
  start.SetPoint(from);
  end.SetPoint(to);
  glide.From(start).To(end).Duration(KeyMover::kGlideMs);
  StartAnimation(glide, true);
}

// ---- Two fingers

bool WPuz::OnTouch(const QTouchEvent& touch) {
  arrPointF points;
  for (const QTouchEvent::TouchPoint& point : touch.touchPoints()) points << PointF(point.pos());
  return OnTouch(int(touch.type()), points);
}

bool WPuz::OnTouch(int qtType, const arrPointF& points) {
  if (points.Count() != 2) return false;
  const PointF first = points.At(0);
  const PointF second = points.At(1);
  if (qtType == QEvent::TouchBegin) {
    lastFirst = first;
    lastVector = first - second;
    ++touchCount;
    return true;
  }
  if (qtType != QEvent::TouchUpdate && qtType != QEvent::TouchEnd) return false;
  const PointF d = first - lastFirst;
  int turn = 0;
  if (std::fabs(d.x) < kStraightness) turn = int(d.y / kTurnStep);
  if (std::fabs(d.y) < kStraightness) turn = int(d.x / kTurnStep);
  const int spread = int(Length((first - second) - lastVector));
  if (turn != 0 && spread < kSpreadLimit) {
    const PosInWin pointer = PointerIn(GetWinId());
    IdxPiece index = -1;
    if (const Puzzle* puzzle = Puzzle::Current()) {
      KwParms parms;
      parms.window = GetWinId();
      parms.point = PointF(pointer.point);
      index = puzzle->PieceAt(parms);
    }
    if (index >= 0 || Dragging()) {
      EvnKwMeta meta(IdNum(CmdTurn), index >= 0 ? &index : nullptr, pointer, turn > 0 ? 90 : -90);
      SendEvn(meta, this);
    }
    lastFirst = first;
  }
  if (qtType == QEvent::TouchEnd) {
    quietTime = System::ElapsedMs() + kWheelQuietMs;
    touchCount = 0;
  }
  return true;
}

void WPuz::OnPinch(const QPinchGesture& pinch) { (void)pinch; }

bool WPuz::WheelMayTurn() const { return touchCount == 0 && System::ElapsedMs() >= quietTime; }

// ---- Rotation buttons

void WPuz::ShowRotateButtons(Piece& piece) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  Rect area = piece.GetRotatedCellRect();
  if (const Puzzle* puzzle = piece.GetOwner(); puzzle && puzzle->sprite) {
    const Rect carried = puzzle->sprite->RectInWindow();
    const Point at = PosInWin(carried.TopLeft(), puzzle->sprite->pos.id).ToWin(piece.window);
    area.Unite(Rect(at.x, at.y, carried.width, carried.height));
  }
  const PointF centre(area.x + area.width / 2.0f, area.y + area.height / 2.0f);
  Application* app = Application::Get();
  cUi* ui = app ? app->Ui() : nullptr;
  const float unit = ui ? ui->Scaled(1) : 0;
  GrMenu& menu = desk->RotateGrMenu();
  if (!menu.FindById(IdNum(CmdRotateLeft)) || !menu.FindById(IdNum(CmdRotateRight))) desk->FillRotateMenu();
  menu.SwitchAll(false);
  menu.Switch(IdNum(CmdRotateLeft), true);
  menu.Switch(IdNum(CmdRotateRight), true);
  QWidget* over = piece.window.GetWindow();
  // The two buttons stand one unit left and right of the group's centre;
  // the column would only hold buttons without a place. They appear where
  // they stand: springing out of the group, they would take the tap that
  // puts the group down.
  UiMenuParms parms;
  parms.flag1 = 1;
  parms.SetFlag(UiMenu::OpenInPlace, true);
  parms.rect1 = RectF(float(area.x), float(area.y), float(area.width), float(area.height));
  parms.rect2 = over ? RectF(0, 0, float(over->width()), float(over->height())) : parms.rect1;
  parms.positions.Add(IdNum(CmdRotateLeft), PointF(centre.x - unit, centre.y));
  parms.positions.Add(IdNum(CmdRotateRight), PointF(centre.x + unit, centre.y));
  menu.OpenColumn(over, parms);
}

// ---- Hops

void WPuz::HopToPiece(int direction) {
  Puzzle* puzzle = Puzzle::Current();
  KwAppDesk* desk = KwAppDesk::Get();
  if (!puzzle || !desk) return;
  WPuz* board = PuzWindowOf(WinId(WinId::kCurrentBoard));
  if (board) StopBoardAnimations(*board);
  const PointF from(KwAppDesk::pointerPos());
  Piece* under = puzzle->PieceUnder(desk->PointerPosInWin(), false);
  HopWalk& walk = Walk();
  if (!walk.visited || walk.puzzle != puzzle) {
    walk.visited = std::make_unique<Pieces>(puzzle);
    walk.puzzle = puzzle;
  }
  // A pointer moved otherwise, or another direction, starts a new walk.
  if (from != walk.target || direction != walk.direction) walk.visited = std::make_unique<Pieces>(puzzle);
  if (under) walk.visited->AddIfAbsent(under);
  PointF target;
  Piece* next = puzzle->NearestPieceInDirection(direction, from, walk.visited.get(), target);
  if (!next) return;
  next->MoveInOrder(0);
  walk.direction = direction;
  walk.target = next->window.PointFToScreen(target);
  GlidePointer(board ? *board : *this, from, walk.target);
  walk.visited->AddIfAbsent(next);
}

// ---- Selection start

std::optional<PointF> WPuz::SelectionStart(const PointF& pointer) const {
  UserOptions* options = UserOptions::Current();
  if (options && options->disableMultiSPuzs.GetBool()) return std::nullopt;
  if (trackRect) return std::nullopt;
  Application* app = Application::Get();
  if (app && IsMouseButtonDown(0) && !app->Drag().current && (flags & kRubberBand) != 0) {
    const PointF press(app->Drag().PressPos(0));
    if (SpannedArea(press, pointer) > kSelectionArea) return press;
  }
  KwAppDesk* desk = KwAppDesk::Get();
  const KeyMover* mover = desk ? desk->GetKeyMover() : nullptr;
  if (mover && mover->SpaceHeld()) {
    const PointF origin(ScreenRect().TopLeft());
    const PointF space = mover->SpacePos() - origin;
    if (SpannedArea(space, pointer) > kSelectionArea) return space;
  }
  return std::nullopt;
}

// ---- Cross-fade

void WPuz::StartCrossFade(int durationMs) {
  KwApp* app = KwApp::Get();
  if (!app || !app->AnimationsOn()) return;
  if (durationMs == 0) durationMs = kCrossFadeMs;
  overlay.reset();
  QPixmap picture(size());
  picture.fill(Qt::black);
  overlayOpacity = 1.0f;
  render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  QCoreApplication::processEvents();
  StartOverlay(picture);
  AniParms fade(this, IdNum(kPropOverlayOpacity));
  fade.From(AniValue(1.0)).To(AniValue(0.0)).Duration(durationMs);
  StartAnimation(fade, true);
}

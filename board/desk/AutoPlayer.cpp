#include "board/desk/AutoPlayer.h"

#include <QtWidgets/QApplication>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/window/Window.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "app/options/UserOptions.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

AutoPlayer* thePlayer = nullptr;
// Drawn once per program run, when the first move completes.
int pauseAfterMove = -1;

// Kind 3 five times in eight, the others once each.
constexpr int kKinds[8] = {AutoPlayer::kBuildInCorner, AutoPlayer::kToHome,      AutoPlayer::kToHome,
                           AutoPlayer::kToHome,        AutoPlayer::kToHome,      AutoPlayer::kToHome,
                           AutoPlayer::kDropAnywhere,  AutoPlayer::kTurnOnly};
// The corners a kind-1 move builds in: bottom-left, bottom-right, top-left.
constexpr int kCorners[3] = {5, 4, 2};
// Linked slots a kind-1 move draws before it gives up on the piece.
constexpr int kLinkDraws = 5;
// A move shorter than this that turns nothing is no move.
constexpr float kLeastDistance = 2.0f;

bool Switch(Option UserOptions::*option) {
  UserOptions* options = UserOptions::Current();
  return options && (options->*option).GetBool();
}

PointF ToScreen(const PointF& inWindow, WinId window) {
  const Point origin = PosInWin(Point(), window).ToScreen();
  return PointF(inWindow.x + float(origin.x), inWindow.y + float(origin.y));
}

float Distance(const PointF& a, const PointF& b) { return std::hypot(b.x - a.x, b.y - a.y); }

PointF LerpPoint(const PointF& a, const PointF& b, float p) {
  return PointF(a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p);
}

// The framework widget under the screen point: the deepest Qt widget there
// or the nearest of its parents that belongs to the framework.
AWidget* FrameworkWidgetAt(const Point& at) {
  for (QWidget* widget = QApplication::widgetAt(at); widget; widget = widget->parentWidget())
    if (auto* framework = dynamic_cast<AWidget*>(widget)) return framework;
  return nullptr;
}

AWidget* FocusedFrameworkWidget() {
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
    if (auto* framework = dynamic_cast<AWidget*>(widget)) return framework;
  return nullptr;
}

}  // namespace

// ---- Synthetic mouse events

void AutoPlayer::Deliver(int action, const PointF& screenPoint, float wheel) {
  const Point at = Point::FromPointF(screenPoint, true);
  AWidget* target = FrameworkWidgetAt(at);
  EvnMou mou;
  mou.action = action;
  mou.code = 0;
  mou.wheel = wheel;
  mou.wheelRaw = wheel;
  if (target) {
    mou.pos = MapFromGlobal(target, at);
    mou.globalPos = at;
  }
  // The board reads the pointer through the seam, not from the event.
  if (WPuz::warpPointer) WPuz::warpPointer(at);
  if (!target) target = FocusedFrameworkWidget();
  if (!target) return;
  Object* object = target;
  // A window's pointer-state tracking records the buttons as it does for
  // the hand's events, and may take the event the way it takes theirs (a
  // framework drag takes its moves and the release that ends it).
  if (auto* window = dynamic_cast<AWindow*>(target)) {
    if (action == UsrMouPress && InputLink::dragState) InputLink::dragState->SetPressPos(mou.code, mou.pos);
    if (action == UsrMouMove && InputLink::stateWord) *InputLink::stateWord &= quint16(~InputLink::MoveClearsBit);
    if (Application* app = Application::Get(); app && app->FilterWindowMouse(window, mou)) return;
  }
  SendEvn(mou, object);
}

// ---- The player

AutoPlayer::AutoPlayer(int option) : Thread("Auto") {
  if (option != kDefaultOption) ownThread = option != 0;
}

AutoPlayer::~AutoPlayer() {
  if (isRunning()) StopAndWait();
  if (thePlayer == this) thePlayer = nullptr;
}

AutoPlayer* AutoPlayer::Running() { return thePlayer; }

int AutoPlayer::PauseAfterMove() { return pauseAfterMove; }

void AutoPlayer::Do() {
  while (!StopRequested()) {
    paceDue.store(true);
    MSleep(kThreadStepMs);
  }
}

void AutoPlayer::Step() {
  if (ownThread && !paceDue.exchange(false)) return;
  if (!Puzzle::IsPlaying(Puzzle::Current()) || nextDue.Elapsed() < 0) return;
  stepping = true;
  if (state == kChoosing)
    ChooseMove();
  else
    MoveOn();
  stepping = false;
  // One of the step's events ended the game and with it the player.
  if (stopped) delete this;
}

void AutoPlayer::ChooseMove() {
  if (created.Elapsed() < kStartDelayMs) return;
  Puzzle* puzzle = Puzzle::Current();
  const Piece* piece = puzzle->GetPiece(Random(puzzle->CountPieces()));
  if (!piece) return;
  const WPuz* window = PuzWindowOf(piece->GetWindow());
  if (!window || !window->isVisible() || window->IsMinimized()) return;
  const int kind = kKinds[Random(8)];
  if (PlanMove(*piece, kind)) BeginMove();
}

bool AutoPlayer::PlanMove(const Piece& piece, int kind) {
  const WPuz* board = PuzWindowOf(WinId(WinId::kMainBoard));
  if ((kind == kDropAnywhere || kind == kBuildInCorner) && !board) return false;
  const PointF start = ToScreen(piece.GetRect().CenterF(), piece.GetWindow());
  PointF target = start;
  int steps = kNoTurn;

  if (kind == kBuildInCorner) {
    bool free = false;
    for (int draw = 0; draw < kLinkDraws && !free; ++draw)
      free = !piece.IsLinked(Random(piece.CountNeighbours()));
    if (!free) return false;
  }
  if (kind == kBuildInCorner || kind == kToHome) {
    const Rect cell = piece.GetRectInImage();
    const Point homePos = piece.GetHomePos();
    const Rect home(homePos.x, homePos.y, cell.width, cell.height);
    target = ToScreen(home.CenterF(), WinId(WinId::kMainBoard));
    steps = -(piece.GetRotation() / 90);
    if (kind == kBuildInCorner) {
      const int corner = kCorners[Random(3)];
      const Rect frame = board->solutionFrame;
      Rect moved = frame;
      moved.PlaceAt(corner, Rect(0, 0, board->width(), board->height()).AnchorPoint(corner));
      const PointF shift = moved.CenterF() - frame.CenterF();
      target = PointF(target.x + shift.x, target.y + shift.y);
    }
  } else if (kind == kDropAnywhere) {
    const Rect area = board->ScreenRect();
    const int x = area.x + Random(area.width);
    target = PointF(float(x), float(area.y + Random(area.height)));
  } else if (kind == kTurnOnly) {
    const int quarters = Random(4);
    steps = quarters * (Random(1000) < 500 ? -1 : 1);
  } else {
    return false;
  }

  const float d = Distance(start, target);
  if (d < kLeastDistance && steps == 0) return false;
  const Rect screen = System::Get() ? System::Get()->ScreenRect(0) : Rect();
  // A screen of no size would divide by zero; the duration then counts the
  // distance in pixels against one.
  const float diagonal = std::max(1.0f, std::hypot(float(screen.width), float(screen.height)));
  startPoint = start;
  targetPoint = target;
  turnSteps = steps;
  duration = int(float(Random(500)) * d / diagonal + 500.0f);
  turnTime = turnSteps != kNoTurn ? Random(duration / 2) : 0;
  return true;
}

void AutoPlayer::BeginMove() {
  Deliver(UsrMouMove, startPoint);
  Deliver(UsrMouPress, startPoint);
  moveStart = TimeMark();
  nextDue = TimeMark(moveStart.Ms() + kPressSettleMs);
  state = kMoving;
}

void AutoPlayer::MoveOn() {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle->sprite) {
    // The press picked nothing.
    Deliver(UsrMouRelease, targetPoint);
    state = kChoosing;
    return;
  }
  Application* app = Application::Get();
  if (app && app->Drag().current) {
    // The press started a framework drag (the nail, the mini image): the
    // release ends it, and the click after it picks up the board again.
    Deliver(UsrMouRelease, targetPoint);
    Deliver(UsrMouPress, targetPoint);
    Deliver(UsrMouRelease, targetPoint);
    return;
  }
  const qint64 elapsed = moveStart.Elapsed();
  const float p = std::min(1.0f, float(elapsed) / float(duration));
  const PointF at = LerpPoint(startPoint, targetPoint, p);
  Deliver(UsrMouMove, at);
  if (p >= 1.0f) {
    Deliver(UsrMouRelease, at);
    const bool clickAgain =
        Switch(&UserOptions::clickReleAlways) ||
        (Switch(&UserOptions::clickReleDepends) && puzzle->sprite && puzzle->spritePicked.Elapsed() < kClickMs);
    if (clickAgain) {
      Deliver(UsrMouPress, at);
      Deliver(UsrMouRelease, at);
    }
    state = kChoosing;
    if (pauseAfterMove < 0) pauseAfterMove = Random(500) + 250;
    nextDue = TimeMark(TimeMark().Ms() + pauseAfterMove);
    return;
  }
  if (turnTime != 0 && elapsed > turnTime) {
    Deliver(UsrMouWheel, at, -float(turnSteps));
    turnTime = 0;
  }
}

// ---- Starting and stopping

void StartAutoPlayer(int option) {
  StopAutoPlayer();
  thePlayer = new AutoPlayer(option);
  if (thePlayer->OwnThread()) thePlayer->Start(QThread::InheritPriority);
}

void StopAutoPlayer() {
  AutoPlayer* player = thePlayer;
  if (!player) return;
  thePlayer = nullptr;
  if (player->isRunning()) player->StopAndWait();
  if (player->stepping) {
    // Deleted when its step returns; it steps no more meanwhile.
    player->Unregister();
    player->stopped = true;
    return;
  }
  delete player;
}

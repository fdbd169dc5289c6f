#pragma once
// The automatic player: plays the current puzzle by itself the way a hand
// on the mouse would. It moves the system pointer (through the board's
// pointer seam) and sends the board the same mouse events a user's hand
// makes: a press on a piece, a straight drag at a speed that depends on the
// distance, now and then a turn of the wheel on the way, the release. What
// the game does with them is its normal play, so the player runs the whole
// input path with no special case in the game. Every choice is random.
//
// It is stepped from the application's step list on the main thread, and
// each event is sent at once, so a move's drop and connection are complete
// before its next step. There is at most one player.

#include <atomic>

#include "Ze4/sys/System.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/win/window/WantsStep.h"

class Piece;

class AutoPlayer : public Thread, public WantsStep {
 public:
  enum State : int { kChoosing = 0, kMoving = 1 };
  // The kinds of move: a drop anywhere on the main board, building into a
  // copy of the solution in a corner of the board, a turn where the piece
  // lies, and a move home.
  enum MoveKind : int { kDropAnywhere = 0, kBuildInCorner = 1, kTurnOnly = 2, kToHome = 3 };
  // The turn steps of a move without a turn.
  static constexpr int kNoTurn = -10;
  // The constructor's argument that leaves the own-thread option off.
  static constexpr int kDefaultOption = -77;
  // Nothing is chosen this soon after the player was made.
  static constexpr qint64 kStartDelayMs = 100;
  // A move's first position update waits this long after its press.
  static constexpr qint64 kPressSettleMs = 100;
  // The thread's pace.
  static constexpr int kThreadStepMs = 50;
  // The board keeps a group on the pointer when released this soon after
  // its pick.
  static constexpr qint64 kClickMs = 500;

  // A non-zero option other than kDefaultOption sets the own-thread option.
  explicit AutoPlayer(int option);
  ~AutoPlayer() override;
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // One step: chooses the next move, or moves the pointer on along the
  // current one.
  void Step() override;

  // The move of the kind for the piece, computed from random draws; false
  // when that draw makes no move (the state stays as it was).
  bool PlanMove(const Piece& piece, int kind);
  // Moves the pointer to the start of the planned move and presses there.
  void BeginMove();

  // One synthetic mouse event (move, press, release or wheel of the left
  // button) at a screen point, delivered as the board would get it from
  // the hand; the wheel carries its delta in wheel steps.
  static void Deliver(int action, const PointF& screenPoint, float wheel = 0);

  int GetState() const { return state; }
  PointF StartPoint() const { return startPoint; }
  PointF TargetPoint() const { return targetPoint; }
  int Duration() const { return duration; }
  int TurnTime() const { return turnTime; }
  int TurnSteps() const { return turnSteps; }
  bool OwnThread() const { return ownThread; }
  const TimeMark& Created() const { return created; }
  const TimeMark& NextDue() const { return nextDue; }

  // The pause after a completed move, drawn once per program run when the
  // first move completes; -1 until then.
  static int PauseAfterMove();

  // The running player, or null.
  static AutoPlayer* Running();

 protected:
  // With the own-thread option the thread sets the pace: it lets one step
  // act every kThreadStepMs. The steps themselves stay on the main thread,
  // where the game and its windows live.
  void Do() override;

 private:
  void ChooseMove();
  void MoveOn();

  int state = kChoosing;
  TimeMark moveStart;
  PointGlobal startPoint;
  PointGlobal targetPoint;
  int duration = 0;
  int turnTime = 0;
  int turnSteps = kNoTurn;
  bool ownThread = false;
  TimeMark created;
  TimeMark nextDue;

  std::atomic<bool> paceDue{false};
  // Set while Step runs: a stop that an event of the step caused deletes
  // the player only once the step has returned.
  bool stepping = false;
  bool stopped = false;

  friend void StopAutoPlayer();
};

// Replaces the running player by a new one; with the own-thread option its
// pacing thread starts too.
void StartAutoPlayer(int option);
// Stops and deletes the running player; nothing without one.
void StopAutoPlayer();

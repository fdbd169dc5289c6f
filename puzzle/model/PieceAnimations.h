#pragma once
// The desk's animations of pieces: group flights, sending a group to a
// window, animated group moves, the undo playback's moves, and the
// fast-forwarding and stopping of what runs.
//
// NullPieceAnimations answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include <QtCore/QtGlobal>

#include "app/graphics/WinId.h"

class MoveAnimation;
class Piece;
class Pieces;
class Puzzle;
class Tray;

// A request for the animated drag of a group (see StartGroupMove).
struct GroupMove {
  Piece* piece = nullptr;
  PosInWin from;
  PosInWin to;
  // The turn applied on the way, in degrees.
  double turn = 0;
  // The duration; 0 lets the animation take the distance in milliseconds,
  // clamped to 500..1000.
  int durationMs = 0;
  // The animation's own flag word.
  quint32 flags = 0;
  // The first of the animation parameters' five flags.
  bool distanceTimed = false;
  // Remembered for the end: the neighbour the group is carried to, and a
  // tray whose window was hidden to clear the way (shown again at the end).
  Piece* neighbour = nullptr;
  Tray* hiddenTray = nullptr;
};

class PieceAnimations {
 public:
  virtual ~PieceAnimations() = default;
  // Stops the running piece animations, giving them the time.
  virtual void StopPieceAnimations(int ms) = 0;
  // Fast-forwards the first animation of the desk's list, when it runs, so
  // that it ends within the time.
  virtual void CutFirstAnimation(int ms) = 0;
  // Whether groups sent to a window fly there. Only then does the model hide
  // them for the flight, which shows them again when it lands.
  virtual bool GroupFlightsOn() = 0;
  // The flight of the group led by the piece from its old place to its new
  // one, taking the given time.
  virtual void FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) = 0;
  // The desk's placing of a group in a window (a tray); a group already
  // there stays where it is.
  virtual void PutGroupInWindow(Pieces& group, WinId window) = 0;
  // The desk's sending of a piece's group into a window (Puzzle::SendToWindow).
  virtual void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) = 0;
  // The animated drag of a piece's group: it carries the group from one
  // place to another, turning it, and ends in the ordinary drop (the
  // connect test and the snap). The desk makes its animation from this;
  // without a desk nothing moves. Returns the animation's id, 0 for none.
  virtual int StartGroupMove(const GroupMove& move) = 0;
  // Steps the animations until the one with the id has ended.
  virtual void PlayGroupMoveToEnd(int id) = 0;
  // Fast-forwards every running animation of the desk, except those of the
  // spared kind, so that it ends within the time.
  virtual void HurryAnimations(int ms, int sparedKind) = 0;
  // Whether the desk's animation list still holds one of another kind.
  virtual bool HasAnimationOtherThan(int kind) = 0;
  // A new move of pieces for the undo playback (owned by the windows' list
  // of animations once it runs; the caller deletes one it does not run).
  // None without a desk: the pieces then jump back.
  virtual MoveAnimation* NewMoveAnimation() = 0;
  // The automatic player stops before the game it plays closes.
  virtual void StopAutoPlayer() = 0;
};

class NullPieceAnimations : public PieceAnimations {
 public:
  void StopPieceAnimations(int ms) override { (void)ms; }
  void CutFirstAnimation(int ms) override { (void)ms; }
  bool GroupFlightsOn() override { return false; }
  void FlyGroup(Pieces& group, Piece& lead, const PosInWin& from, const PosInWin& to, int ms) override {
    (void)group, (void)lead, (void)from, (void)to, (void)ms;
  }
  void PutGroupInWindow(Pieces& group, WinId window) override { (void)group, (void)window; }
  void SendToWindow(Puzzle& puzzle, Piece& piece, WinId target, bool animate) override {
    (void)puzzle, (void)piece, (void)target, (void)animate;
  }
  int StartGroupMove(const GroupMove& move) override { return (void)move, 0; }
  void PlayGroupMoveToEnd(int id) override { (void)id; }
  void HurryAnimations(int ms, int sparedKind) override { (void)ms, (void)sparedKind; }
  bool HasAnimationOtherThan(int kind) override { return (void)kind, false; }
  MoveAnimation* NewMoveAnimation() override { return nullptr; }
  void StopAutoPlayer() override {}
};

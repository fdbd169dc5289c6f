#pragma once
// The keyboard mouse, present while "mouseByKeyboard" is on: the arrow keys
// move the pointer with acceleration, Space stands for the button of a
// selection rectangle, Tab with an arrow hops from piece to piece and
// Control with an arrow jumps to the lines of a 4 x 4 grid over the board.
//
// The pointer's place is a function of the time since the motion last
// restarted (a key pressed or released, a modifier changed), not a sum of
// steps, so the timer's jitter never bends the path.

#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QVector>

#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class EvnKey;
class WPuz;

class KeyMover {
 public:
  // What OnSpace makes of a key.
  enum SpaceAnswer : int { kNotSpace = 0, kPassOn = 1, kSpaceHandled = 2, kGoOn = 3 };
  // Direction bits of a hop.
  enum : int { kLeft = 1, kUp = 2, kRight = 4, kDown = 8 };

  KeyMover();

  // A key of a board window; true when the mover took it.
  bool OnKey(WPuz& window, EvnKey& key);
  // Places the pointer for the held arrow keys; the application's timer
  // calls it after each dispatch of posted events.
  void Step();
  // The motion starts again from where the pointer is; keepFirstPress keeps
  // the acceleration going.
  void Restart(bool releasing, bool keepFirstPress);
  // Control with an arrow: the pointer glides to the next line of the 4 x 4
  // grid over the current board. False for any other key.
  bool JumpToGrid(WPuz& window, const EvnKey& key);
  // Space as the button of a selection rectangle (SpaceAnswer).
  int OnSpace(WPuz& window, int key, bool pressed);
  // Where the pointer goes when a keyboard selection ends: onto the selected
  // piece nearest the rectangle's centre, else that centre (both in the
  // window's coordinates).
  static PointF NearestSelected(WPuz& window, const Rect& rect);
  // Whether the keyboard focus is on a board window; tests put in theirs.
  static bool (*focusOnBoard)();

  bool SpaceHeld() const { return spaceHeld; }
  PointF SpacePos() const { return spacePos; }
  bool TabHeld() const { return tabHeld; }
  int HeldCount() const;
  // The screen rectangles the pointer may move in; filled by the first step
  // of a motion, emptied when the last arrow goes up.
  const QVector<Rect>& AllowedRects() const { return allowed; }

  // The timing of a motion: ms of the program clock.
  static constexpr qint64 kAccelerateAfterMs = 250;
  // A straight motion crosses the first screen's width in this time.
  static constexpr double kCrossingMs = 15000.0;
  // The glide of a grid jump or a hop.
  static constexpr qint64 kGlideMs = 300;

 private:
  struct HeldKey {
    int key;
    quint32 native;
  };
  // The position of the key among the held ones, -1 when not held; the
  // search starts where the previous hit was.
  int FindHeld(int key);
  PointF Direction() const;

  mutable QMutex heldMutex;
  QVector<HeldKey> held;
  int lastHit = 0;
  int modifiers = 0;
  qint64 firstPress = 0;
  qint64 lastRestart = 0;
  PointF startPos;
  bool spaceHeld = false;
  PointF spacePos;
  bool tabHeld = false;
  int pressesSinceTab = 0;
  QMap<int, Point> directions;
  // Never anything but 0: a motion starts at once.
  int initialDelay = 0;
  QVector<Rect> allowed;
};

// Stops the running property animations of the board (a glide of the
// pointer) before another starts; true when one was stopped.
bool StopBoardAnimations(WPuz& board);
// The pointer glides between the screen points as an animation of the
// board, over kGlideMs.
void GlidePointer(WPuz& board, const PointF& from, const PointF& to);

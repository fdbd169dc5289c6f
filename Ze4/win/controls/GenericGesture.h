#pragma once
// The summary of a touch gesture, as the receivers of gesture events read
// it, and the event that carries it. For now this holds what the action
// rectangles read; the gesture recogniser, which builds the summaries from
// its gesture events, comes with the rest of the touch input.

#include <QtCore/QString>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/tPoint.h"

class GenericGesture {
 public:
  // The number of points.
  int Fingers() const { return fingers; }
  // Ended, and fingers is 0 or the number of points.
  bool IsEnded(int withFingers = 0) const { return ended && (withFingers == 0 || withFingers == fingers); }
  // Begins, and fingers is negative or the number of points.
  bool IsBegin(int withFingers = -1) const { return begins && (withFingers < 0 || withFingers == fingers); }
  // Moving, and fingers is at most 0 or the number of points.
  bool IsMoving(int withFingers = 0) const { return moving && (withFingers <= 0 || withFingers == fingers); }
  // 1 for a single tap, 2 for the second tap of a double tap, else 0.
  int TapCount() const { return doubleTap ? 2 : tap ? 1 : 0; }
  // The last step of the first point: (0, 0) when nothing moved.
  PointF Movement() const;
  // The first point's way from where the gesture started.
  PointF MovementSinceStart() const;
  PointGlobal GlobalPos() const { return globalPos; }

  bool unknown = true;
  bool ended = false;
  bool begins = false;
  bool tap = false;
  bool tapAndHold = false;
  bool doubleTap = false;
  bool moving = false;
  bool flick = false;
  bool panEnded = false;
  arrPointF points;
  int fingers = 0;
  arrPointF startPoints;
  // For a pan: current minus previous position, per current point.
  arrPointF steps;
  // The gesture's id, the same for all its events.
  quint32 gestureId = 0;
  // The pointer on the screen, set by whoever builds the summary.
  PointGlobal globalPos;
};

class EvnGGesture : public Evn, public GenericGesture {
 public:
  static EvnKind evnKind;
  EvnGGesture() : Evn(evnKind) {}

  bool IsGesture() const override { return true; }
};

// A touch of the window as Qt reports it (begin, update or end), with its
// points in window coordinates; the gesture recogniser sees the same
// touches.
class EvnTouch : public Evn {
 public:
  static EvnKind evnKind;
  EvnTouch() : Evn(evnKind) {}

  // Qt's event type: QEvent::TouchBegin, TouchUpdate or TouchEnd.
  int qtType = 0;
  arrPointF points;
  // The name of the touch device ("" when Qt gives none).
  QString deviceName;
};

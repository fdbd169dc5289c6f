#pragma once
// The touch-gesture events the recogniser reports (contacts, taps, holds,
// pinches, pans), the summary of one such event that most receivers read
// (GenericGesture), and the wrapper that carries the summary to the target
// first (EvnGGesture). A target that leaves the wrapper unhandled gets the
// specific event afterwards; a pinch has no summary and always arrives as
// itself.

#include <QtCore/QString>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Angle.h"
#include "Ze4/sys/tPoint.h"

class Object;

// A contact began or was lifted.
class EvnContact : public EvnGesture {
 public:
  static EvnKind evnKind;
  EvnContact(int index, bool released) : EvnGesture(evnKind), index(index), released(released) {}
  bool IsContact() const override { return true; }

  int index;
  bool released;
  bool spare1 = false;
  bool spare2 = false;
};

class EvnTap : public EvnGesture {
 public:
  static EvnKind evnKind;
  EvnTap() : EvnGesture(evnKind) {}
  bool IsTap() const override { return true; }

  // The second tap of a double tap; its serial is then the first tap's.
  bool isDouble = false;
};

class EvnTapAndHold : public EvnGesture {
 public:
  static EvnKind evnKind;
  EvnTapAndHold() : EvnGesture(evnKind) {}
};

class EvnPinchGesture : public EvnGesture {
 public:
  static EvnKind evnKind;
  EvnPinchGesture(const Degree& rotation, double scale)
      : EvnGesture(evnKind), scale(scale), rotation(rotation) {}

  arrPointF startPoints;
  double scale;
  // Counted from the first pinch that turned; the step is this event's part.
  Degree rotation;
  Degree rotationStep;
  // This event's scale over the previous one's.
  double scaleStep = 1.0;
  PointF centre;
};

class EvnPanGesture : public EvnGesture {
 public:
  static EvnKind evnKind;
  EvnPanGesture(const PointF& last, const PointF& previous, const PointF& first) : EvnGesture(evnKind) {
    currentPoints << last;
    previousPoints << previous;
    startPoints << first;
  }

  // A fast end: false unless the pan ended or force is set; then the speed
  // in screen diagonals per second decides (true above 0.3 × factor, false
  // below 0.05 × factor).
  bool IsFlick(bool force, float factor) const;

  arrPointF startPoints;
  arrPointF currentPoints;
  arrPointF previousPoints;
  Degree direction;
  PointF velocityMm;
  PointF velocityPixels;
};

class GenericGesture {
 public:
  // Summarises a gesture event (see the source file for each kind); any
  // other event leaves the summary unknown.
  void FromEvent(Evn& event);

  // The number of points.
  int Fingers() const { return fingers; }
  // Ended, and fingers is 0 or the number of points.
  bool IsEnded(int withFingers = 0) const { return ended && (withFingers == 0 || withFingers == fingers); }
  // Begins, index is 0 or the source contact's index, and fingers is
  // negative or the number of points.
  bool IsBegin(int index, int withFingers) const;
  // Moving, and fingers is at most 0 or the number of points.
  bool IsMoving(int withFingers = 0) const { return moving && (withFingers <= 0 || withFingers == fingers); }
  // 1 for a single tap, 2 for the second tap of a double tap, else 0.
  int TapCount() const { return doubleTap ? 2 : tap ? 1 : 0; }
  // The last step of the first point: (0, 0) when nothing moved.
  PointF Movement() const;
  // The first point's way from where the gesture started.
  PointF MovementSinceStart() const;
  // For a gesture: where the application's recogniser saw its first contact
  // last, on the screen; for a mouse event its position on the screen;
  // otherwise the position a builder stored (0, 0 unless set).
  PointGlobal GlobalPos() const;

  bool unknown = true;
  bool ended = false;
  bool begins = false;
  bool tap = false;
  bool tapAndHold = false;
  bool doubleTap = false;
  bool moving = false;
  bool flick = false;
  bool panEnded = false;
  bool spare = false;
  arrPointF points;
  int fingers = 0;
  arrPointF startPoints;
  // The summarised gesture event (not owned here) and the mouse event of a
  // summary made from the mouse.
  Evn* sourceGesture = nullptr;
  Evn* sourceMouse = nullptr;
  // For a pan: current minus previous position, per current point.
  arrPointF steps;
  // The gesture's serial, the same for all its events.
  quint32 gestureId = 0;
  // The pointer on the screen for a summary without a source.
  PointGlobal globalPos;
};

class EvnGGesture : public Evn, public GenericGesture {
 public:
  static EvnKind evnKind;
  EvnGGesture() : Evn(evnKind) {}
  // Summarises the source and takes it over; gesture events for the target.
  EvnGGesture(Evn* source, Object* target);
  // Delivers the source unless it was, then deletes it unless a receiver
  // kept it (marked it keep-alive).
  ~EvnGGesture() override;
  EvnGGesture(const EvnGGesture&) = delete;

  bool IsGesture() const override { return true; }
  // Deletes the source the way Evn::Delete deletes an event, then itself.
  void Delete() override;

  // Sends the source to the target when the wrapper came back neither
  // handled nor stopped.
  void DeliverSource();
  // Gives the source up without delivering or deleting it.
  Evn* TakeSource();

  Evn* source = nullptr;
  Object* target = nullptr;
  bool sourceSent = false;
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

#pragma once
// The touch-gesture recogniser: it takes the touch samples of one target
// window (GestParms, one per contact of a touch event) and reports what the
// fingers do as gesture events (contacts, pinches, taps, holds, pans). The
// application holds the first recogniser; samples for another window go to
// a recogniser chained behind it, made on demand and destroyed at its reset.
// Everything here runs on the main thread.
//
// Distances are pixels; every threshold is given in millimetres and turned
// into pixels through RelDim::MmPerPixel, so that a finger's reach is the
// same on every screen.

#include <memory>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/win/window/WantsStep.h"

class Evn;
class EvnGesture;

// One stored sample of a contact.
struct GestSample {
  qint64 time = 0;
  PointF local;
  PointGlobal screen;
};

// The history of one contact.
class GestTrack {
 public:
  explicit GestTrack(const PointGlobal& origin) : origin(origin) {}

  // Appends under the list's lock and widens the max distance; the stored
  // sample stays where it is until the track goes.
  GestSample* AddSample(const GestSample& sample);
  // Last minus first sample's time, in ms; 0 without samples.
  qint64 Duration() const;
  // The average velocity over the last window ms in pixels per second:
  // from the sample after the first one older than the window (never the
  // touch-down sample) to the last one; (0, 0) when no time passed.
  PointF Velocity(qint64 windowMs) const;
  // The same in millimetres per second.
  PointF VelocityMm(qint64 windowMs) const;

  int SampleCount() const { return samples.Count(); }
  const GestSample& SampleAt(int i) const { return *samples.At(i); }
  const GestSample& FirstSample() const { return *samples.At(0); }
  const GestSample& LastSample() const { return *samples.At(samples.Count() - 1); }
  // The second-to-last sample; the last one for a track of one sample.
  const GestSample& PreviousSample() const { return *samples.At(std::max(0, samples.Count() - 2)); }

  ArrayP<GestSample> samples;
  PointGlobal origin;
  bool ended = false;
  // The farthest any sample came from the first one, in pixels.
  float maxDistance = 0;
};

// Line helpers of the classification: a line runs from a to b.
float LineLength(const PointF& a, const PointF& b);
// atan2 of b - a in screen coordinates, in [0, 360).
Degree LineDirection(const PointF& a, const PointF& b);
PointF LineMidpoint(const PointF& a, const PointF& b);
// N millimetres in pixels, at least 1 pixel.
float MmToPixels(float mm);
// The pixel size of one UI unit, a finger-sized length: 1/6 of the shorter
// screen side, at least 10 mm; with mode -1 1/7 and 8 mm.
float UiUnitPixels(int mode);

class GestRecognizer : public Object, public WantsStep {
 public:
  // The command a target gets before a contact begins (stopping it refuses
  // the contact), and the tick the recogniser posts to itself.
  enum : int { CmdContactBegins = 48, CmdGestureTick = 49 };
  // Contacts past this many in one touch event are not followed.
  static constexpr int kMaxContacts = 12;

  GestRecognizer();
  ~GestRecognizer() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  void Step() override;

  // Takes one sample; the stored sample, or null when it was dropped. May
  // mark the sample and the last input consumed.
  GestSample* Touch(GestParms& sample);
  // Ends the gesture; a chained recogniser destroys itself here. Returns the
  // new gesture serial.
  int Reset();
  // Delivers one event to the target: with synchronous false Emit owns it;
  // with true the answer says whether the caller still owns it (false when
  // a receiver kept the wrapper, which then owns the event). The caller
  // deletes an event it owns unless a receiver kept it (keep-alive).
  bool Emit(EvnGesture* event, bool synchronous);
  // Emit synchronously, then delete the event unless it was kept.
  void EmitNow(EvnGesture* event);
  // Position: track 0's origin; points: every track's last position; with a
  // text, "(x,y) " per track is appended to it.
  void FillPoints(EvnGesture& event, String* text = nullptr) const;
  // Emits every pending pan (deliver) or deletes them.
  void ReleasePending(bool deliver);
  void SetStepping(bool on);
  // A target whose parent window stops the control event took the gesture.
  bool AskParentWindow(EvnGesture& event);

  // --- Classification ---
  void ChooseBasePair();
  // True when every contact has ended.
  bool Classify();
  bool DetectHold(GestTrack& track);

  int TrackCount() const { return tracks.Count(); }
  GestTrack* Track(int i) const { return i >= 0 && i < tracks.Count() ? tracks.At(i) : nullptr; }
  Object* Target() const { return target; }
  GestRecognizer* Next() const { return next; }
  GestRecognizer* Previous() const { return previous; }
  const GestParms& LastInput() const { return lastInput; }
  int PendingCount() const { return pending.Count(); }

  // The double-click interval of the tap rules: Qt's unless a test set one
  // (a negative value puts Qt's back).
  static int DoubleClickInterval();
  static void SetDoubleClickInterval(int ms);
  // The serial of the gesture now under way, shared by all recognisers.
  static int Serial();

  ArrayP<GestTrack> tracks;
  bool ignoreRest = false;
  bool multiStarted = false;
  bool panStarted = false;
  bool rotateStarted = false;
  bool tapExcluded = false;
  bool holdSent = false;
  bool multiEndSent = false;
  Object* target = nullptr;
  bool begun[kMaxContacts] = {};
  TimeMark gestureStart;
  // Kept across resets, so that a second tap can be compared with the first.
  TimeMark lastTapTime{0};
  PointF lastTapPosition;
  int lastTapSerial = 0;
  int ix1 = 0;
  int ix2 = 1;
  int baseCount = -1;
  double rotation = 0;
  double scale = 1.0;
  int holdTime = 750;
  float angleOffset = 0;
  GestParms lastInput;
  GestRecognizer* next = nullptr;
  GestRecognizer* previous = nullptr;
  ArrayP<EvnGesture> pending;

 private:
  // The tail of Touch once the sample is known to be this recogniser's.
  GestSample* TakeSample(GestParms& sample);
};

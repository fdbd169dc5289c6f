#pragma once
// For the gesture tests: a target that writes down every gesture event it
// gets, and a feeder that plays a script of touch samples into a recogniser
// on the test clock.
//
// A script is a list of samples separated by ';', each
//   time:index/count:x,y[:u]
// with the time in ms from the script's start (the clock is moved there),
// the contact's index and the touch event's contact count, the position in
// the target's coordinates and "u" for a lifted contact.

#include <QtCore/QStringList>
#include <functional>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/GestRecognizer.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace testgesture {

class Recorder : public Object {
 public:
  long Event(Evn& event) override {
    event.ClearHandled();
    const quint32 kind = event.kind;
    if (kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      if (command.cmd.Get() == GestRecognizer::CmdContactBegins && refuseContact == int(command.param))
        event.SetStopped();
      return 0;
    }
    if (kind == EvnGGesture::evnKind) {
      auto& w = static_cast<EvnGGesture&>(event);
      log << "G:" + Summary(w);
      if (handleWrappers) event.SetHandled();
      if (onWrapper) onWrapper(w);
      return 0;
    }
    if (kind == EvnContact::evnKind) {
      auto& c = static_cast<EvnContact&>(event);
      log << QString("contact%1%2").arg(c.released ? "-" : "+").arg(c.index);
    } else if (kind == EvnTap::evnKind) {
      auto& t = static_cast<EvnTap&>(event);
      log << QString(t.isDouble ? "dtap%1" : "tap%1").arg(t.points.Count());
      lastTapSerial = t.Serial();
    } else if (kind == EvnTapAndHold::evnKind) {
      log << "hold";
    } else if (kind == EvnPinchGesture::evnKind) {
      auto& p = static_cast<EvnPinchGesture&>(event);
      log << QString("pinch%1%2").arg(p.IsBegin() ? "b" : "").arg(p.IsEnd() ? "e" : "");
      pinchRotation = p.rotation.Degrees();
      pinchScale = p.scale;
      ++pinches;
    } else if (kind == EvnPanGesture::evnKind) {
      auto& p = static_cast<EvnPanGesture&>(event);
      log << QString("pan%1%2").arg(p.IsBegin() ? "b" : "").arg(p.IsEnd() ? "e" : "");
    } else {
      return 0;
    }
    if (onEvent) onEvent(static_cast<EvnGesture&>(event));
    return 0;
  }

  static QString Summary(const GenericGesture& g) {
    if (g.doubleTap) return "dtap";
    if (g.tap) return "tap";
    if (g.tapAndHold) return "hold";
    if (g.moving) return "pan";
    if (g.begins) return "begin";
    return "?";
  }

  QStringList log;
  int refuseContact = -1;
  bool handleWrappers = false;
  std::function<void(EvnGGesture&)> onWrapper;
  std::function<void(EvnGesture&)> onEvent;
  quint32 lastTapSerial = 0;
  double pinchRotation = 0;
  double pinchScale = 0;
  int pinches = 0;
};

// Plays a script into the recogniser for the target; the clock moves to
// each sample's time (from the clock's time when the feeder was made).
class Feeder {
 public:
  explicit Feeder(testclock::ClockScope& clock) : clock(clock), start(System::ElapsedMs()) {}

  void Play(GestRecognizer& recogniser, Object* target, const QString& script) {
    for (const QString& sampleText : script.split(';', Qt::SkipEmptyParts)) {
      const QStringList parts = sampleText.trimmed().split(':');
      const qint64 at = parts.value(0).toLongLong();
      const QStringList ic = parts.value(1).split('/');
      const QStringList xy = parts.value(2).split(',');
      const qint64 now = System::ElapsedMs() - start;
      if (at > now) clock.Advance(at - now);
      GestParms sample(target, PointGlobal(1000, 500), System::ElapsedMs());
      sample.index = ic.value(0).toInt();
      sample.count = ic.value(1).toInt();
      sample.local = PointF(xy.value(0).toFloat(), xy.value(1).toFloat());
      sample.screen = PointGlobal(1000 + sample.local.x, 500 + sample.local.y);
      sample.released.Set(parts.value(3) == "u");
      sample.name = "unknown";
      recogniser.Touch(sample);
      lastRefused = sample.refused.IsSet();
    }
  }

  bool lastRefused = false;

 private:
  testclock::ClockScope& clock;
  qint64 start;
};

}  // namespace testgesture

// The recogniser's intake of samples, its contacts, reset and delivery;
// the decision what the contacts do is in GestClassify.cpp.

#include "Ze4/win/controls/GestRecognizer.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/Window.h"

namespace {

int doubleClickOverride = -1;
// The tick mark that every recogniser shares.
TimeMark tickMark = TimeMark::Unset();

// Only the address of this function matters: ClassTag returns it as the mark of the class.
int GestureMarker() { return 0; }

float Distance(const PointF& a, const PointF& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// ---- Tracks and geometry

GestSample* GestTrack::AddSample(const GestSample& sample) {
  auto* stored = new GestSample(sample);
  samples.Add(stored);
  // The new sample is already in the list, so the first one is measured against itself and gives
  // 0.
  maxDistance = std::max(maxDistance, Distance(samples.At(0)->local, stored->local));
  return stored;
}

qint64 GestTrack::Duration() const {
  if (samples.Count() == 0) return 0;
  return LastSample().time - FirstSample().time;
}

PointF GestTrack::Velocity(qint64 windowMs) const {
  const int n = samples.Count();
  if (n < 2) return PointF();
  const GestSample& last = LastSample();
  // Sample 1 is looked at too: when it is older than the window the start
  // is the one after it. Sample 0 never starts.
  int start = 1;
  // Example: samples at 0, 100, 200, 400 and 500 ms with a window of 250: the one at 200 is 300 ms
  // old, so the speed is taken from 400 to 500. With two samples the start is the last one itself
  // and the result (0, 0).
  for (int i = n - 1; i >= 1; --i)
    if (last.time - samples.At(i)->time > windowMs) {
      start = i + 1;
      break;
    }
  const GestSample& from = *samples.At(std::min(start, n - 1));
  const qint64 dt = last.time - from.time;
  if (dt == 0) return PointF();
  return PointF(float((last.local.x - from.local.x) * 1000.0 / double(dt)),
                float((last.local.y - from.local.y) * 1000.0 / double(dt)));
}

PointF GestTrack::VelocityMm(qint64 windowMs) const {
  return Velocity(windowMs).Scaled(RelDim::MmPerPixel());
}

float LineLength(const PointF& a, const PointF& b) { return Distance(a, b); }

Degree LineDirection(const PointF& a, const PointF& b) {
  double degrees = std::atan2(double(b.y - a.y), double(b.x - a.x)) * 180.0 / M_PI;
  // atan2 gives -180 to 180. Since y grows downwards, straight up is -90 and becomes 270.
  if (degrees < 0) degrees += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which is folded back to 0.
  if (degrees >= 360.0) degrees -= 360.0;
  return Degree(degrees, true);
}

PointF LineMidpoint(const PointF& a, const PointF& b) {
  return PointF(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2);
}

float MmToPixels(float mm) {
  ScreenMetric metric;
  metric.SetMinMm(mm);
  return metric.Pixels();
}

float UiUnitPixels(int mode) {
  ScreenMetric metric;
  metric.Init(Rect(), mode == -1 ? -1.0f / 7 : -1.0f / 6);
  metric.SetMinMm(mode == -1 ? 8.0f : 10.0f);
  return metric.Pixels();
}

// ---- The recogniser

GestRecognizer::GestRecognizer() : WantsStep(true) {
  // The list then deletes its events when cleared; ReleasePending has to get round that to hand
  // them out.
  pending.SetOwnsItems(true);
  TouchSlop::Init();
  // Reset deletes a recogniser that has a previous one. None is set during construction, so Touch
  // must link a chained one only afterwards.
  Reset();
}

GestRecognizer::~GestRecognizer() {
  // A chained recogniser that goes by itself leaves the chain.
  if (previous) previous->next = next;
  if (next) next->previous = previous;
  pending.Clear();
  tracks.Clear();
}

const void* GestRecognizer::ClassTag() const { return reinterpret_cast<const void*>(&GestureMarker); }

int GestRecognizer::DoubleClickInterval() {
  return doubleClickOverride >= 0 ? doubleClickOverride : QApplication::doubleClickInterval();
}

void GestRecognizer::SetDoubleClickInterval(int ms) { doubleClickOverride = ms; }

int GestRecognizer::Serial() { return int(EvnGesture::counter); }

GestSample* GestRecognizer::Touch(GestParms& p) {
  lastInput = p;
  // A recogniser without a target takes any sample and is bound by it; a bound one passes samples
  // for other windows down the chain, to the one with that target or to a new one at the end.
  if (target && target != p.target) {
    for (GestRecognizer* other = next; other; other = other->next)
      if (other->target == p.target) return other->Touch(p);
    GestRecognizer* last = this;
    while (last->next) last = last->next;
    auto* chained = new GestRecognizer;
    last->next = chained;
    chained->previous = last;
    return chained->Touch(p);
  }
  return TakeSample(p);
}

GestSample* GestRecognizer::TakeSample(GestParms& p) {
  // The begun table holds twelve contacts; a touch event with more has the
  // rest dropped rather than written past the table.
  if (p.index < 0 || p.index >= kMaxContacts) return nullptr;
  // Whatever a target does with the samples' events may reset this
  // recogniser, which destroys it when it is a chained one: every step
  // after a delivery checks that it is still there.
  DeleteGuard alive(this);
  // The contact is not marked as begun until its begin event has been delivered, so the target is
  // asked first and can still refuse it.
  if (!begun[p.index]) {
    EvnCommand ask(IdNum(CmdContactBegins), p.name, p.index, 0);
    if (p.target) SendEvn(ask, p.target);
    if (!alive.IsAlive(this)) return nullptr;
    if (ask.IsStopped()) {
      p.refused.Set(true);
      return nullptr;
    }
  }
  // After a tap or a taken hold samples are dropped until the last finger lifts; that reset clears
  // the flag. Nothing may be read after it, as a chained recogniser is gone by then.
  if (ignoreRest) {
    if (p.count == 1 && p.released.IsSet()) Reset();
    return nullptr;
  }
  // A lift in an event that has fewer points than there are tracks: its index may no longer name
  // the track it began with.
  const bool closing = p.count < tracks.Count() && p.released.IsSet();
  if (tracks.Count() == 0) target = p.target;
  // New tracks are added without gaps: index 3 with one track present becomes track 1.
  int ix = std::min(p.index, tracks.Count());
  while (tracks.Count() <= ix) tracks.Add(new GestTrack(p.pos));
  if (closing) {
    // A lifted finger is matched by position, not by index: the touch event
    // numbers its remaining points afresh.
    float best = 999999;
    int found = -1;
    for (int i = 0; i < tracks.Count(); ++i) {
      GestTrack* track = tracks.At(i);
      if (track->ended || track->SampleCount() == 0) continue;
      const float d = Distance(track->LastSample().local, p.local);
      // Compared with the whole pixels of the best distance: after 12.7 a track at 12.3 does not
      // replace it, one at 11.9 does.
      if (d < std::trunc(best)) {
        best = d;
        found = i;
      }
    }
    if (found >= 0 && found != ix) ix = found;
  }
  if (ix > 0 && tracks.At(0)->SampleCount() == 0) {
    Reset();
    return nullptr;
  }
  GestSample sample;
  sample.time = p.value;
  sample.local = p.local;
  sample.screen = p.screen;
  GestSample* stored = tracks.At(ix)->AddSample(sample);
  if (p.released.IsSet()) {
    // Set before the delivery and before Classify, which counts the ended tracks.
    tracks.At(ix)->ended = true;
    auto* contact = new EvnContact(ix, true);
    FillPoints(*contact);
    Emit(contact, false);
    if (!alive.IsAlive(this)) return nullptr;
    // Any lift stops the stepping, even with other fingers down; the next contact to begin starts
    // it again.
    SetStepping(false);
  } else if (!begun[ix]) {
    auto* contact = new EvnContact(ix, false);
    FillPoints(*contact);
    EmitNow(contact);
    if (!alive.IsAlive(this)) return nullptr;
    SetStepping(true);
    // The first contact starts the clock by which Step releases parked pans.
    if (ix == 0) gestureStart = TimeMark();
    begun[ix] = true;
  }
  // The reset frees the tracks along with the sample just stored, so the caller gets null instead
  // of a pointer to it.
  if (Classify()) {
    if (alive.IsAlive(this)) Reset();
    return nullptr;
  }
  return alive.IsAlive(this) ? stored : nullptr;
}

// Clears all state of the gesture and raises the shared serial. May destroy this object, so
// callers that go on must hold a DeleteGuard.
int GestRecognizer::Reset() {
  LogLine("------ Gestures RESET");
  ignoreRest = multiStarted = panStarted = rotateStarted = false;
  tapExcluded = holdSent = multiEndSent = false;
  if (pending.Count() > 0) ReleasePending(false);
  SetStepping(false);
  for (bool& b : begun) b = false;
  rotation = 0;
  scale = 1.0;
  angleOffset = 0;
  baseCount = -1;
  ix1 = 0;
  ix2 = 1;
  tracks.Clear();
  target = nullptr;
  const int serial = int(++EvnGesture::counter);
  // Resetting the first recogniser also destroys the whole chain: each destructor moves next on to
  // the following one, which ends the loop.
  if (previous) {
    // The destructor unlinks it; nothing of it may be used afterwards.
    delete this;
  } else {
    while (next) delete next;
  }
  // A local value, so it can still be returned after the object was deleted.
  return serial;
}

bool GestRecognizer::Emit(EvnGesture* e, bool synchronous) {
  // An event that is not delivered is deleted if Emit owns it; otherwise true tells the caller
  // that it still does.
  auto drop = [&] {
    if (!synchronous) delete e;
    return synchronous;
  };
  // The target was stored with the first sample and may have been destroyed since.
  if (target && !Object::Exists(target)) target = nullptr;
  if (ignoreRest || !target) return drop();
  if (AskParentWindow(*e)) return drop();
  if (synchronous) {
    auto* wrapper = new EvnGGesture(e, target);
    if (!wrapper->unknown) SendEvn(*wrapper, target);
    wrapper->DeliverSource();
    // A receiver that kept the wrapper owns it, and the wrapper the event.
    if (wrapper->IsKeepAlive()) return false;
    // Takes the event out of the wrapper, whose destructor would otherwise delete what the caller
    // still owns.
    wrapper->TakeSource();
    delete wrapper;
    return true;
  }
  auto* wrapper = new EvnGGesture(e, target);
  // Without a summary, as for a pinch, the wrapper is not sent: its destructor delivers the event
  // itself and then deletes it.
  if (wrapper->unknown) {
    delete wrapper;
    return false;
  }
  // The receiver may reset this recogniser while it handles the events.
  DeleteGuard alive(this);
  SendEvn(*wrapper, target);
  // Read before the wrapper goes. A stop of either the wrapper or the specific event counts as
  // consumed.
  bool consumed = wrapper->IsStopped();
  if (!wrapper->IsKeepAlive()) {
    wrapper->DeliverSource();
    if (wrapper->source && wrapper->sourceSent && wrapper->source->IsStopped()) consumed = true;
    delete wrapper;
  }
  if (alive.IsAlive(this)) lastInput.refused.Set(consumed);
  return false;
}

void GestRecognizer::EmitNow(EvnGesture* e) {
  // The order matters: when Emit returns false the event belongs to a kept wrapper and must not be
  // touched.
  if (Emit(e, true) && !e->IsKeepAlive()) delete e;
}

void GestRecognizer::FillPoints(EvnGesture& event, String* text) const {
  if (tracks.Count() > 0) event.centre = tracks.At(0)->origin;
  for (int i = 0; i < tracks.Count(); ++i) {
    const GestTrack* track = tracks.At(i);
    // Tracks without samples are left out, so an index into points need not be the track's index.
    if (track->SampleCount() == 0) continue;
    const PointF last = track->LastSample().local;
    event.points << last;
    if (text) *text += QString("(%1,%2) ").arg(double(last.x), 0, 'g', -1).arg(double(last.y), 0, 'g', -1);
  }
}

void GestRecognizer::ReleasePending(bool deliver) {
  if (!deliver) {
    pending.Clear();
    return;
  }
  // Taken out first: a delivery may reset the recogniser, which empties
  // the list.
  QVector<EvnGesture*> events;
  {
    MutexLocker lock(pending.Mutex());
    events = pending;
    // The base class's clear empties the list without deleting the events, which now belong to the
    // local copy. The lock ends with this block, before any receiver runs.
    pending.QVector<EvnGesture*>::clear();
  }
  DeleteGuard alive(this);
  for (int i = 0; i < events.size(); ++i) {
    // If a delivery destroys the recogniser, the remaining events are deleted here, since nothing
    // else owns them.
    if (alive.IsAlive(this))
      EmitNow(events[i]);
    else
      delete events[i];
  }
}

void GestRecognizer::SetStepping(bool on) {
  if (on)
    WantsStep::Register();
  else
    WantsStep::Unregister();
}

// Asked before the target sees anything; without a widget or a parent window the event goes on to
// the target.
bool GestRecognizer::AskParentWindow(EvnGesture& event) {
  AWidget* widget = target ? target->AsWidget() : nullptr;
  AWindow* parent = widget ? widget->ParentWindow() : nullptr;
  if (!parent) return false;
  EvnCtl control(target, static_cast<void*>(&event));
  SendEvn(control, parent);
  return control.IsStopped();
}

long GestRecognizer::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, quint16(1u << 7))) {
      event.ClearHandled();
      return 0;
    }
    // The tick finds the hold of a resting finger. The base pair is chosen anew first, as ix1
    // decides which track is tested.
    if (command.cmd.Get() == CmdGestureTick && tracks.Count() > 0) {
      ChooseBasePair();
      if (GestTrack* track = Track(ix1)) DetectHold(*track);
    } else if (command.cmd.Get() != CmdGestureTick) {
      // Other commands are marked unhandled again and so reach Object::Event below.
      event.ClearHandled();
    }
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}

void GestRecognizer::Step() {
  // Pans parked for a possible tap are delivered once the gesture has lasted longer than the
  // double-click interval.
  if (pending.Count() > 0 && gestureStart.Elapsed() > DoubleClickInterval()) {
    DeleteGuard alive(this);
    ReleasePending(true);
    if (!alive.IsAlive(this)) return;
  }
  if (tickMark.IsUnset()) tickMark = TimeMark();
  // The mark is shared, so all recognisers together post at most one tick per 250 ms.
  if (tickMark.Elapsed() > 250) {
    PostCommand(this, IdNum(CmdGestureTick), 0, 0);
    tickMark = TimeMark();
  }
}

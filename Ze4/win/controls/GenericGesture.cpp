/*
 * Condenses touch gesture events into one summary that handlers can query, and passes the original
 * event on when nobody takes the summary. EvnGGesture holds the source event and has FromEvent
 * fill the flags, points and steps from it. On destruction it sends the source to the target
 * unless the summary was handled or stopped, then frees it. TakeSource and Delete end that
 * arrangement early.
 */
#include "Ze4/win/controls/GenericGesture.h"

#include <cmath>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/GestRecognizer.h"
#include "Ze4/win/shell/Application.h"

EvnKind EvnGGesture::evnKind;
EvnKind EvnTouch::evnKind;
EvnKind EvnContact::evnKind;
EvnKind EvnTap::evnKind;
EvnKind EvnTapAndHold::evnKind;
EvnKind EvnPinchGesture::evnKind;
EvnKind EvnPanGesture::evnKind;

bool EvnPanGesture::IsFlick(bool force, float factor) const {
  if (!IsEnd() && !force) return false;
  const float mmPerPixel = RelDim::MmPerPixel();
  const float diagonal = RelDim::DiagonalPixels();
  if (mmPerPixel <= 0 || diagonal <= 0) return false;
  // Speed in screen diagonals: with 0.25 mm per pixel and a diagonal of 2000 pixels, 200 mm
  // becomes 800 pixels, or 0.4. That is a flick at factor 1 but not at factor 2, which asks for
  // more than 0.6.
  const float speed = std::hypot(velocityMm.x, velocityMm.y) / mmPerPixel / diagonal;
  if (speed < 0.05f * factor) return false;
  return speed > 0.3f * factor;
}

// Flags such as begins and tap are only raised here, never cleared, so the summary should be
// fresh. Each early return leaves unknown set and no source gesture.
void GenericGesture::FromEvent(Evn& event) {
  sourceGesture = nullptr;
  sourceMouse = nullptr;
  unknown = true;
  const quint32 kind = event.kind;
  if (!event.IsGesture() || kind == EvnGGesture::evnKind) return;
  auto& gesture = static_cast<EvnGesture&>(event);
  if (kind == EvnContact::evnKind) {
    if (static_cast<EvnContact&>(event).released) return;
    begins = true;
    event.SetHandled();
  } else if (kind == EvnTap::evnKind) {
    if (static_cast<EvnTap&>(event).isDouble) {
      doubleTap = true;
    } else {
      tap = true;
      ended = true;
    }
    event.SetHandled();
  } else if (kind == EvnTapAndHold::evnKind) {
    tapAndHold = true;
    if (gesture.IsEnd()) ended = true;
  } else if (kind == EvnPanGesture::evnKind) {
    auto& pan = static_cast<EvnPanGesture&>(event);
    moving = true;
    if (pan.IsBegin()) begins = true;
    if (pan.IsEnd()) panEnded = ended = true;
    flick = pan.IsFlick(false, 1.0f);
    startPoints = pan.startPoints;
    steps.RemoveAll();
    for (int i = 0; i < pan.currentPoints.Count(); ++i) {
      // A finger without a previous point gets a zero step: current points (10,5) and (40,40) with
      // the single previous point (7,5) give (3,0) and (0,0).
      const PointF previous = i < pan.previousPoints.Count() ? pan.previousPoints.At(i) : pan.currentPoints.At(i);
      steps << (pan.currentPoints.At(i) - previous);
    }
    event.SetHandled();
  } else {
    return;
  }
  points = gesture.points;
  sourceGesture = &event;
  gestureId = gesture.Serial();
  unknown = false;
  fingers = points.Count();
}

bool GenericGesture::IsBegin(int index, int withFingers) const {
  if (!begins) return false;
  // Only a contact event carries a finger index; any other gesture begins as finger 0.
  if (index != 0) {
    const bool isContact = sourceGesture && sourceGesture->kind == EvnContact::evnKind;
    if (!isContact || static_cast<EvnContact*>(sourceGesture)->index != index) return false;
  }
  return withFingers < 0 || withFingers == fingers;
}

PointF GenericGesture::Movement() const { return steps.Count() > 0 ? steps.At(0) : PointF(); }

PointF GenericGesture::MovementSinceStart() const {
  if (points.Count() == 0 || startPoints.Count() == 0) return PointF();
  return points.At(0) - startPoints.At(0);
}

PointGlobal GenericGesture::GlobalPos() const {
  if (sourceGesture) {
    Application* app = Application::Get();
    GestRecognizer* recogniser = app ? app->Gestures() : nullptr;
    // Asked after the recogniser reset (no track 0): the summary's own
    // position stands in.
    if (recogniser && recogniser->TrackCount() > 0) {
      // The recogniser's latest sample can be newer than the position stored in the summary, so it
      // is preferred.
      const GestTrack* track = recogniser->Track(0);
      if (track->SampleCount() > 0) return track->LastSample().screen;
    }
    return globalPos;
  }
  if (sourceMouse && sourceMouse->kind == EvnMou::evnKind)
    return PointGlobal(PointF(static_cast<EvnMou*>(sourceMouse)->globalPos));
  return globalPos;
}

EvnGGesture::EvnGGesture(Evn* source, Object* target) : Evn(evnKind), source(source), target(target) {
  if (source) FromEvent(*source);
}

EvnGGesture::~EvnGGesture() {
  // Delivery has to come before the deletion below, as it sends the very object that is freed
  // there. A source marked keep-alive is left to its holder.
  if (!sourceSent) DeliverSource();
  if (source && !source->IsKeepAlive()) delete source;
  source = nullptr;
}

// Discards the summary without delivery: with source null, the destructor neither sends nor frees
// anything.
void EvnGGesture::Delete() {
  if (source) source->Delete();
  source = nullptr;
  sourceGesture = nullptr;
  Evn::Delete();
}

void EvnGGesture::DeliverSource() {
  if (!source || !target || IsHandled() || IsStopped()) return;
  // FromEvent marks most sources as handled while reading them; the target must receive the event
  // unhandled.
  source->ClearHandled();
  SendEvn(*source, target);
  sourceSent = true;
}

// Ownership passes to the caller, and marking the source as sent keeps the destructor from
// delivering it.
Evn* EvnGGesture::TakeSource() {
  Evn* taken = source;
  source = nullptr;
  sourceGesture = nullptr;
  sourceSent = true;
  return taken;
}

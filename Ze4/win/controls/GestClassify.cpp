// What the contacts do: after every accepted sample the recogniser decides
// from its tracks whether they pinch or turn, tap, hold or pan, and reports
// it. Lengths are pixels, compared with thresholds given in millimetres.

#include <cmath>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/GestRecognizer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"

namespace {

float MmOf(float pixels) { return pixels * RelDim::MmPerPixel(); }

}  // namespace

// Sets ix1 and ix2, the two tracks that scale and rotation are measured between; ix1 is also the
// track judged for taps, holds and pans. With one contact ix2 names no track yet, which is why
// Classify looks it up only from two contacts on.
void GestRecognizer::ChooseBasePair() {
  const int n = tracks.Count();
  if (n == baseCount) return;
  if (n <= 2) {
    ix1 = 0;
    ix2 = 1;
    baseCount = n;
    return;
  }
  // The contact farthest from the others and the most central one.
  QVector<float> sums(n, 0.0f);
  for (int i = 0; i < n; ++i) {
    const GestTrack* a = tracks.At(i);
    if (a->SampleCount() == 0) continue;
    for (int j = 0; j < n; ++j) {
      const GestTrack* b = tracks.At(j);
      if (j == i || b->SampleCount() == 0) continue;
      sums[i] += LineLength(a->LastSample().local, b->LastSample().local);
    }
  }
  // Example: three contacts on a line at 0, 100 and 300 have the sums 400, 300 and 500, so the
  // third is the farthest and the second the central one. Equal sums give the last and the first
  // track.
  int farthest = 0;
  int central = 0;
  for (int i = 1; i < n; ++i) {
    if (sums[i] >= sums[farthest]) farthest = i;
    if (sums[i] < sums[central]) central = i;
  }
  if (farthest == central) central = farthest < n - 1 ? farthest + 1 : farthest - 1;
  if (farthest != ix1 || central != ix2) {
    ix1 = farthest;
    ix2 = central;
    baseCount = n;
  }
}

// Runs after each stored sample. A true answer makes TakeSample reset the recogniser. False also
// stands for a base track without samples and for a recogniser destroyed during a delivery, so
// members must not be read on the strength of it.
bool GestRecognizer::Classify() {
  ChooseBasePair();
  GestTrack* t1 = Track(ix1);
  if (!t1 || t1->SampleCount() == 0) return false;
  int ended = 0;
  for (int i = 0; i < tracks.Count(); ++i)
    if (tracks.At(i)->ended) ++ended;
  const bool allEnded = ended == tracks.Count();

  // A pinch can start only while no contact has lifted; once started it stays in this branch, so
  // that the lift can be reported as its end.
  if (tracks.Count() >= 2 && (ended == 0 || multiStarted)) {
    GestTrack* t2 = Track(ix2);
    if (!t2 || t2->SampleCount() == 0) return false;
    const PointF start1 = t1->FirstSample().local, start2 = t2->FirstSample().local;
    const PointF cur1 = t1->LastSample().local, cur2 = t2->LastSample().local;
    // Two fingers that touch and lift at once are a tap, not a pinch.
    if (!(allEnded && t1->Duration() < 400 && t2->Duration() < 400)) {
      float start = LineLength(start1, start2);
      float cur = LineLength(cur1, cur2);
      float curMm = MmOf(cur);
      const float px15 = MmToPixels(15);
      // Fingers closer than 15 mm count as 15 mm apart, and the start is raised along with them.
      // From 12 to 10 mm both become 15, so the ratio is 1 and the change 0; from 40 to 10 mm the
      // ratio is 15/40, not 10/40.
      if (px15 > cur) {
        cur = px15;
        start = std::max(start, px15);
        curMm = MmOf(px15);
      }
      const float ratio = start > 0 ? cur / start : 1.0f;
      const float change = std::fabs(cur - start);

      // The rotation follows the raw angle by at most a degree per sample,
      // which also takes up the jump of the direction at 0/360 degrees.
      const double startDir = LineDirection(start1, start2).Degrees();
      const double curDir = LineDirection(cur1, cur2).Degrees();
      double raw = curDir - startDir + angleOffset;
      // Example: with rotation 5 and raw 12 the offset falls by 6, raw is recomputed as 6 and the
      // step is 1. The offset stays, so the cut-off part is not made up by later samples.
      if (raw - rotation > 1)
        angleOffset -= float(raw - rotation - 1);
      else if (raw - rotation < -1)
        angleOffset += float(rotation - raw - 1);
      raw = curDir - startDir + angleOffset;
      double step = raw - rotation;
      rotation = raw;
      // Below 20 mm the step is reported as 0, although rotation itself has already moved on.
      if (MmToPixels(20) > cur) step = 0;

      bool triggered = multiStarted;
      if (!triggered) {
        const float px2 = MmToPixels(2);
        if (change > px2) {
          triggered = true;
        } else {
          // The scale needed falls from 1.6 at 15 mm by 0.02 per millimetre to 1.1 at 40 mm, and
          // stays at 1.05 from 42.5 mm on.
          float minScale = 1.6f + (curMm - 15.0f) * (1.1f - 1.6f) / (40.0f - 15.0f);
          if (minScale < 1.05f) minScale = 1.05f;
          if (std::max(ratio, 1.0f / ratio) > minScale) triggered = true;
          const float d = std::clamp(curMm, 10.0f, 50.0f);
          // The angle needed falls from 10 degrees at 10 mm to 1 degree at 50 mm; at 30 mm it is
          // 10 - 20 × 9 / 40 = 5.5 degrees.
          const float minAngle = 10.0f + (d - 10.0f) * (1.0f - 10.0f) / (50.0f - 10.0f);
          if (std::fabs(rotation) > std::fabs(minAngle)) triggered = true;
        }
      }
      if (triggered) {
        // The scale is taken from a distance 2 mm shorter: fingers going from 30 to 33 mm report
        // 31/30, not 33/30.
        cur -= MmToPixels(2);
        const double newScale = start > 0 ? double(cur) / double(start) : 1.0;
        const double scaleStep = scale != 0 ? newScale / scale : 1.0;
        scale = newScale;
        if (rotation != 0 && !rotateStarted) {
          // The first turning event reports no rotation; later ones count
          // from there.
          rotation = 0;
          step = 0;
          rotateStarted = true;
        }
        auto* pinch = new EvnPinchGesture(Degree(rotation, true), scale);
        // The base pair comes first in both lists and the other contacts follow in the same order,
        // so equal indices belong to the same finger.
        pinch->points << cur1 << cur2;
        pinch->startPoints << start1 << start2;
        for (int i = 0; i < tracks.Count(); ++i) {
          if (i == ix1 || i == ix2 || tracks.At(i)->SampleCount() == 0) continue;
          pinch->points << tracks.At(i)->LastSample().local;
          pinch->startPoints << tracks.At(i)->FirstSample().local;
        }
        pinch->rotationStep = Degree(step, true);
        pinch->scaleStep = scaleStep;
        pinch->centre = LineMidpoint(cur1, cur2);
        if (!multiStarted) {
          pinch->SetBegin(true);
          multiStarted = true;
        }
        // The first lifted finger ends the pinch for all of them. Later samples only drop their
        // event, but still return allEnded so that the last lift leads to the reset.
        if (ended > 0) {
          if (multiEndSent) {
            delete pinch;
            return allEnded;
          }
          pinch->SetEnd(true);
          multiEndSent = true;
        }
        // Emit owns the pinch from here, and the return reads just a local, so a reset during the
        // delivery does no harm.
        Emit(pinch, false);
        return allEnded;
      }
    }
  }

  // One contact: the base track. A receiver may reset the recogniser while
  // it handles an event, which destroys a chained one: after a delivery
  // nothing of it is touched unless it is still there.
  DeleteGuard alive(this);
  GestTrack* t0 = t1;
  bool tapCandidate = true;
  bool wait = false;
  bool handled = false;
  // Distance rules a tap out only while all contacts are down; after a lift, only a pan or pinch
  // already started does.
  if (panStarted || multiStarted)
    tapCandidate = false;
  else if (t0->maxDistance > TouchSlop::Pixels() && ended == 0)
    tapCandidate = false;
  if (tapCandidate) {
    const bool held = DetectHold(*t0);
    if (!alive.IsAlive(this)) return false;
    if (held) {
      handled = true;
    } else if (allEnded) {
      auto* tap = new EvnTap;
      String text;
      FillPoints(*tap, &text);
      LogLine(QString("Tap: nPts:%1 %2").arg(tap->points.Count()).arg(text));
      const qint64 dt = lastTapTime.Elapsed();
      const PointF last = t0->LastSample().local;
      const float dist = std::trunc(LineLength(last, lastTapPosition));
      if (dt >= 0 && dt < DoubleClickInterval() && dist < 0.5f * UiUnitPixels(0)) {
        // The lastTap values are left alone here, so a third tap is again compared with the first
        // one, not with the second.
        tap->isDouble = true;
        tap->sequence = quint32(lastTapSerial);
      } else {
        lastTapTime = TimeMark();
        lastTapPosition = tap->Point(0);
        lastTapSerial = int(tap->Serial());
      }
      // DetectHold sets tapExcluded once it has reported a hold, so lifting the finger afterwards
      // gives no tap, even if nobody handled the hold.
      if (!tapExcluded) {
        Emit(tap, false);
        if (!alive.IsAlive(this)) return false;
      } else {
        delete tap;
      }
      // Must follow the delivery, because Emit drops its event while ignoreRest is set.
      ignoreRest = true;
      handled = true;
    } else if (!tapExcluded) {
      // It may still become a tap, so a pan made below is parked in pending until that is settled.
      wait = true;
    }
  }
  // A tap or a taken hold discards the parked pans; when a tap is ruled out they are delivered
  // now, ahead of the newer pan. While waiting they stay.
  if (pending.Count() > 0) {
    if (handled)
      ReleasePending(false);
    else if (!wait)
      ReleasePending(true);
    if (!alive.IsAlive(this)) return false;
  }
  if (!handled) {
    const PointF previousPos = t0->PreviousSample().local;
    const PointF lastPos = t0->LastSample().local;
    const float step = LineLength(previousPos, lastPos);
    const float threshold = tracks.Count() > 1 ? 7.0f : 0.2f;
    // A pan starts with a step of at least 7 mm among several contacts or 0.2 mm for one. Once it
    // runs, or when all contacts have lifted, the size of the step no longer matters, so the end
    // is reported even without movement.
    if (!(MmToPixels(threshold) > step && !panStarted && !allEnded)) {
      auto* pan = new EvnPanGesture(lastPos, previousPos, t0->FirstSample().local);
      pan->direction = LineDirection(t0->FirstSample().local, lastPos);
      pan->velocityMm = t0->VelocityMm(250);
      pan->velocityPixels = t0->Velocity(250);
      FillPoints(*pan);
      if (allEnded) pan->SetEnd(true);
      if (!panStarted) pan->SetBegin(true);
      if (wait) {
        pending.Add(pan);
      } else {
        ReleasePending(true);
        // Emit has not been given the pan yet, so it has to be deleted here.
        if (!alive.IsAlive(this)) {
          delete pan;
          return false;
        }
        // Copied first, because a receiver that feeds another sample to Touch replaces lastInput.
        const int index = lastInput.index;
        const bool fromMouse = lastInput.fromMouse.IsSet();
        Emit(pan, false);
        if (!alive.IsAlive(this)) return false;
        panStarted = true;
        if (fromMouse) {
          if (Application* app = Application::Get()) {
            const GestTrack* track = Track(index);
            // Emit has just stored in refused whether a receiver stopped the pan; a stopped one is
            // not entered as a mouse contact.
            if (track && track->ended)
              app->SetMouseContact(index, false);
            else if (track && !lastInput.refused.IsSet())
              app->SetMouseContact(index, true);
          }
        }
      }
    }
  }
  return allEnded;
}

// Called for new samples and also from the tick, since a finger that rests sends no samples. True
// only if a receiver handled the hold without stopping it.
bool GestRecognizer::DetectHold(GestTrack& track) {
  if (holdSent || track.SampleCount() == 0) return false;
  const qint64 held = qint64(System::ElapsedMs()) - track.FirstSample().time;
  if (track.maxDistance < MmToPixels(1.1f) && held > holdTime) {
    auto* hold = new EvnTapAndHold;
    FillPoints(*hold);
    // Set before the delivery, so that a nested call cannot report the same hold twice.
    holdSent = tapExcluded = true;
    DeleteGuard alive(this);
    // Sent synchronously to keep the event readable: its flags are needed before it is deleted.
    const bool owns = Emit(hold, true);
    const bool taken = hold->IsHandled() && !hold->IsStopped();
    if (owns && !hold->IsKeepAlive()) delete hold;
    if (!alive.IsAlive(this)) return false;
    // A taken hold silences the gesture until its last finger lifts; one not taken may still turn
    // into a pan.
    if (taken) {
      ignoreRest = true;
      return true;
    }
  }
  return false;
}

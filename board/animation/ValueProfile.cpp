/*
 * Computes a value over time from chained segments of constant acceleration. Segments are added
 * after Init, and the first reading solves their missing speeds, accelerations and distances;
 * adding another makes the next reading solve again.
 */
#include "board/animation/ValueProfile.h"

#include "Ze4/sys/System.h"

namespace {

qint64 Now() { return qint64(System::ElapsedMs()); }

}  // namespace

// Resets every field, so StartValue has to be set after this call.
void ValueProfile::Init(qint64 startTime, int noContinuity) {
  *this = ValueProfile();
  StartTime = startTime == -1 ? Now() : startTime;
  NoContinuity = noContinuity;
}

int ValueProfile::AddSegment(qint64 ms) {
  if (SegCount >= kMaxSegments) return -1;
  const int i = SegCount++;
  SegDuration[i] = ms;
  KnownDuration[i] = true;
  Solved = false;
  return i;
}

bool ValueProfile::AddSpeedSegment(qint64 ms, float speed) {
  const int i = AddSegment(ms);
  if (i < 0) return false;
  SegSpeed[i] = speed;
  KnownSpeed[i] = true;
  return true;
}

bool ValueProfile::AddDistanceSegment(qint64 ms, float distance) {
  const int i = AddSegment(ms);
  if (i < 0) return false;
  SegDistance[i] = distance;
  KnownDistance[i] = true;
  return true;
}

// Runs front to back, because each segment's end speed becomes the next one's start speed unless
// that is already known.
void ValueProfile::Solve() {
  const bool carry = NoContinuity == 0;
  for (int i = 0; i < SegCount; ++i) {
    const float d = float(SegDuration[i]);
    float& speed = SegSpeed[i];
    float& accel = SegAccel[i];
    if (KnownDistance[i]) {
      if (SegDuration[i] == 0) {
        accel = 0;
      } else if (!carry) {
        speed = SegDistance[i] / d;
        accel = 0;
      } else {
        // Solves distance = speed * d + accel * d * d / 2 for accel: from speed 0, 100 in 10 ms
        // gives 2, and an end speed of 20.
        accel = 2 * (SegDistance[i] - speed * d) / (d * d);
      }
    } else {
      if (carry && KnownSpeed[i + 1] && SegDuration[i] != 0) accel = (SegSpeed[i + 1] - speed) / d;
      SegDistance[i] = speed * d + accel * d * d / 2;
    }
    if (!KnownSpeed[i + 1] && carry) SegSpeed[i + 1] = speed + accel * d;
  }
  Solved = true;
}

float ValueProfile::ValueAt(qint64 time) {
  const qint64 t = time == -1 ? Now() : time;
  if (!Solved) Solve();
  float sum = 0;
  qint64 start = StartTime;
  for (int i = 0; i < SegCount; ++i) {
    const qint64 end = start + SegDuration[i];
    // The end is exclusive, so a time on a boundary belongs to the next segment; segments already
    // passed add their whole distance.
    if (start <= t && t < end) {
      const float dt = float(t - start);
      sum += SegSpeed[i] * dt + SegAccel[i] * dt * dt / 2;
      break;
    }
    if (start < t) sum += SegDistance[i];
    start = end;
  }
  return StartValue + sum;
}

qint64 ValueProfile::TotalDuration() const {
  qint64 total = 0;
  for (int i = 0; i < SegCount; ++i) total += SegDuration[i];
  return total;
}

// Strict, so at exactly the end time the profile still counts as running.
bool ValueProfile::IsFinished() const { return StartTime + TotalDuration() < Now(); }

float ValueProfile::TotalDistance() {
  if (!Solved) Solve();
  float sum = 0;
  for (int i = 0; i < SegCount; ++i) sum += SegDistance[i];
  return sum;
}

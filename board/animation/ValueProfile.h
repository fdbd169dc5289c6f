#pragma once
// A value that changes over time as a short chain of timed segments, each
// with a constant acceleration: fades and dimming overlays read their
// opacity from one, and the board window reads one while it paints. The
// missing speeds, accelerations and distances are worked out once, at the
// first reading.

#include <QtCore/QtGlobal>

class ValueProfile {
 public:
  static constexpr int kMaxSegments = 10;

  // Clears every segment; start time -1 means now.
  void Init(qint64 startTime, int noContinuity = 0);
  // A segment whose duration and start speed (value per ms) are known.
  // False when the profile already holds its ten segments.
  bool AddSpeedSegment(qint64 ms, float speed);
  // A segment whose duration and change of value are known.
  bool AddDistanceSegment(qint64 ms, float distance);
  // The value at the time (System clock ms; -1: now). Before the start it is
  // the start value, after the end the start value plus every distance.
  float ValueAt(qint64 time = -1);
  // The last segment ended before now.
  bool IsFinished() const;
  float TotalDistance();
  // The total of the segments' durations.
  qint64 TotalDuration() const;
  // Works out what the segments leave open; done once.
  void Solve();

  qint64 StartTime = 0;
  float StartValue = 0;
  qint64 SegDuration[kMaxSegments] = {};
  float SegDistance[kMaxSegments] = {};
  float SegSpeed[kMaxSegments + 1] = {};
  float SegAccel[kMaxSegments] = {};
  bool KnownDuration[kMaxSegments] = {};
  bool KnownDistance[kMaxSegments] = {};
  bool KnownSpeed[kMaxSegments + 1] = {};
  qint32 SegCount = 0;
  // Not 0: each segment runs at its own even speed, nothing is carried over.
  qint32 NoContinuity = 0;
  bool Solved = false;

 private:
  // Appends a segment of the duration; its index, or -1 when full.
  int AddSegment(qint64 ms);
};

// The board's name for the same curve.
using MotionProfile = ValueProfile;

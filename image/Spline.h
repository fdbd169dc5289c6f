#pragma once
// Tone curves: a natural cubic spline through a few control points (x, y) and
// the float lookup tables sampled from it, one entry per whole x.
//
// Curve points travel between parts as an arrFloat of x, y pairs. The tables
// are plain blocks from new[]; their callers free them with delete[].

#include "Ze4/sys/tPoint.h"
#include "image/ImgParms.h"

class SPLine : public arrPointF {
 public:
  SPLine() = default;
  SPLine(const SPLine&) = delete;
  SPLine& operator=(const SPLine&) = delete;

  void AddPoint(float px, float py);
  // Solves the second derivatives once; the points are all added before the
  // first query, so the solution is never redone.
  void Prepare();
  // The curve in interval i, from point i - 1 to point i (1 <= i <= n - 1); 0
  // for an interval the curve does not have.
  float ValueAt(int i, float px);
  // Samples the curve at unit steps from the first point's x into the table
  // (at most count entries), clamped to lo..hi when lo < hi, each divided by
  // its x when the per-x flag is set; past the last sample up to the last
  // point's x the last value repeats. Returns the number of entries written.
  int FillTable(float* table, int count, float lo, float hi);
  // Appends (x, value) at the given step through every interval; false (and
  // nothing added) for a step that would never advance.
  bool AddPoints(arrPointF& out, float step);

  void SetPerX(bool on) { perX = on; }

 private:
  friend float* CurveTable(const arrFloat& points, bool perX, float lo, float hi);

  // The table entry for the (clamped) value v at x.
  float Sample(float v, float px) const;
  // FillTable; with toCount the last value repeats up to count rather than up
  // to the last point's x.
  int Fill(float* table, int count, float lo, float hi, bool toCount);

  arrFloat h;
  arrFloat M;
  arrFloat ys;
  arrFloat xs;
  bool ready = false;
  bool perX = false;
};

// The Thomas algorithm without pivoting on unknowns 1..m: the solution replaces
// rhs[1..m]. Does nothing when an array is too short for m unknowns.
void SolveTridiagonal(arrFloat& sub, arrFloat& main, arrFloat& super, arrFloat& rhs, int m);

// A new table of max(256, last x - first x + 1) floats from the curve through
// the pairs; a pair equal to the one before it is skipped. Entries past the
// curve's samples repeat the last one (divided by its x with perX), so every
// entry is set. Null when the table cannot be allocated.
float* CurveTable(const arrFloat& points, bool perX, float lo, float hi);

// out is emptied and receives the curve's samples at unit steps.
void CurvePoints(const arrFloat& points, arrPointF& out);

// A new table holding value - table[i] for i in 0..count-1; null when it
// cannot be allocated or count is not positive.
float* ComplementTable(const float* table, int count, float value);

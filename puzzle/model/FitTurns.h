#pragma once
// The turns an arranging of a group computes again and again. A fit place
// (Piece::GetFitPos) turns the offset between two home centres and two
// corner offsets of a piece's rectangle, and a group repeats a few of those
// offsets (its pieces' sizes, the distances of neighbours' centres): each
// turn is computed once and kept. The places come out the same to the pixel
// as GetFitPos's: the kept part is exactly what RotateAround adds to the
// centre, and the addition is made as it makes it.

#include <vector>

#include "Ze4/sys/tPoint.h"

class FitTurns {
 public:
  // Room for the turns of about this many pieces: two or three offsets a
  // piece, from 64 to 32768 entries.
  explicit FitTurns(int pieces = 0);

  // RotateAround(p, centre, an angle of these radians): for the offsets
  // between pieces, and for the corners of a piece about its centre, which
  // few sizes share (a small table that stays in the cache).
  PointF Around(const PointF& p, const PointF& centre, float radians) { return Around(p, centre, radians, offsets); }
  PointF CornerAround(const PointF& p, const PointF& centre, float radians) {
    return Around(p, centre, radians, corners);
  }
  // Degree(degrees).Value(false), kept for the last two values asked for
  // (a group's pieces share their turn).
  float Radians(int degrees);

 private:
  struct Turn {
    double dx = 0;
    double dy = 0;
    float radians = 0;
    bool known = false;
    float x = 0;
    float y = 0;
  };
  struct Table {
    std::vector<Turn> turns;
    int shift = 58;
  };
  static void Size(Table& table, int bits);
  static PointF Around(const PointF& p, const PointF& centre, float radians, Table& table);

  Table offsets;
  Table corners;
  int lastDegrees[2] = {0, 0};
  float lastRadians[2] = {0, 0};
  bool lastKnown[2] = {false, false};
};

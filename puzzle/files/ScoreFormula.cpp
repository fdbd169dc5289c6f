#include "puzzle/files/ScoreFormula.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/ScoreRecord.h"

namespace {
// A count raised to the exponent, in double and rounded to single. Counts
// below 1 (no links, no border) give 0, never a not-a-number.
float PowerOf(double count) {
  if (!(count > 0)) return 0.0f;
  return float(std::pow(count, double(ScoreFormula::Exponent)));
}

// A counter as a whole number; counters read from a text may lie beyond
// 32 bits.
int WholeCount(double value) {
  if (std::isnan(value)) return 0;
  return int(std::max(std::min(value, double(INT_MAX)), double(INT_MIN)));
}
}  // namespace

float ScoreFormula::ShapeFactor(int shapeType) {
  switch (shapeType) {
    case 1:
      return 1.1f;
    case 2:
      return 2.8f;
    case 3:
      return 2.7f;
    case 4:
      return 3.0f;
    case 5:
      return 1.7f;
    case 6:
      return 0.85f;
    case 10:
      return 1.2f;
    case 12:
      return 2.5f;
    case 15:
      return 1.4f;
    default:
      return 1.0f;
  }
}

void ScoreFormula::Setup(const Point& at, int shapeType, bool noRotation, bool blackWhite,
                         bool mystery) {
  grid = at;
  const int c = grid.x, r = grid.y;
  const int n = 2 * c * r - c - r;
  S = ShapeFactor(shapeType);
  F = 1.0f;
  if (noRotation) F *= NoRotationFactor;
  if (blackWhite) F *= BlackWhiteFactor;
  if (mystery) F *= MysteryFactor;
  P = PowerOf(n);
  const float product = F * S * P * float(n) * 0.1f;
  B = float(1000.0 + double(product));
  T = TimeBase + TimePerLink * float(n);
  M = DropCoefficient;
  R = -P * F;
}

int ScoreFormula::Points(const ScoreRecord& record) const {
  using K = ScoreRecord;
  const float si = float(record.Num(K::Si));
  const float a = PowerOf(record.Num(K::Si));
  const float b = PowerOf(record.BorderCount());
  const double cn = record.Num(K::Cn), ec = record.Num(K::Ec);
  const int d = WholeCount(cn - ec > 0 ? cn - ec : 0);
  const int f = WholeCount(cn < ec ? cn : ec);
  const float cl = float(record.Num(K::Cl));
  const float ps = float(record.Num(K::Ps));

  const float g = F * S * (float(d) * a / 2 + float(f) * b / 2);
  const float l = float(record.Num(K::Tm)) * T / 1000;
  const float m = M * a * float(record.Num(K::Mo));
  // A puzzle without links (one piece) has no link share to take back.
  const float share = si != 0 ? B * (cl / 2) / si : 0.0f;
  const float o = R * S * cl / 2 - share - M * a * float(record.Num(K::Hl)) * 3;
  const float turned = ps != 0 ? float(record.Num(K::Rd)) / ps : 0.0f;
  const float dd = -(B + g) * (1 - NoRotationFactor) * turned;
  const float e = CarriedCoefficient * P * float(record.Num(K::Cg)) / 2;
  const float gg = ColourCoefficient * P * float(record.Num(K::Sc)) / 2;

  const double total = double(B) + double(g) + double(l) + double(m) + double(o) + double(dd) +
                       double(e) + double(gg);
  // Counters read from a text can be anything; the points stay a number.
  if (std::isnan(total)) return 0;
  if (total >= double(INT_MAX)) return INT_MAX;
  if (total <= double(INT_MIN)) return INT_MIN;
  return int(total);
}

void ScoreFormula::Setup(const Point& at, const PuzHeader& header) {
  Setup(at, header.level.shape, header.IsNoRotable(), header.level.IsBlackWhite(),
        header.IsMystery());
}

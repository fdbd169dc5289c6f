/*
 * Writes the six cubic segments of one side of a jigsaw piece, drawing every size from the
 * puzzle's generator. A SideFrame turns distances along and across the side into picture
 * coordinates and finds the corners; the generator then redraws the whole side, moving, turning or
 * shrinking the head, until its box clears the tabs nearby or the head gets too small. Only then
 * are the tab counters updated and the box stored on both pieces. Sides must be written in the
 * order 0 to 3, since a side starts at the end of the previous one and side 3 closes on node 0.
 */
#include "puzzle/cut/EdgeJigsaw.h"

#include <cmath>

#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

// The last version without the tab-balance bias, and the last game version
// whose jiggy sides keep the shoulders of the first jiggy form.
namespace {
// The bias is gated by savedVersion and the jiggy form by generatorVersion, so the two can switch
// independently. Both tests are strictly greater: 203 and 207 are the first values with the newer
// behaviour.
constexpr qint32 kLastUnbiasedVersion = 202;
constexpr qint32 kLastFirstJiggyVersion = 206;
}  // namespace

PointF Plus(const PointF& a, const PointF& b) { return PointF(a.x + b.x, a.y + b.y); }

PointF Lerp(const PointF& a, const PointF& b, float t) {
  return PointF(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

SideFrame::SideFrame(PieceBz& piece, int side, float variation, float ampDivisor)
    : piece(piece), puzzle(*piece.GetOwner()), s(side) {
  rows = puzzle.GetRows(-1);
  cols = puzzle.GetCols(-1);
  row = piece.GetRow();
  col = piece.GetCol();
  lastRow = rows - 1;
  lastCol = cols - 1;
  const Image* picture = puzzle.workingPicture.get();
  const float width = picture ? float(picture->Width()) : 0.0f;
  const float height = picture ? float(picture->Height()) : 0.0f;
  // Sides 0 and 2 run along the width, 1 and 3 along the height. A picture 1000 wide with 10
  // columns gives L = 100, and a divisor of 20 gives amp = 5. Without a working picture both are
  // 0.
  L = (s == 0 || s == 2) ? width / float(cols) : height / float(rows);
  amp = L / ampDivisor;
  v = variation;
  piece.GetSide(record, s);
  base = record.start;
  if (!record.border && record.neighbour >= 0) across = dynamic_cast<PieceBz*>(puzzle.GetPiece(record.neighbour));
}

int SideFrame::R(int n) { return puzzle.random.Int(n); }

float SideFrame::U(float lo, float hi) {
  // With v = 0.5 the range [0.2, 1] has its middle at 0.6 and half 0.4, so the draw lies between
  // 0.4 and 0.8.
  const float half = (hi - lo) / 2;
  const float mid = lo + half;
  return float(puzzle.random.Real(double(mid - half * v), double(mid + half * v)));
}

int SideFrame::Sign() { return R(1000) < 500 ? -1 : 1; }

// The sides run clockwise: right along the top, down, left, then up. Off(10, 2) is (10, 2) on side
// 0 and (-2, 10) on side 1, both pointing into the cell.
PointF SideFrame::Off(float along, float acrossBy) const {
  switch (s) {
    case 0:
      return PointF(along, acrossBy);
    case 1:
      return PointF(-acrossBy, along);
    case 2:
      return PointF(-along, -acrossBy);
    default:
      return PointF(acrossBy, -along);
  }
}

PointF SideFrame::At(float along, float acrossBy) const { return Plus(base, Off(along, acrossBy)); }

// The top-left cell needs no entry: its outline starts at side 0, where StartPoint returns base
// unmoved.
bool SideFrame::IsCornerCell() const {
  return (col == lastCol && (row == 0 || row == lastRow)) || (col == 0 && row == lastRow);
}

// Node 11 ends side 1 of the piece up left, which is its bottom-right corner and this cell's
// top-left one. That piece must already have its outline, or the corner read here is not the final
// one.
PointF SideFrame::StartPoint(const std::function<float()>& shift) {
  if (s > 0) return piece.Node(PieceBz::kNodesPerSide * s - 1).b;
  if (col > 0 && row > 0) {
    PieceBz* corner = Cell(-1, -1);
    return corner ? corner->Node(11).b : base;
  }
  if (col > 0) return At(shift(), 0);
  if (row > 0) return At(0, shift());
  return base;
}

PointF SideFrame::EndPoint(const std::function<float()>& shift) {
  if (s == 3) return piece.Node(0).a;
  // Node 18 starts side 3 of the piece up right, so its a is that piece's bottom-left corner,
  // shared with this cell's top right.
  if (s == 0 && row > 0 && col < lastCol) {
    PieceBz* corner = Cell(-1, 1);
    return corner ? corner->Node(18).a : base;
  }
  if (record.endCornerMark) return IsCornerCell() ? At(L, 0) : At(L, shift());
  if (record.border) return At(L + shift(), 0);
  const float along = shift();
  const float acrossBy = shift();
  return At(L + along, acrossBy);
}

namespace {

// Shears a point across the side by its distance along it.
PointF Tilt(const SideFrame& f, const PointF& p, float shift) {
  // The shift grows from 0 at base to its full size at distance L: on side 0 with L = 100 and
  // shift 5, a point 40 along moves down by 2.
  const float d = (f.s == 0 || f.s == 2) ? p.x - f.base.x : p.y - f.base.y;
  const float by = d * shift / f.L;
  switch (f.s) {
    case 0:
      return PointF(p.x, p.y + by);
    case 1:
      return PointF(p.x + by, p.y);
    case 2:
      return PointF(p.x, p.y - by);
    default:
      return PointF(p.x - by, p.y);
  }
}

bool TouchesAny(const QVector<RectF>& others, const RectF& rect) {
  for (const RectF& other : others)
    if (TabRectsTouch(other, rect)) return true;
  return false;
}

void AddTabRects(QVector<RectF>& list, const PieceBz& piece) {
  for (int s = 0; s < PieceBz::kSides; ++s)
    if (!piece.SideRect(s).IsNull()) list.append(piece.SideRect(s));
}

}  // namespace

bool TabRectsTouch(const RectF& a, const RectF& b) {
  const float dx = std::fabs((a.x + a.width / 2) - (b.x + b.width / 2));
  const float dy = std::fabs((a.y + a.height / 2) - (b.y + b.height / 2));
  // Boxes with one common centre must return here, since the ratio below would divide 0 by 0.
  // Otherwise centres 30 and 10 apart give a ratio of 1/3 and a margin of about 3.3; exactly
  // diagonal centres give none.
  if (dx == 0 && dy == 0) return true;
  const double ratio = std::fabs(double(qMin(dx, dy)) / double(qMax(dx, dy)));
  const double margin = (1 - ratio) * 0.5 * 10;
  const double left = a.x - margin;
  const double top = a.y - margin;
  const double right = double(a.x + a.width) + margin;
  const double bottom = double(a.y + a.height) + margin;
  return b.x <= right && double(b.x + b.width) >= left && b.y <= bottom && double(b.y + b.height) >= top;
}

float FindFreeShift(int s, const RectF& rect, const QVector<RectF>& others, float offset, float lo, float hi,
                    float amp) {
  const float range = std::fabs(hi - lo);
  const float step = amp / 4 < 1 ? 1.0f : amp / 4;
  int d = 0;
  while (float(d) < range) {
    for (int j = 0; j < 2; ++j) {
      // t is the move from the box's present place, at the resulting distance from the side's
      // middle. With offset 3, limits -10 and 10 and d = 2, the candidates are t = -11 (at -8) and
      // t = 5 (at 8).
      const float t = j == 0 ? lo - offset + float(d) : hi - offset - float(d);
      const float at = offset + t;
      if (lo <= at && at <= hi) {
        RectF moved = rect;
        switch (s) {
          case 0:
            moved.x += t;
            break;
          case 1:
            moved.y += t;
            break;
          case 2:
            moved.x -= t;
            break;
          default:
            moved.y -= t;
            break;
        }
        if (!TouchesAny(others, moved)) return at;
      }
    }
    // The cast drops the fraction: a step of 2.5 tries d = 0, 2, 4. The minimum step of 1 keeps d
    // growing, so the loop ends.
    d = int(float(d) + step);
  }
  return 0;
}

void EdgeJigsaw(PieceBz& piece, int s, const PuzzParms& style) {
  const bool drips = style.drips.IsSet();
  const bool jiggy = style.jiggy.IsSet();
  SideFrame f(piece, s, drips ? 1.0f : 0.5f, jiggy ? 60.0f : 20.0f);
  Puzzle& puzzle = f.puzzle;
  const float L = f.L;
  const float amp = f.amp;

  // Set-up.
  piece.SetNodeCount(s, PieceBz::kNodesPerSide);
  float bias = 0;
  qint32& balance = puzzle.shapeParms[s];
  // A positive balance makes sign +1 likelier. On a 10 by 10 grid there are 180 inner edges, so a
  // balance of 9 gives a bias of 160, and -1 then needs a draw below 50 out of 260. The balance
  // fades by truncation, 9 to 8 and 1 to 0.
  if (puzzle.savedVersion > kLastUnbiasedVersion) {
    const int edges = 2 * f.rows * f.cols - f.rows - f.cols;
    bias = edges > 0 ? float(double(balance) * 32 * 100 / edges) : 0.0f;
    balance = qint32(balance * 0.95);
  }
  const float n = 100 + bias;
  int sign = f.R(n > 0 ? int(n) : 0) < 50 ? -1 : 1;
  bool flipped = false;
  if (jiggy) {
    // A jiggy piece must not end with all its tabs the same way.
    int count = 0;
    const Piece* target = &piece;
    if (s == 3) {
      count = PieceBz::CountSidesWithTab(piece, sign);
    } else if (s == 0 && f.across) {
      target = f.across;
      count = PieceBz::CountSidesWithTab(*f.across, -sign);
    }
    // For a piece without border sides, three sides already alike force the fourth to differ; with
    // one border side two are enough. The flipped mark stops the retries below from turning the
    // sign back.
    if (count == 3 - target->CountBorderSides()) {
      sign = -sign;
      flipped = true;
    }
  }
  const float shift = f.U(-1, 1) * amp;
  const int initialSign = sign;
  // This must come before the loop, whose first attempt collects the tab boxes of all the piece's
  // neighbours.
  if (f.across) piece.AddNeighbour(*f.across, false);
  float maxShift = 2 * amp;
  float shift2 = maxShift * f.U(-1, 1);
  float k = f.U(0.7f, 1.3f);
  if (drips || jiggy) k = 1;
  int attempt = -1;
  int phase = 0;
  QVector<RectF> others;
  RectF rect;

  for (;;) {
    ++attempt;
    // Every draw of an attempt is made before anything is decided; the
    // operands are taken one statement at a time to keep their order.
    const int s1 = f.R(1000) < 500 ? 1 : -1;
    const int s2 = f.R(1000) < 500 ? 1 : -1;
    const int ns = -sign;
    int mode1 = 1;
    int mode2 = 1;
    float u = f.U(0.2f, 1);
    float e1 = 2 * amp * u * float(f.Sign());
    u = f.U(0.2f, 1);
    float e2 = 2 * amp * u * float(f.Sign());
    float along = 2 * amp * f.U(0.5f, 1);
    const PointF p1 = f.Off(along, -amp * f.U(0.5f, 1) * float(s1));
    along = -2 * amp * f.U(0.5f, 1);
    const PointF p2 = f.Off(along, float(-0.5 * double(amp) * double(f.U(0.5f, 1)) * ns));
    along = -2 * amp * f.U(0.5f, 1);
    const PointF p3 = f.Off(along, -amp * f.U(0.5f, 1) * float(s2));
    along = 2 * amp * f.U(0.5f, 1);
    const PointF p4 = f.Off(along, float(-0.5 * double(amp) * double(f.U(0.5f, 1)) * ns));
    const float c1 = f.U(-1, -1);
    const float c2 = f.U(-1, -1);
    PointF j1;
    j1.x = 0.5f * amp * f.U(-1, 1);
    j1.y = 0.5f * amp * f.U(-1, 1);
    PointF j2;
    j2.x = 0.5f * amp * f.U(-1, 1);
    j2.y = 0.5f * amp * f.U(-1, 1);
    const float j3 = 0.5f * amp * f.U(-1, 1);
    const float j4 = 0.5f * amp * f.U(-1, 1);
    const float neckAdj = f.U(-0.05f * L, 0.025f * L);
    float bulge = f.U(0.5f, 1) * k;
    // This value is overwritten at once, but dropping the draw would shift every later number and
    // change the outline a seed produces.
    float headAdj = f.U(-0.85f, 1) * L * 0.05f;
    headAdj = f.U(-0.5f, 1.75f) * L * 0.05f;
    const float tilt = f.U(-1, 1);
    if (jiggy) {
      bulge = f.U(0.001f, 0.005f);
      headAdj = f.U(-0.25f, 1.75f) * L * 0.05f;
      maxShift = L / 12;
      if (puzzle.generatorVersion > kLastFirstJiggyVersion) {
        u = f.U(0.1f, 2);
        e1 = 2 * amp * u * float(f.Sign());
        u = f.U(0.1f, 2);
        e2 = 2 * amp * u * float(f.Sign());
        mode1 = mode2 = 2;
      }
    }
    if (drips) {
      e1 = e2 = 1;
      maxShift = 4 * amp;
      headAdj = f.U(0.25f, 3.5f) * amp;
      headAdj = f.U(0.25f, 4.5f) * amp;
      bulge = f.U(0.1f, 0.3f);
    }
    float headW = L / 4;
    float headH = float((double(L) / 3.5 + double(headAdj)) * double(k));
    float neck = (headW / 2 + neckAdj) * k;
    float centre = L / 2 + shift2;
    if (jiggy) {
      headH = (L / 4 + headAdj) * k;
      headW = f.U(L / 4, L / 3.8f);
      neck = headH * 0.25f;
    }
    if (drips) {
      headW = f.U(0.5f * headH, headH);
      neck = headH * f.U(0.2f, 0.35f);
      // Drips draw a new centre in each attempt instead of using L / 2 + shift2. With L = 100 and
      // headW = 30 it falls between 30 and 70, a full head width from either end.
      centre = L > 2 * headW ? f.U(headW, L - headW) : f.U(0.75f * headW, L - 0.75f * headW);
    }

    BezierNode& n0 = f.N(0);
    n0.a = f.StartPoint([e1] { return e1; });
    n0.b = Tilt(f, f.At(centre - headW / 2 + j1.x, j1.y), shift);
    // The diagonal piece that meets this side at its start corner: for side 0 node 12, the start
    // of side 2 of the piece up left; for side 1 node 18, the start of side 3 of the piece up
    // right.
    PieceBz* firstDiagonal = s == 0 ? f.Cell(-1, -1) : s == 1 ? f.Cell(-1, 1) : nullptr;
    if (mode1 == 1 && firstDiagonal)
      n0.c = Lerp(firstDiagonal->Node((6 * s + 12) % 24).c, n0.a, c1 + 2);
    else
      n0.c = Plus(n0.a, p1);
    n0.d = Plus(n0.b, p2);

    BezierNode& n5 = f.N(5);
    n5.b = f.EndPoint([e2] { return e2; });
    PieceBz* secondDiagonal = s == 0 ? f.Cell(-1, 1) : s == 3 ? f.Cell(-1, -1) : nullptr;
    if (mode2 == 1 && secondDiagonal)
      n5.d = Lerp(secondDiagonal->Node((6 * s + 17) % 24).d, n5.b, c2 + 2);
    else
      n5.d = Plus(n5.b, p3);
    n5.a = f.At(centre + headW / 2 + j2.x, j2.y);
    n0.b = Tilt(f, n0.b, shift);
    n5.c = Plus(n5.a, p4);

    // A straight side leaves in the first attempt, after the draws above, so it still advances the
    // generator but stores no tab box and counts no tab.
    if (f.record.border || piece.KeepsStraightSides() || (f.across && f.across->KeepsStraightSides())) {
      piece.StraightSide(PieceBz::kNodesPerSide * s, n0.a, n5.b);
      return;
    }

    float ctrl = 1.2f;
    float neckAlong = headW / 10;
    if (jiggy) {
      ctrl = 0.05f;
      neckAlong = f.U(headW / 200, headW / 100);
    }
    // A factor above 1 carries the control point past the joint on the line from n0.d, so the
    // curve passes smoothly: a bulge of 0.6 gives 1.5. For jiggy the factor is 0.05, which leaves
    // the point near n0.d and makes a sharp corner.
    const float t = qMax(ctrl, 2.5f * bulge);
    BezierNode& n1 = f.N(1);
    BezierNode& n2 = f.N(2);
    BezierNode& n3 = f.N(3);
    BezierNode& n4 = f.N(4);
    n1.a = n0.b;
    n1.b = Plus(n0.b, f.Off(neckAlong, neck * float(-sign)));
    n1.c = Lerp(n0.d, n0.b, t);
    n1.d = Plus(n1.b, f.Off(headW / 3 * bulge, neck / 2 * float(sign) + j3));
    n4.b = n5.a;
    n4.a = Plus(n5.a, f.Off(-neckAlong, neck * float(-sign)));
    n4.d = Lerp(n5.c, n5.a, t);
    n4.c = Plus(n4.a, f.Off(-headW / 3 * bulge, neck / 2 * float(sign) + j4));
    n2.a = n1.b;
    n2.b = f.At(centre, (headH + neck) * float(-sign));
    n2.c = Lerp(n1.d, n1.b, 2.5f * k);
    n2.d = Plus(n2.b, f.Off(-headW, tilt * headW * (drips ? 0.05f : 0.25f)));
    n3.a = n2.b;
    n3.b = n4.a;
    n3.c = Lerp(n2.d, n2.b, 2);
    n3.d = Lerp(n4.c, n4.a, 2.5f * k);

    rect = piece.SideBounds(s);
    if (attempt == 0) {
      // The piece's own boxes come twice: once here, once in its turn among
      // the pieces it neighbours.
      AddTabRects(others, piece);
      AddTabRects(others, piece);
      for (int i = 0; i < piece.CountNeighbours(); ++i)
        if (auto* other = dynamic_cast<PieceBz*>(puzzle.GetPiece(piece.GetNeighbour(i))))
          AddTabRects(others, *other);
    }
    if (!TouchesAny(others, rect)) break;
    const float offset = centre - L / 2;
    // Phases 0 and 2 look for a free place, and a hit is tried with fresh draws. Phases 1 and 3
    // follow when that fails or still touches: both may turn the tab after the fourth attempt, and
    // phase 3 also shrinks the head and starts over.
    if (phase == 0 || phase == 2) {
      const float found = FindFreeShift(s, rect, others, offset, -maxShift, maxShift, amp);
      if (found != 0) {
        shift2 = found;
        ++phase;
        continue;
      }
      ++phase;
    }
    if (phase == 1) {
      if (attempt > 3 && !flipped) sign = -sign;
      ++phase;
      continue;
    }
    if (phase == 3) {
      if (attempt > 3 && !flipped) sign = -sign;
      k = float(double(k) - 0.1);
      // This bounds the retries: from k = 1 the ninth reduction reaches 0.1 and ends the loop,
      // keeping the side as last written even though its box still touches another.
      if (k < 0.15f) break;
      phase = 0;
      continue;
    }
  }

  // Only a side that lost its first drawn sign changes the balance, by that sign, so later draws
  // for the same side number lean towards it.
  if (sign != initialSign) puzzle.shapeParms[s] += initialSign;
  puzzle.shapeParms[4 + s] += sign;
  PieceBz::SetSideRect(piece, s, rect, sign);
  // The piece across sees the same box on its opposite side with the opposite sign, a tab here
  // being a hole there.
  if (f.across) PieceBz::SetSideRect(*f.across, (s + 2) % 4, rect, -sign);
}

/*
 * Writes sides as cubic nodes straight into a PieceBz, for two shape families. EdgePatches bends
 * the ends of its curve to match nodes the diagonal pieces already hold, so its result depends on
 * which pieces were built before. EdgeWaves takes its end points from a corner lattice kept in the
 * puzzle's outlineData and made at the first request. Both get the geometry of the side from a
 * SideFrame and link the piece across the edge in both directions.
 */
#include "puzzle/cut/EdgePatches.h"

#include <cmath>

#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "puzzle/cut/EdgeJigsaw.h"
#include "puzzle/cut/PieceBz.h"

// --- CornerLattice ---

CornerLattice& CornerLattice::Ensure(Puzzle& puzzle) {
  // The cast fails both when the puzzle has no outline data and when it holds another kind; the
  // reset below then replaces that other data.
  if (auto* lattice = dynamic_cast<CornerLattice*>(puzzle.outlineData.get())) return *lattice;
  auto* lattice = new CornerLattice(puzzle);
  puzzle.outlineData.reset(lattice);
  lattice->Jitter(0.75f);
  return *lattice;
}

void CornerLattice::Jitter(float t) {
  points.RemoveAll();
  const int rows = puzzle.GetRows(-1);
  const int cols = puzzle.GetCols(-1);
  const Image* picture = puzzle.workingPicture.get();
  const float cw = picture && cols > 0 ? float(picture->Width()) / float(cols) : 0.0f;
  const float ch = picture && rows > 0 ? float(picture->Height()) / float(rows) : 0.0f;
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= cols; ++j) {
      PointF p(float(j) * cw, float(i) * ch);
      // With t = 0.75 a corner moves at most 0.375 of a cell, so two adjacent corners stay at
      // least a quarter cell apart before rounding. Corners on the left or right edge still slide
      // along it.
      if (0 < i && i < rows) p.y += ch * float(RandomReal(-t / 2, t / 2));
      if (0 < j && j < cols) p.x += cw * float(RandomReal(-t / 2, t / 2));
      points.Add(Point(int(std::lround(p.x)), int(std::lround(p.y))));
    }
  }
}

Point CornerLattice::CornerOfSide(int s, int row, int col, bool end) const {
  static const int kCorners[4][2][2] = {
      {{0, 0}, {0, 1}},  // top: top-left to top-right
      {{0, 1}, {1, 1}},  // right
      {{1, 1}, {1, 0}},  // bottom
      {{1, 0}, {0, 0}},  // left
  };
  const int* at = kCorners[s & 3][end ? 1 : 0];
  // For side 2 of the cell at row 1, column 2 in a grid of 4 columns, the start is (1 + 1) * 5 + 2
  // + 1 = 13. The end of each side is the start of the next, so the four sides close.
  const int i = (row + at[0]) * (puzzle.GetCols(-1) + 1) + col + at[1];
  return i >= 0 && i < points.Count() ? points.At(i) : Point();
}

// --- Patches ---

void EdgePatches(PieceBz& piece, int s) {
  piece.SetNodeCount(s, PieceBz::kNodesPerSide);
  SideFrame f(piece, s, 1.0f, 20.0f);
  // The value is dropped, but the draw advances the puzzle's generator; without it every later
  // value of the outline would change.
  f.U(-1, 1);
  if (f.across) piece.AddNeighbour(*f.across, false);
  for (int i = 0; i < PieceBz::kNodesPerSide; ++i) {
    BezierNode& n = f.N(i);
    n.a = n.b = n.c = n.d;
  }
  const float L = f.L;
  const float amp = f.amp;
  auto e = [&f, amp]() {
    const float u = f.U(0.2f, 2.75f);
    return 2 * amp * u * float(f.Sign());
  };

  BezierNode& n0 = f.N(0);
  n0.a = f.StartPoint(e);
  // Node 0 will carry the whole curve. Node 5 keeps only the end point in b, where FinishOutline
  // looks for the end of a side.
  BezierNode& n5 = f.N(5);
  n5.b = f.EndPoint(e);

  PointF p;
  PointF q;
  if (!f.record.border) {
    // Two draws whose values no shape uses; stored games count them.
    f.R(1000);
    f.R(1000);
    float along = L * f.U(0.2f, 0.5f);
    // The offset across the edge lies between 1.3 and 1.75 times amp. On a border p and q stay
    // zero, which leaves both controls on the chord and the side straight.
    p = f.Off(along, -(amp + 1.5f * amp * f.U(0.2f, 0.5f)));
    along = -L * f.U(0.2f, 0.5f);
    q = f.Off(along, -(amp + 1.5f * amp * f.U(0.2f, 0.5f)));
  }
  n0.b = n5.b;
  n0.c = Plus(Lerp(n0.a, n5.b, 0.25f), p);
  n0.d = Plus(Lerp(n5.b, n0.a, 0.25f), q);

  // Each inner corner leaves in line with the diagonal piece's curve.
  if (s == 0 && f.col > 0 && f.row > 0) {
    const float by = f.U(1.1f, 1.5f);
    // A factor above 1 carries the control past the corner: with 1.25 and the other control 40
    // pixels before it, this one lands 10 pixels beyond, on the same line. Node 12 starts the
    // bottom side of the piece diagonally above.
    if (PieceBz* other = f.Cell(-1, -1)) n0.c = Lerp(other->Node(12).c, n0.a, by);
  }
  if (s == 0 && f.row > 0 && f.col < f.lastCol) {
    const float by = f.U(1.1f, 1.5f);
    if (PieceBz* other = f.Cell(-1, 1)) n0.d = Lerp(other->Node(12).d, n0.b, by);
  }
  if (s == 1 && f.row > 0 && f.col < f.lastCol) {
    const float by = f.U(1.1f, 1.5f);
    if (PieceBz* other = f.Cell(-1, 1)) n0.c = Lerp(other->Node(18).c, n0.a, by);
  }
  if (s == 3 && f.row > 0 && f.col > 0) {
    const float by = f.U(1.1f, 1.5f);
    if (PieceBz* other = f.Cell(-1, -1)) n0.d = Lerp(other->Node(6).d, n5.b, by);
  }
}

// --- Waves ---

void EdgeWaves(PieceBz& piece, int s) {
  const int a = Random(5);
  const int bumps = a + 3;
  // One linking node goes before, between and after the bumps, so 3 bumps need 2 * 3 + 1 = 7
  // nodes.
  int count = 2 * a + 7;
  const int first = piece.CountNodesBefore(s);
  SideFrame f(piece, s, 1.0f, 20.0f);
  if (f.record.border) count = 1;
  // Must precede the references to head and tail, because growing the list may move its nodes.
  piece.EnsureNodes(first, count);
  if (f.across) piece.AddNeighbour(*f.across, false);
  const CornerLattice& lattice = CornerLattice::Ensure(f.puzzle);
  const Point from = lattice.CornerOfSide(s, f.row, f.col, false);
  const Point to = lattice.CornerOfSide(s, f.row, f.col, true);
  BezierNode& head = piece.Node(first);
  head.a = PointF(float(from.x), float(from.y));
  head.c = head.a;
  BezierNode& tail = piece.Node(first + count - 1);
  tail.b = PointF(float(to.x), float(to.y));
  tail.d = tail.b;
  const float len = std::hypot(tail.b.x - head.a.x, tail.b.y - head.a.y);
  if (f.record.border) {
    piece.StraightSegment(first, piece.Node(first).a, piece.Node(first).b);
    piece.SetNodeCount(s, 1);
    return;
  }
  piece.SetNodeCount(s, count);
  // A height of 0.4 steps: a side of 300 pixels with 3 bumps has steps of 100 and h = 40. The
  // controls then lie 80 pixels off the edge and the curve peaks at 70.
  const float h = float(double(len) * 0.4 / bumps);
  int dir = 1;
  int pos = 0;
  for (int i = 0; i < bumps; ++i) {
    const float step = len / float(bumps);
    const int m = first + 2 * i + 1;
    BezierNode& bump = piece.Node(m);
    const float across = -h * float(dir);
    bump.a = f.At(float(pos), across);
    bump.b = f.At(float(pos) + step, across);
    bump.c = Plus(bump.a, f.Off(0.2f * h, across));
    bump.d = Plus(bump.b, f.Off(-0.2f * h, across));
    BezierNode& before = piece.Node(m - 1);
    before.b = bump.a;
    // A factor of 2 mirrors the first point through the second, so the link meets the bump without
    // a kink.
    before.d = i == 0 ? Lerp(bump.a, before.a, 2) : Lerp(bump.c, bump.a, 2);
    BezierNode& after = piece.Node(m + 1);
    after.a = bump.b;
    after.c = i == bumps - 1 ? Lerp(bump.b, after.b, 2) : Lerp(bump.d, bump.b, 2);
    dir = -dir;
    // The start of the next bump is truncated to a whole pixel: steps of 83.33 give 0, 83 and 166.
    pos = int(float(pos) + step);
  }
}

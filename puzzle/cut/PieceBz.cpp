/*
 * Builds, copies, turns, draws and cuts outlines held as a list of cubic nodes. BuildOutline has
 * the edge generators write the sides of one piece; FinishOutline fills the list of another by
 * tracing its neighbours' sides backwards, so those neighbours must be built first. ShapeFor and
 * CutPicture derive homeRect from the outline, and RotateOutline and DrawMask measure from its
 * corner, so they need it set beforehand. The turned outline is a separate list, and the nodes
 * themselves stay unturned.
 */
#include "puzzle/cut/PieceBz.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <cmath>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Numeric.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/EdgeJigsaw.h"
#include "puzzle/cut/EdgePatches.h"
#include "puzzle/model/Puzzle.h"

namespace {

bool IsOrigin(const PointF& p) { return p.x == 0.0f && p.y == 0.0f; }

QPointF Q(const PointF& p) { return QPointF(qreal(p.x), qreal(p.y)); }

PointF ScaledPoint(const PointF& p, float factor) { return PointF(p.x * factor, p.y * factor); }

ShapeDrawParms FromGraphics(const GraphicsParms& parms) {
  ShapeDrawParms shape;
  shape.colour = parms.colour;
  // The weight is cut to a whole pen width, so 1.5 becomes 1; offset and scale keep their
  // defaults.
  shape.penWidth = qint32(parms.weight);
  return shape;
}

}  // namespace

// --- BezierNode ---

bool BezierNode::IsEmpty() const { return IsOrigin(a) && IsOrigin(c) && IsOrigin(d); }

BezierNode BezierNode::Reversed() const {
  BezierNode r;
  r.a = b;
  r.b = a;
  r.c = d;
  r.d = c;
  return r;
}

// Scales about the picture's origin, so an empty node stays empty while an end point kept in its b
// still follows the new size.
void BezierNode::Scale(float factor) {
  a = ScaledPoint(a, factor);
  b = ScaledPoint(b, factor);
  c = ScaledPoint(c, factor);
  d = ScaledPoint(d, factor);
}

bool BezierNode::operator==(const BezierNode& o) const {
  return !(a != o.a) && !(b != o.b) && !(c != o.c) && !(d != o.d);
}

// --- The outline operations every piece offers with the shape parameters ---

void Piece::DrawShape(Painter& painter, const ShapeDrawParms& parms) {
  // Serves pieces that override only the GraphicsParms version. PieceBz overrides both, because
  // its GraphicsParms version calls this one and the two would otherwise call each other without
  // end.
  GraphicsParms g;
  g.colour = parms.colour;
  g.weight = float(parms.penWidth);
  DrawShape(painter, g);
}

void Piece::DrawMask(Painter& painter, const ShapeDrawParms& parms) {
  GraphicsParms g;
  g.colour = parms.colour;
  g.weight = float(parms.penWidth);
  DrawMask(painter, g);
}

void Piece::AddNeighbour(Piece& other, bool oneWay) {
  neighbours.Add(other.index);
  // One two-way call records the link in both pieces, and FinishOutline therefore adds none for
  // the sides it copies.
  if (!oneWay) other.neighbours.Add(index);
}

// --- PieceBz ---

PieceBz::PieceBz(Puzzle* owner, IdxPiece index) : Piece(owner, index) {}

PieceBz::~PieceBz() = default;

PieceBz* PieceBz::At(int row, int col) const {
  const int rows = owner->GetRows(-1);
  const int cols = owner->GetCols(-1);
  if (row < 0 || col < 0 || row >= rows || col >= cols) return nullptr;
  return dynamic_cast<PieceBz*>(owner->GetPiece(owner->IndexAt(row, col)));
}

int PieceBz::CountNodesBefore(int side) const {
  int n = 0;
  // Passing side + 1 and taking 1 off gives the last node of a side: with six nodes on each, side
  // 2 runs from 12 to 17.
  for (int s = 0; s < side && s < kSides; ++s) n += nodeCounts[s];
  return n;
}

RectF PieceBz::SideBounds(int side) const {
  const int first = kNodesPerSide * side + 1;
  // A list too short for the four tab nodes, as on an outline not yet built, gives an empty box.
  if (first + 3 >= nodes.Count()) return RectF();
  // The first cells' tab checks ask for tens of thousands of these boxes:
  // one path per thread, emptied and filled again, keeps its elements'
  // memory instead of a new allocation for each box (grown segment by
  // segment, a path is even made again at every one).
  thread_local QPainterPath path;
  path.clear();
  path.reserve(1 + 3 * 4);
  path.moveTo(Q(nodes.at(first).a));
  for (int i = first; i < first + 4; ++i) {
    const BezierNode& n = nodes.at(i);
    path.cubicTo(Q(n.c), Q(n.d), Q(n.b));
  }
  // boundingRect measures the curves themselves; a box round the control points could be larger
  // than the tab.
  const QRectF box = path.boundingRect();
  return RectF(float(box.x()), float(box.y()), float(box.width()), float(box.height()));
}

void PieceBz::SetSideRect(PieceBz& piece, int side, const RectF& rect, int sign) {
  piece.sideRects[side] = rect;
  if (sign > 0) piece.sideBits = quint8(piece.sideBits | (1u << side));
}

int PieceBz::StraightSegment(int first, const PointF& start, const PointF& end) {
  BezierNode& n = nodes[first];
  // Computed before the node is written, as start and end may refer to this node's own a and b,
  // which is how EdgeWaves calls it.
  const PointF mid((start.x + end.x) * 0.5f, (start.y + end.y) * 0.5f);
  n.a = start;
  n.b = end;
  n.c = mid;
  n.d = mid;
  return 1;
}

int PieceBz::StraightSide(int first, const PointF& startAt, const PointF& endAt) {
  // Copies: the points may be the nodes' own, which are emptied below.
  const PointF start = startAt;
  const PointF end = endAt;
  StraightSegment(first, start, end);
  for (int i = first + 1; i < first + kNodesPerSide; ++i) nodes[i] = BezierNode();
  // The node counts as empty without a, c and d, so it is not drawn, but its b lets FinishOutline
  // find the end of the side.
  nodes[first + kNodesPerSide - 1].b = end;
  return kNodesPerSide;
}

void PieceBz::EnsureNodes(int first, int count) {
  if (nodes.Count() >= first + count) return;
  MutexLocker lock(nodes.Mutex());
  // Room for a whole outline at once, and the new nodes made in one step:
  // grown node by node, the list would be made again at its seventeenth
  // node, and on a cut of ten thousand pieces those regrowths cost more
  // than drawing the outlines.
  if (nodes.capacity() < kNodes) nodes.reserve(kNodes);
  nodes.resize(first + count);
}

int PieceBz::CountSidesWithTab(const PieceBz& piece, int sign) {
  int n = 0;
  for (int s = 0; s < kSides; ++s) {
    if (piece.sideRects[s].IsNull()) continue;
    const bool knob = (piece.sideBits & (1u << s)) != 0;
    if (knob == (sign > 0)) ++n;
  }
  return n;
}

Error PieceBz::BuildOutline(int shapeType, float scale) {
  // A list that already has a whole outline's nodes is kept, and the generators or the scaling
  // below work on it in place.
  if (nodes.Count() < kNodes) {
    nodes.RemoveAll();
    EnsureNodes(0, kNodes);
  }
  if (scale > 0) {
    // A rebuild for a new picture size: the shapes must stay those of the
    // seed, so nothing is drawn; the tab boxes follow the scaled nodes.
    for (int i = 0; i < nodes.Count(); ++i) nodes[i].Scale(scale);
    for (int s = 0; s < kSides; ++s) {
      const RectF box = SideBounds(s);
      // The same box goes to both pieces of the edge. The facing side is (s + 2) % 4, so right (1)
      // meets left (3).
      sideRects[s] = box;
      GridSide record;
      GetSide(record, s);
      if (record.neighbour >= 0)
        if (auto* other = dynamic_cast<PieceBz*>(owner->GetPiece(record.neighbour)))
          other->sideRects[(s + 2) % kSides] = box;
    }
    return Error();
  }
  switch (shapeType) {
    case 10:
    case 11:
    case 15: {
      PuzzParms style;
      style.drips.Set(shapeType == 11);
      style.jiggy.Set(shapeType == 15);
      for (int s = 0; s < kSides; ++s) EdgeJigsaw(*this, s, style);
      break;
    }
    case 12:
      for (int s = 0; s < kSides; ++s) EdgePatches(*this, s);
      break;
    case 13:
      CornerLattice::Ensure(*owner);
      // The sides must go in ascending order, since EdgeWaves finds its first node from the counts
      // of the sides before it.
      for (int s = 0; s < kSides; ++s) EdgeWaves(*this, s);
      break;
    default:
      break;
  }
  return Error();
}

Error PieceBz::FinishOutline() {
  const Image* picture = owner->workingPicture.get();
  const int rows = owner->GetRows(-1);
  const int cols = owner->GetCols(-1);
  const int pw = picture ? picture->Width() : 0;
  const int ph = picture ? picture->Height() : 0;
  const float cw = cols > 0 ? float(pw) / float(cols) : 0.0f;
  const float ch = rows > 0 ? float(ph) / float(rows) : 0.0f;
  const float fullW = cw * float(cols);
  const float fullH = ch * float(rows);
  // The picture's width, unless cw * cols comes out just below it in float arithmetic; then that
  // product truncated, so 999.9 would give 999. The height below follows the same rule.
  const float w = float(pw) <= fullW ? float(pw) : float(int(fullW));
  const float h = float(ph) <= fullH ? float(ph) : float(int(fullH));
  const int row = GetRow();
  const int col = GetCol();

  // The end of a neighbour's side (its last node's b) and the start of one.
  auto endOf = [](const PieceBz* q, int side, const PointF& none) {
    if (!q) return none;
    const int last = q->CountNodesBefore(side + 1) - 1;
    return last >= 0 && last < q->nodes.Count() ? q->nodes.at(last).b : none;
  };
  auto startOf = [](const PieceBz* q, int side, const PointF& none) {
    if (!q) return none;
    const int first = q->CountNodesBefore(side);
    return first < q->nodes.Count() ? q->nodes.at(first).a : none;
  };

  int p = 0;
  for (int s = 0; s < kSides; ++s) {
    GridSide record;
    GetSide(record, s);
    if (record.border || record.neighbour < 0) {
      PointF start;
      PointF end;
      switch (s) {
        case 0:
          // A border side is not generated, so it spans the gap its neighbours along the border
          // left: from where the left piece's top ends to where the right piece's top starts.
          // Without such a neighbour the picture's corner stands in.
          start = endOf(At(row, col - 1), 0, PointF(0, 0));
          end = startOf(At(row, col + 1), 0, PointF(w, 0));
          break;
        case 1:
          start = endOf(At(row - 1, col), 1, PointF(w, 0));
          end = startOf(At(row + 1, col), 1, PointF(w, h));
          break;
        case 2:
          start = endOf(At(row, col + 1), 2, PointF(w, h));
          end = startOf(At(row, col - 1), 2, PointF(0, h));
          break;
        default:
          // Clockwise, the left side runs upwards: it starts where the piece below begins its top
          // side and ends where the piece above begins its own left side.
          start = startOf(At(row + 1, col), 0, PointF(0, h));
          end = startOf(At(row - 1, col), 3, PointF(0, 0));
          break;
      }
      EnsureNodes(p, kNodesPerSide);
      nodeCounts[s] = quint8(StraightSide(p, start, end));
      p += kNodesPerSide;
      continue;
    }
    const auto* q = dynamic_cast<const PieceBz*>(owner->GetPiece(record.neighbour));
    if (!q) return Error(ErrBuild, "Pc:build");
    const int t = (s + 2) % kSides;
    const int n = q->nodeCounts[t];
    const int last = q->CountNodesBefore(t + 1) - 1;
    for (int j = 0; j < n; ++j) {
      // Nodes are taken last to first and each is reversed, because the shared edge runs the other
      // way round this piece. For side 0 of a neighbour with six nodes, j = 0 to 5 reads nodes 5
      // down to 0.
      const int from = last - j;
      if (from < 0 || from >= q->nodes.Count()) continue;
      const BezierNode copy = q->nodes.at(from);
      // Dropping empty nodes packs the list: a patches side, with one filled node out of six, adds
      // a single node here.
      if (copy.IsEmpty()) continue;
      EnsureNodes(p, 1);
      nodes[p] = copy.Reversed();
      ++p;
    }
    nodeCounts[s] = quint8(n);
  }
  // A rebuild writes the same nodes again; nothing stale may stay behind.
  if (nodes.Count() > p) nodes.Remove(p, nodes.Count() - p);
  SetHomeCell();
  return Error();
}

void PieceBz::SetHomeCell() {
  const Image* picture = owner->workingPicture.get();
  const int rows = owner->GetRows(-1);
  const int cols = owner->GetCols(-1);
  const float cw = picture && cols > 0 ? float(picture->Width()) / float(cols) : 0.0f;
  const float ch = picture && rows > 0 ? float(picture->Height()) / float(rows) : 0.0f;
  const int row = GetRow();
  const int col = GetCol();
  const int x0 = int(float(col) * cw);
  const int y0 = int(float(row) * ch);
  // Both edges are truncated and the size is their difference, so adjacent cells share an edge
  // with no gap. A picture 1000 wide in 3 columns puts column 1 from 333 to 666, and column 2
  // starts at 666.
  const int x1 = int(float(col + 1) * cw);
  const int y1 = int(float(row + 1) * ch);
  cellRect = Rect(x0, y0, x1 - x0, y1 - y0);
}

QPainterPath PieceBz::OutlinePath(const ArrayR<BezierNode>& points) const {
  // Only the first node's a is used. Every later segment starts at the end of the one before, so
  // the nodes must form a connected chain.
  QPainterPath path(points.isEmpty() ? QPointF() : Q(points.at(0).a));
  // The start and three points per segment, in one allocation.
  path.reserve(1 + 3 * qMin(nodes.Count(), points.Count()));
  for (int i = 0; i < nodes.Count() && i < points.Count(); ++i) {
    // Emptiness is read from the unturned nodes even when the turned ones are drawn, because
    // turning can move an empty node's zero points away from the origin.
    if (nodes.at(i).IsEmpty()) continue;
    const BezierNode& n = points.at(i);
    path.cubicTo(Q(n.c), Q(n.d), Q(n.b));
  }
  return path;
}

Rect PieceBz::ImageRectOf(const QPainterPath& path) const {
  const QRectF box = path.boundingRect();
  Rect r(int(RoundTo(box.x(), 1.0f)), int(RoundTo(box.y(), 1.0f)), int(RoundTo(box.width(), 1.0f)) + 1,
         int(RoundTo(box.height(), 1.0f)) + 1);
  const Image* picture = owner->workingPicture.get();
  if (!picture) return r;
  r.FitInto(picture->GetRect(), true, false);
  // Trims what still passes the right edge: at x = 950 in a picture 1000 wide, a width of 60
  // becomes 50. The bottom edge is handled alike.
  if (r.x + r.width > picture->Width()) r.width = picture->Width() - r.x;
  if (r.y + r.height > picture->Height()) r.height = picture->Height() - r.y;
  return r;
}

QPainterPath PieceBz::Outline() const {
  QPainterPath path = OutlinePath(nodes);
  // With the winding rule, parts where the outline overlaps itself in the same direction stay
  // filled instead of becoming holes.
  path.setFillRule(Qt::WindingFill);
  return path;
}

QPainterPath PieceBz::ShapeFor(const Color& fill) {
  QPainterPath path = Outline();
  homeRect = ImageRectOf(path);
  // Only the size of rect changes; its position is left as it was.
  rect.width = homeRect.width;
  rect.height = homeRect.height;
  colour = fill;
  return path;
}

void PieceBz::FillShape(QPainter& qp, const QPainterPath& path, const Color& fill) {
  qp.setRenderHint(QPainter::Antialiasing, true);
  qp.fillPath(path, QBrush(QColor(fill), Qt::SolidPattern));
}

void PieceBz::DrawShape(Painter& painter, const ShapeDrawParms& parms) {
  const QPainterPath path = ShapeFor(parms.colour);
  FillShape(*painter.Qp(), path, parms.colour);
}

void PieceBz::DrawShape(Painter& painter, const GraphicsParms& parms) { DrawShape(painter, FromGraphics(parms)); }

void PieceBz::DrawMask(Painter& painter, const ShapeDrawParms& parms) {
  // A differing count shows that the turned outline was not made for the present nodes. A change
  // that keeps the count is not noticed here, so it needs its own RotateOutline call.
  if (rotatedNodes.Count() != nodes.Count()) RotateOutline(Degree(double(rotation)));
  const QPainterPath path = OutlinePath(rotatedNodes);
  QPainter* qp = painter.Qp();
  qp->setRenderHint(QPainter::Antialiasing, true);
  qp->save();
  const QPointF topLeft(homeRect.x, homeRect.y);
  const QPointF size(homeRect.width, homeRect.height);
  const QPointF offset(parms.offset.x, parms.offset.y);
  const qreal s = qreal(parms.scale);
  if (s != 1.0 && s != 0.0) {
    // Keeps the centre in place while scaling: with offset 0, size 100 and scale 1.2, the
    // outline's box runs from -10 to 110. A scale of 0 is drawn like 1.
    qp->translate((offset - topLeft) - topLeft * (s - 1) - size * ((s - 1) * 0.5));
    qp->scale(s, s);
  } else {
    qp->translate(offset - topLeft);
  }
  QPen pen(QBrush(QColor(parms.colour)), qreal(float(parms.penWidth)), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  qp->setPen(pen);
  qp->setBrush(Qt::NoBrush);
  // Source-atop: the stroke only shows where the piece is opaque.
  qp->setCompositionMode(QPainter::CompositionMode_SourceAtop);
  qp->drawPath(path);
  qp->restore();
}

void PieceBz::DrawMask(Painter& painter, const GraphicsParms& parms) { DrawMask(painter, FromGraphics(parms)); }

void PieceBz::RotateOutline(const Angle& angle) {
  // The list is only resized here; every turned node is then computed from the unturned one, so
  // the angle is absolute and rounding does not build up over repeated turns.
  if (rotatedNodes.Count() != nodes.Count()) {
    rotatedNodes.RemoveAll();
    // Made at once to the outline's size: the list starts with no room.
    rotatedNodes.reserve(nodes.Count());
    for (int i = 0; i < nodes.Count(); ++i) rotatedNodes.Add(BezierNode());
  }
  const PointF topLeft(float(homeRect.x), float(homeRect.y));
  const float w = float(homeRect.width);
  const float h = float(homeRect.height);
  const int d = int(angle.Degrees());
  // Shifts the turned box back to the same top left corner. At 90 degrees a box of 100 by 60 has
  // its corner (0, 60) turned to (-60, 0), and adding h = 60 brings it to (0, 0). Other angles get
  // no shift.
  const PointF o = d == 90 ? PointF(h, 0) : d == 180 ? PointF(w, h) : d == 270 ? PointF(0, w) : PointF(0, 0);
  const float radians = angle.Value(false);
  auto turn = [&](const PointF& p) {
    const float x = p.x - topLeft.x;
    const float y = p.y - topLeft.y;
    const float radius = std::sqrt(x * x + y * y);
    const float direction = std::atan2(y, x) + radians;
    return PointF(topLeft.x + radius * std::cos(direction) + o.x, topLeft.y + radius * std::sin(direction) + o.y);
  };
  for (int i = 0; i < nodes.Count(); ++i) {
    const BezierNode& n = nodes.at(i);
    BezierNode& r = rotatedNodes[i];
    r.a = turn(n.a);
    r.b = turn(n.b);
    r.c = turn(n.c);
    r.d = turn(n.d);
  }
}

Error PieceBz::CutPicture(const Image& working) {
  // The piece's own mask over its image rectangle: white inside the outline.
  const QPainterPath path = OutlinePath(nodes);
  // Derived afresh from the nodes, so cutting does not depend on an earlier DrawShape.
  homeRect = ImageRectOf(path);
  if (homeRect.width <= 0 || homeRect.height <= 0) return Error(ErrBuild, "Pc:build");
  Image mask(ImgGeometry(homeRect.width, homeRect.height, 3));
  auto* picture = new Image(ImgGeometry(homeRect.width, homeRect.height, 4));
  if (!mask.IsValid() || !picture->IsValid()) {
    delete picture;
    return Error(ErrBuild, "Pc:build");
  }
  const Color key(255, 255, 255, 255);
  {
    // The painter lives only in this block, so that its work on the mask has ended before the mask
    // is read below.
    Painter painter(mask);
    QPainter* qp = painter.Qp();
    qp->fillRect(QRect(0, 0, homeRect.width, homeRect.height), Qt::black);
    qp->setRenderHint(QPainter::Antialiasing, true);
    // Moves picture coordinates to the mask's own: with homeRect at (300, 200), the outline point
    // (310, 205) falls on (10, 5).
    qp->translate(-homeRect.x, -homeRect.y);
    qp->fillPath(path, QBrush(QColor(key), Qt::SolidPattern));
  }
  Error error = picture->CopyRgbAndAlphaFrom(working, homeRect, mask, mask.GetRect(), key);
  return KeepCutPicture(picture, error);
}

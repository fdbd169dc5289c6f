// The piece of the grid-cut families: its shape is its cell with the
// cell's knobs added and its holes cut out.

#include "puzzle/cut/PieceZu4.h"

#include <QtGui/QPainter>
#include <QtGui/QPolygonF>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"

namespace {

// The colour map's background: holes are painted in it.
const Color kBackground(0, 0, 0, 255);

QRectF Q(const Rect& r) { return QRectF(qreal(r.x), qreal(r.y), qreal(r.width), qreal(r.height)); }

QPointF Q(const Point& p) { return QPointF(qreal(p.x), qreal(p.y)); }

ShapeDrawParms FromGraphics(const GraphicsParms& parms) {
  ShapeDrawParms shape;
  shape.colour = parms.colour;
  shape.penWidth = qint32(parms.weight);
  return shape;
}

// The two ends of a triangle's base: the tab rect's edge that faces the cell
// owning the tab, one pixel further out, so that the apex lies across the rect.
void TriangleBase(const Rect& t, int side, int direction, Point& a, Point& b) {
  const int right = t.x + t.width - 1, bottom = t.y + t.height - 1;
  const Point tl(t.x, t.y), tr(right, t.y), bl(t.x, bottom), br(right, bottom);
  const bool knob = direction > 0;
  switch (side) {
    case GridCell::kLeft:
      a = knob ? br + Point(1, 0) : tl - Point(1, 0);
      b = knob ? tr + Point(1, 0) : bl - Point(1, 0);
      break;
    case GridCell::kTop:
      a = knob ? bl + Point(0, 1) : tl - Point(0, 1);
      b = knob ? br + Point(0, 1) : tr - Point(0, 1);
      break;
    case GridCell::kRight:
      a = knob ? tl - Point(1, 0) : tr + Point(1, 0);
      b = knob ? bl - Point(1, 0) : br + Point(1, 0);
      break;
    default:
      a = knob ? tl - Point(0, 1) : bl + Point(0, 1);
      b = knob ? tr - Point(0, 1) : br + Point(0, 1);
      break;
  }
}

bool IsBlack(const Color& c) { return c.red() == 0 && c.green() == 0 && c.blue() == 0; }

}  // namespace

PieceZu4::PieceZu4(Puzzle* owner, CellGrid* grid, IdxPiece index) : Piece(owner, index), grid(grid) {}

GridCell* PieceZu4::GetCell() const { return grid ? grid->Cell(index) : nullptr; }

Error PieceZu4::BuildOutline(int, float) { return Error(); }

void PieceZu4::DrawShape(Painter& painter, const ShapeDrawParms& parms) {
  QPainter* qp = painter.Qp();
  qp->setRenderHint(QPainter::Antialiasing, true);
  const GridCell* cell = GetCell();
  if ((parms.flags & ShapeDrawParms::kOutline) != 0 || !cell) return;
  qp->fillRect(Q(cell->cellRect), QColor(parms.colour));
  qp->setPen(Qt::NoPen);
  // Sides in order: where tabs overlap a later side paints over an earlier one.
  for (int s = 0; s < GridCell::kSides; ++s) {
    int direction = 0, kind = kTabNone;
    Point apex;
    const Rect* tab = cell->GetSide(s, &direction, &apex, &kind);
    if (!tab) continue;
    // A piece painted black (clearing the map) keeps its neighbours' knobs.
    if (direction < 0 && IsBlack(parms.colour)) continue;
    qp->setBrush(QColor(direction >= 1 ? parms.colour : kBackground));
    switch (kind) {
      case kTabEllipse: qp->drawEllipse(Q(*tab)); break;
      case kTabRectangle: qp->fillRect(Q(*tab), qp->brush()); break;
      case kTabTriangle:
        if (direction != 0) {
          Point a, b;
          TriangleBase(*tab, s, direction, a, b);
          const QPointF points[3] = {Q(a), Q(apex), Q(b)};
          qp->drawPolygon(points, 3);
        }
        break;
      default: break;
    }
  }
  colour = parms.colour;
  homeRect = cell->boundRect;
  cellRect = cell->cellRect;
}

void PieceZu4::DrawMask(Painter& painter, const ShapeDrawParms& parms) {
  ShapeDrawParms outline = parms;
  outline.flags = quint8(outline.flags | ShapeDrawParms::kOutline);
  DrawShape(painter, outline);
}

void PieceZu4::DrawShape(Painter& painter, const GraphicsParms& parms) { DrawShape(painter, FromGraphics(parms)); }

void PieceZu4::DrawMask(Painter& painter, const GraphicsParms& parms) { DrawMask(painter, FromGraphics(parms)); }

void PieceZu4::RotateOutline(const Angle&) {}

Error PieceZu4::CutPicture(const Image& working) {
  const GridCell* cell = GetCell();
  if (!cell) return Error(ErrBuild, "Pc:build");
  const Rect area = cell->boundRect;
  if (area.width <= 0 || area.height <= 0) return Error(ErrBuild, "Pc:build");
  // The piece's own map over its image rectangle: white where it is.
  Image mask(ImgGeometry(area.width, area.height, 3));
  auto* picture = new Image(ImgGeometry(area.width, area.height, 4));
  if (!mask.IsValid() || !picture->IsValid()) {
    delete picture;
    return Error(ErrBuild, "Pc:build");
  }
  const Color key(255, 255, 255, 255);
  const Color keepColour = colour;
  {
    Painter painter(mask);
    painter.Qp()->fillRect(QRect(0, 0, area.width, area.height), Qt::black);
    painter.Qp()->translate(-area.x, -area.y);
    ShapeDrawParms parms;
    parms.colour = key;
    DrawShape(painter, parms);
  }
  // Cutting is no drawing on the colour map: the recorded colour stays.
  colour = keepColour;
  Error error = picture->CopyRgbAndAlphaFrom(working, area, mask, mask.GetRect(), key);
  return KeepCutPicture(picture, error);
}

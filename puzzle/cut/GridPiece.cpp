/*
 * Gives a piece the plain rectangle of its grid cell as outline. BuildOutline sets the homeRect
 * that drawing and cutting both read, so it has to run before them. RotateOutline only records an
 * angle, from which the drawn rectangle takes its proportions; the cut picture is always unturned.
 */
#include "puzzle/cut/GridPiece.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <cmath>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

Rect Scaled(const Rect& r, float scale) {
  // Halves round away from zero: a width of 101 at scale 0.5 becomes 51.
  return Rect(int(std::lround(r.x * scale)), int(std::lround(r.y * scale)), int(std::lround(r.width * scale)),
              int(std::lround(r.height * scale)));
}

}  // namespace

Error GridPiece::BuildOutline(int shapeType, float scale) {
  Q_UNUSED(shapeType);
  // The cell itself is overwritten, so a scale is relative to the present size and successive
  // scales multiply.
  if (scale > 0) cellRect = Scaled(cellRect, scale);
  homeRect = cellRect;
  rect.width = homeRect.width;
  rect.height = homeRect.height;
  return Error();
}

RectF GridPiece::OutlineRect() const {
  // Only the exact quarter turns swap width and height; at any other angle the rectangle keeps its
  // unturned size.
  const bool quarter = outlineDegrees == 90 || outlineDegrees == 270;
  return RectF(0, 0, float(quarter ? homeRect.height : homeRect.width),
               float(quarter ? homeRect.width : homeRect.height));
}

void GridPiece::RotateOutline(const Angle& angle) {
  // Brings the angle into 0 to 359: -90 becomes 270 and 360 becomes 0.
  const int degrees = int(std::lround(angle.Degrees())) % 360;
  outlineDegrees = degrees < 0 ? degrees + 360 : degrees;
}

void GridPiece::DrawShape(Painter& painter, const GraphicsParms& parms) {
  const QBrush brush(parms.colour);
  painter.DrawRect(OutlineRect(), nullptr, &brush);
}

void GridPiece::DrawMask(Painter& painter, const GraphicsParms& parms) {
  PainterSave keep(painter);
  // Source-atop: only the picture's opaque pixels take the stroke.
  painter.Qp()->setCompositionMode(QPainter::CompositionMode_SourceAtop);
  QPen pen(parms.colour);
  pen.setWidthF(qreal(parms.weight));
  const QBrush none(Qt::NoBrush);
  painter.DrawRect(OutlineRect(), &pen, &none);
}

Error GridPiece::CutPicture(const Image& working) {
  auto* picture = new Image(ImgGeometry(homeRect.width, homeRect.height, 4));
  if (!picture->IsValid()) {
    delete picture;
    return Error(ErrBuild, "Pc:build");
  }
  // A four-channel copy keeps the working picture's order; otherwise the
  // piece keeps the order its drawing reads.
  if (working.Format() == 4) picture->SetBgr(working.IsBgr());
  Error error;
  if (working.Format() == 4) {
    error = working.Copy(Point(0, 0), *picture, &homeRect);
  } else {
    // The intersection keeps GetPixel inside the working picture. Subtracting the corner of
    // homeRect gives the piece's own coordinates: with homeRect.x = 200, picture column 203 goes
    // to column 3.
    const Rect inside = homeRect.Intersection(working.GetRect());
    for (int y = inside.y; y < inside.y + inside.height; ++y)
      for (int x = inside.x; x < inside.x + inside.width; ++x)
        picture->SetPixel(x - homeRect.x, y - homeRect.y, working.GetPixel(x, y));
  }
  // Comes after the copy, since a four-channel source brings its own alpha, which is replaced
  // here.
  if (error.IsOk()) error = picture->FillChannel(Channel::Alpha, 255);
  return KeepCutPicture(picture, error);
}

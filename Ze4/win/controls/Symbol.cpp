// The symbols that buttons, check boxes, the close box and the game's own
// windows draw: strokes for the line symbols, a bold serif letter for "i"
// and "?", glyphs and pictures from the built-in icons for the rest.

#include <QtCore/QFile>
#include <cmath>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Glyph.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "image/Image.h"

// The letter in a bold serif font as tall as the rectangle, shrunk until it
// fits 90 % of it, centred in the colour.
static void DrawSymbolLetter(Painter& painter, const RectF& q, const String& letter, const Color& colour) {
  const float inset = q.width * 0.05f, insetY = q.height * 0.05f;
  FontParms fp;
  fp.family = String("Times New Roman");
  fp.weight = 75;
  fp.SetPixelSize(int(q.height));
  fp.fitRect = RectF(q.x + inset, q.y + insetY, q.width * 0.9f, q.height * 0.9f);
  fp.text = letter;
  fp.textFlags = Qt::AlignHCenter | Qt::AlignVCenter;
  fp.painter = &painter;
  const QFont font = fp.GetFont();
  TextParms tp;
  tp.font = &font;
  tp.textColor = colour;
  DrawText(painter, letter, q, Qt::AlignHCenter | Qt::AlignVCenter, tp);
}

namespace {

// Integer pen width: at least 1 mm, thicker on large symbols.
int SymbolPenWidth(const RectF& q) {
  ScreenMetric mm;
  mm.Init(Rect(), 0);
  mm.SetMinMm(1);
  const int shortSide = int(std::min(q.width, q.height));
  return std::max(int(mm.Pixels()), shortSide / 8);
}

// The strokes of a line symbol, drawn into R, the rectangle q scaled by the
// symbol's own factor. False when the name is not a line symbol.
bool DrawLineSymbol(Painter& p, const RectF& q, const String& s) {
  float factor;
  if (s == "+") factor = 0.6f;
  else if (s == "x" || s == "X") factor = 0.35f;
  else if (s == "-" || s == "<" || s == ">") factor = 0.4f;
  else if (s == "V" || s == "v" || s == "Q") factor = 0.5f;
  else return false;
  const RectF r = q.ScaledAbout(RectF::kInflateCentre, factor);
  const float right = r.x + r.width, bottom = r.y + r.height;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const PointF topCentre(cx, r.y), bottomCentre(cx, bottom), leftMiddle(r.x, cy), rightMiddle(right, cy);
  const PointF topLeft(r.x, r.y), topRight(right, r.y), bottomLeft(r.x, bottom), bottomRight(right, bottom);
  // Offsets marked whole are cut to whole pixels, as the symbols were drawn.
  auto whole = [](float v) { return float(int(v)); };
  if (s == "+") {
    p.DrawLine(topCentre, bottomCentre);
    p.DrawLine(leftMiddle, rightMiddle);
  } else if (s == "x" || s == "X") {
    p.DrawLine(topLeft, bottomRight);
    p.DrawLine(bottomLeft, topRight);
  } else if (s == "-") {
    p.DrawLine(leftMiddle, rightMiddle);
  } else if (s == "V") {
    const PointF low = bottomCentre - PointF(whole(0.05f * q.width), whole(0.05f * q.height));
    p.DrawLine(leftMiddle + PointF(0, whole(0.1f * r.height)), low);
    p.DrawLine(low, topRight + PointF(0, whole(0.2f * r.height)));
  } else if (s == "v") {
    const PointF d(0, whole(-0.25f * r.height));
    p.DrawLine(leftMiddle + d, bottomCentre + d);
    p.DrawLine(bottomCentre + d, rightMiddle + d);
  } else if (s == "<") {
    const PointF quarter(r.width / 4, 0);
    p.DrawLine(leftMiddle, topCentre + quarter);
    p.DrawLine(leftMiddle, bottomCentre + quarter);
  } else if (s == ">") {
    const PointF quarter(r.width / 4, 0);
    p.DrawLine(rightMiddle, topCentre - quarter);
    p.DrawLine(rightMiddle, bottomCentre - quarter);
  } else {
    const QPen pen = p.Qp()->pen();
    p.DrawRect(r, &pen, nullptr);
  }
  return true;
}

}  // namespace

bool cUi::DrawSymbol(Painter& painter, const RectF& q, const String& symbol, const Color& colour) {
  // Pen, font and hints are this drawing's own.
  PainterSave keep(painter);
  painter.SetAntialias(true);
  QPen pen = MakePen(colour, Qt::SquareCap, Qt::BevelJoin, float(SymbolPenWidth(q)));
  pen.setCapStyle(Qt::RoundCap);
  painter.SetPen(pen);

  if (DrawLineSymbol(painter, q, symbol)) return true;
  if (symbol == "i" || symbol == "?") {
    DrawSymbolLetter(painter, q, symbol, colour);
    return true;
  }
  if (symbol.endsWith("svg")) {
    const String name = symbol.contains('/') ? symbol : String(":/icons/" + symbol);
    const float side = q.height / std::sqrt(2.0f);
    const RectF square(q.x + (q.width - side) / 2, q.y + (q.height - side) / 2, side, side);
    GraphicsParms gp;
    gp.rect = square.ScaledAbout(RectF::kInflateCentre, 0.85f);
    gp.colour = colour;
    DrawGlyph(painter, name, gp);
    return true;
  }
  const String path = String(QString(":/icons/%1.png").arg(symbol));
  if (!QFile::exists(path)) return false;
  const Image picture(path, nullptr, 4);
  painter.DrawImage(Rect::FromRectF(q.ScaledAbout(RectF::kInflateCentre, 0.65f), true), picture);
  return true;
}

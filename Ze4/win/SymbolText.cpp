/*
 * Draws a letter in two steps: FontParms finds a font that fits the reduced rectangle, then
 * DrawText centres the letter in the full one.
 */
#include "Ze4/win/SymbolText.h"

#include "Ze4/win/Font.h"
#include "Ze4/win/MarkupText.h"
#include "Ze4/win/Painter.h"

void DrawSymbolLetter(Painter& painter, const RectF& q, const String& letter, const Color& colour) {
  // A width of 40 gives an inset of 2 and leaves 36.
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

#pragma once
// The user-interface metrics object: a base size in pixels taken from the
// first screen, so that controls, graphic menus and symbols have the same
// physical size on every display, and the three fonts that go with it. It
// publishes itself as the application's.

#include <QtGui/QFont>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class Painter;
class QWidget;

class cUi : public Object {
 public:
  cUi();
  ~cUi() override;

  // Measures the first screen on the first call; the metrics are kept from
  // then on.
  void Update();
  // which 0: the base size; -1: the smaller base size; any other 0.
  float Size(int which);
  // The base size times factor: the way every physical size is given.
  float Scaled(float factor);

  // Draws the named symbol into the rectangle in one colour: the line
  // symbols "+", "x" and "X", "-", "V" (tick), "v" (down chevron), "<", ">"
  // and "Q" (square); "i" and "?" as bold serif letters; a name ending in
  // "svg" as a glyph (from ":/icons/" without a folder); any other name as
  // the picture ":/icons/<name>.png". Names are case-sensitive. False only
  // when that picture does not exist. The painter is left as it was found.
  bool DrawSymbol(Painter& painter, const RectF& rect, const String& symbol, const Color& colour);

  // The widget whose area the metrics are based on; null for the screen.
  QWidget* reference = nullptr;
  // The area measured last.
  Rect area;
  // 0 until the metrics are computed.
  float baseSize = 0;
  float smallBaseSize = 0;
  // Large, medium and small: half, a third and 1/3.75 of the base size.
  QFont fonts[3];
  // 0.3 mm, at least one pixel.
  float lineWidth = 1;
  Color colour;
};

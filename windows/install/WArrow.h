#pragma once
// The pointer arrow: a small borderless see-through window holding only a
// blue arrow, put on one side of a target rectangle on the screen and
// pointing at it; it may move to and fro to draw the eye. It never takes
// input: clicks pass through it to what lies below.

#include <QtGui/QPolygonF>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/SidePlacement.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class AniParms;

class WArrow : public Window {
 public:
  // The flag of AniParms that keeps the arrow still beside its target.
  enum : int { kNoMotion = 13 };

  // A null size is the default: a tenth of screen 0's width, and 0.4 of
  // that high.
  WArrow(Window* parent, const RectF& target, int side, const SizeF& size);
  ~WArrow() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Places the arrow beside its target, shows it and starts its motion:
  // parms give the cycle's duration (default 1500 ms), the cycles (0:
  // endless; after a number of them the arrow fades out and goes) and the
  // no-motion flag.
  void Do(AniParms& parms);
  // Places the arrow anew and fades it in.
  void Show();

  // Where it stands on the screen, the side of the target it took and the
  // direction it points (the opposite side).
  const RectF& Placed() const { return rect; }
  int SideTaken() const { return placement.side; }
  int Pointing() const { return pointing; }
  // The outline in the window's coordinates, tip first.
  QPolygonF Outline() const;

 private:
  SidePlacement placement;
  Color colour;
  RectF rect;
  int pointing = 0;
};

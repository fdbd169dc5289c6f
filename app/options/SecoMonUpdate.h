#pragma once
// A change of the board to repeat on the mirror boards of further monitors:
// a rectangle to repaint (kind 0; an empty one means the whole window), or
// the flush of the repaints gathered while an update lock was held (kind 2).
// The desk applies it to every puzzle window.

#include <QtCore/QtGlobal>

#include "Ze4/sys/tRect.h"

class SecoMonUpdate {
 public:
  enum Kind : int { kRepaint = 0, kFlush = 2 };

  // A repaint of the rectangle, at once when repaintAtOnce is 1.
  SecoMonUpdate(const Rect& rect, int repaintAtOnce)
      : rect(rect), kind(kRepaint), repaintAtOnce(repaintAtOnce), postInstead(0) {}
  // A flush of the gathered rectangles, painted at once when repaintAtOnce
  // is 1, else scheduled.
  explicit SecoMonUpdate(int repaintAtOnce) : kind(kFlush), repaintAtOnce(repaintAtOnce), postInstead(0) {}

  Rect rect;
  int kind;
  // Only windows with a board id take it.
  bool boardsOnly = false;
  int repaintAtOnce;
  // A repaint is posted instead of done; a flush does not read it.
  int postInstead;
};

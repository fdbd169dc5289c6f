#pragma once
// The screens' geometry, so windows can be placed on a visible screen and
// pulled back onto one. The primary screen is always entry 0.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tRect.h"

class Screens {
 public:
  // Rebuilds both lists from the screens Qt knows; the primary goes first.
  void Scan();
  // Replaces both lists; full and available are index for index the same
  // screens.
  void SetScreens(const QVector<Rect>& full, const QVector<Rect>& available);

  // 0 before the first scan; does not scan.
  int Count() const { return full.Count(); }
  // Screen n's whole geometry; -1 the union of all. Scans first when empty.
  Rect ScreenRect(int n);
  // The same without menu bars and docks.
  Rect AvailScreenRect(int n);

  // Moves rect onto the screens unless total overlap x factor already covers
  // its area (factor 1: wholly visible, 2: at least half). With no overlap at
  // all it goes to the screen it reaches with the smallest move, shrunk to
  // fit when larger. True when rect changed.
  bool FitOnScreens(Rect& rect, float factor);

 private:
  Rect Pick(ArrayR<Rect>& list, int n);

  ArrayR<Rect> full;
  ArrayR<Rect> available;
};

#pragma once
// The screens' geometry, so windows can be placed on a visible screen and
// pulled back onto one. The primary screen is always entry 0.

#include <QtCore/QRect>

#include "Ze4/sys/Array.h"

class Screens {
 public:
  // Rebuilds both lists from the screens Qt knows; the primary goes first.
  void Scan();
  // Replaces both lists; full and available are index for index the same
  // screens.
  void SetScreens(const QVector<QRect>& full, const QVector<QRect>& available);

  // 0 before the first scan; does not scan.
  int Count() const { return full.Count(); }
  // Screen n's whole geometry; -1 the union of all. Scans first when empty.
  QRect ScreenRect(int n);
  // The same without menu bars and docks.
  QRect AvailScreenRect(int n);

  // Moves rect onto the screens unless total overlap x factor already covers
  // its area (factor 1: wholly visible, 2: at least half). With no overlap at
  // all it goes to the screen it reaches with the smallest move, shrunk to
  // fit when larger. True when rect changed.
  bool FitOnScreens(QRect& rect, float factor);

  // Fits rect into bounds: shrinks it where larger, then moves it inside.
  static QRect FitInto(QRect rect, const QRect& bounds);

 private:
  QRect Pick(ArrayR<QRect>& list, int n);

  ArrayR<QRect> full;
  ArrayR<QRect> available;
};

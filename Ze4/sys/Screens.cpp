/*
 * Keeps two parallel lists of screen rectangles, whole and available, and pulls windows back onto
 * them. ScreenRect and AvailScreenRect answer through Pick, which scans while the lists are empty.
 * FitOnScreens adds up a window's overlap with the available areas, picks a screen and fits the
 * window into that one.
 */
#include "Ze4/sys/Screens.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <cstdlib>

namespace {

// Fitted into bounds, shrunk where larger, the aspect free.
Rect FittedInto(Rect rect, const Rect& bounds) {
  rect.FitInto(bounds, true, false);
  return rect;
}

}  // namespace

void Screens::Scan() {
  QVector<Rect> wholes, avails;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) {
      wholes.prepend(Rect(screen->geometry()));
      avails.prepend(Rect(screen->availableGeometry()));
    } else {
      wholes.append(Rect(screen->geometry()));
      avails.append(Rect(screen->availableGeometry()));
    }
  }
  SetScreens(wholes, avails);
}

void Screens::SetScreens(const QVector<Rect>& wholes, const QVector<Rect>& avails) {
  full.RemoveAll();
  available.RemoveAll();
  for (const Rect& r : wholes) full.Add(r);
  for (const Rect& r : avails) available.Add(r);
}

Rect Screens::Pick(ArrayR<Rect>& list, int n) {
  if (full.Count() == 0) Scan();
  // A number past the last screen gives a default Rect, not an error.
  if (n >= 0) return n < list.Count() ? list.At(n) : Rect();
  Rect all;
  for (int i = 0; i < list.Count(); ++i) all = all.Union(list.At(i));
  return all;
}

Rect Screens::ScreenRect(int n) { return Pick(full, n); }

Rect Screens::AvailScreenRect(int n) { return Pick(available, n); }

bool Screens::FitOnScreens(Rect& rect, float factor) {
  const int count = Count();
  qint64 total = 0, best = 0;
  int chosen = -1;
  for (int n = 0; n < count; ++n) {
    const qint64 area = rect.Intersection(AvailScreenRect(n)).Area();
    total += area;
    // Strictly greater, so equal overlaps go to the earlier screen and no overlap leaves chosen at
    // -1.
    if (area > best) {
      best = area;
      chosen = n;
    }
  }
  // With factor 2 an area of 10000 stays put from a total overlap of 5000 upward.
  if (float(total) * factor >= float(rect.Area())) return false;
  if (chosen < 0) {
    int smallest = 999999999;
    for (int n = 0; n < count; ++n) {
      const int move = std::abs(Point(FittedInto(rect, AvailScreenRect(n)).TopLeft()).Distance(rect.TopLeft()));
      if (move < smallest) {
        smallest = move;
        chosen = n;
      }
    }
  }
  // Without any screen there is nowhere to move it.
  if (chosen < 0) return false;
  rect = FittedInto(rect, AvailScreenRect(chosen));
  return true;
}

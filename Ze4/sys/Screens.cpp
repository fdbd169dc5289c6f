#include "Ze4/sys/Screens.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <cmath>

namespace {

qint64 Area(const QRect& r) { return r.isValid() ? qint64(r.width()) * r.height() : 0; }

int Distance(const QPoint& a, const QPoint& b) {
  const double dx = a.x() - b.x(), dy = a.y() - b.y();
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

void Screens::Scan() {
  QVector<QRect> wholes, avails;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) {
      wholes.prepend(screen->geometry());
      avails.prepend(screen->availableGeometry());
    } else {
      wholes.append(screen->geometry());
      avails.append(screen->availableGeometry());
    }
  }
  SetScreens(wholes, avails);
}

void Screens::SetScreens(const QVector<QRect>& wholes, const QVector<QRect>& avails) {
  full.RemoveAll();
  available.RemoveAll();
  for (const QRect& r : wholes) full.Add(r);
  for (const QRect& r : avails) available.Add(r);
}

QRect Screens::Pick(ArrayR<QRect>& list, int n) {
  if (full.Count() == 0) Scan();
  if (n >= 0) return n < list.Count() ? list.At(n) : QRect();
  QRect all;
  for (int i = 0; i < list.Count(); ++i) all = all.united(list.At(i).normalized());
  return all;
}

QRect Screens::ScreenRect(int n) { return Pick(full, n); }

QRect Screens::AvailScreenRect(int n) { return Pick(available, n); }

QRect Screens::FitInto(QRect rect, const QRect& bounds) {
  const float wr = rect.width() > 0 ? float(bounds.width()) / rect.width() : 1.0f;
  const float hr = rect.height() > 0 ? float(bounds.height()) / rect.height() : 1.0f;
  if (wr < 1) rect.setWidth(static_cast<int>(rect.width() * wr));
  if (hr < 1) rect.setHeight(static_cast<int>(rect.height() * hr));
  if (rect.right() > bounds.right()) rect.moveRight(bounds.right());
  if (rect.bottom() > bounds.bottom()) rect.moveBottom(bounds.bottom());
  if (rect.x() < bounds.x()) rect.moveLeft(bounds.x());
  if (rect.y() < bounds.y()) rect.moveTop(bounds.y());
  return rect;
}

bool Screens::FitOnScreens(QRect& rect, float factor) {
  const int count = Count();
  qint64 total = 0, best = 0;
  int chosen = -1;
  for (int n = 0; n < count; ++n) {
    const qint64 area = Area(rect.intersected(AvailScreenRect(n)));
    total += area;
    if (area > best) {
      best = area;
      chosen = n;
    }
  }
  if (float(total) * factor >= float(Area(rect))) return false;
  if (chosen < 0) {
    int smallest = 999999999;
    for (int n = 0; n < count; ++n) {
      const int move = std::abs(Distance(FitInto(rect, AvailScreenRect(n)).topLeft(), rect.topLeft()));
      if (move < smallest) {
        smallest = move;
        chosen = n;
      }
    }
  }
  if (chosen < 0) return false;
  rect = FitInto(rect, AvailScreenRect(chosen));
  return true;
}

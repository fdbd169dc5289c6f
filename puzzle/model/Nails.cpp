/*
 * Maps board points through the current loupe, places and draws the nail picture by its tip, and
 * words the piece filter's caption. DrawRect sends the picture's rectangle through MapRect, which
 * maps two corners with MapPoint; Draw paints at the unmapped position plus its offset. Fly passes
 * the picture, its tip and the flight time to the flyer, if one is plugged in.
 */
#include "puzzle/model/Nails.h"

#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/AWidget.h"
#include "app/graphics/NailPicture.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// Not owned: whoever sets it must set null before that loupe is destroyed.
LoupeMap* current = nullptr;

AWidget* BoardOf(WinId id) { return dynamic_cast<AWidget*>(id.GetWindow()); }

}  // namespace

LoupeMap* LoupeMap::Current() { return current; }

void LoupeMap::SetCurrent(LoupeMap* loupe) { current = loupe; }

PosInWin LoupeMap::MapPoint(const LoupeMap* loupe, const PosInWin& point) {
  if (!loupe || !loupe->IsShown()) return point;
  const Point c = loupe->centre.ToScreen();
  const Point p = point.ToScreen();
  const float z = loupe->zoom;
  // The cast truncates towards the centre: with centre x 100 and zoom 1.5, x 103 maps to 104 and x
  // 97 to 96.
  const Point shown(c.x + int(float(p.x - c.x) * z), c.y + int(float(p.y - c.y) * z));
  PosInWin mapped(shown, WinId(WinId::kScreen));
  mapped.ConvertTo(point.id);
  return mapped;
}

Rect LoupeMap::MapRect(const LoupeMap* loupe, const Rect& rect, WinId window) {
  // A detached loupe leaves rectangles alone here, though MapPoint still magnifies single points.
  if (!loupe || !loupe->IsShown() || (loupe->flags & Detached) != 0 || window.IsUnset() ||
      window == WinId::kNone)
    return rect;
  const Point a = MapPoint(loupe, PosInWin(rect.TopLeft(), window)).ToWin(window);
  const Point b =
      MapPoint(loupe, PosInWin(Point(rect.Right(), rect.Bottom()), window)).ToWin(window);
  return Rect(a, b);
}

Nail::Nail(AWidget* window, WinId id, const Point& tip)
    : Dragable(window, tip, NailPicture().GetRect().GetSize()),
      id(id),
      hotSpot(HotSpot(NailPicture())) {}

Nail::Nail(const PosInWin& tip) : Nail(BoardOf(tip.id), tip.id, tip.point) {}

Point Nail::HotSpot(const Image& picture) {
  return Point(picture.Width() / 2, picture.Height() - 1);
}

Rect Nail::DrawRect() const {
  const Rect at(Pos() - hotSpot, GetSize());
  return LoupeMap::MapRect(LoupeMap::Current(), at, id);
}

void Nail::Draw(Painter* painter, const Point& offset) {
  if (painter) painter->DrawImage(Pos() - hotSpot + offset, NailPicture());
}

int Nail::FlightMs(const PosInWin& from, const PosInWin& to) {
  const Point a = from.ToScreen();
  const Point b = to.ToScreen();
  // 900 pixels take 300 ms; below 300 pixels the floor of 100 holds, beyond 1800 the cap of 600.
  const int d = int(std::hypot(double(b.x - a.x), double(b.y - a.y))) / 3;
  return qBound(100, d, 600);
}

void Nail::Fly(const PosInWin& from, const PosInWin& to) {
  if (PuzzleSeams::nailFlyer)
    PuzzleSeams::nailFlyer(NailPicture(), HotSpot(NailPicture()), from, to, FlightMs(from, to));
}

String FilterCaption(const PieceFilter& filter) {
  String text;
  // The first flag that matches wins, so several set flags still give one caption.
  if (filter.flags & 0x1)
    text = Tr(13032);
  else if (filter.flags & 0x2)
    text = Tr(13034).arg(int(filter.value));
  else if (filter.flags & 0x4)
    text = Tr(13044);
  text.remove('&');
  return text;
}

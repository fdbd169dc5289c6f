#include "puzzle/Invalidater.h"

#include <cmath>

#include "puzzle/BoardSide.h"
#include "puzzle/Piece.h"

Invalidater::~Invalidater() {
  if ((flags & Done) != 0) return;
  flags |= Done;
  if (!piece) return;
  if (rect.width == 0 && rect.height == 0 && rect.x == 0 && rect.y == 0) {
    piece->InvalidateRect();
    return;
  }
  const Point offset = BoardSide::Get().WindowOffset(piece->GetWindow());
  Rect area(Point(int(std::lround(rect.x)), int(std::lround(rect.y))),
            Point(int(std::lround(rect.x + rect.width)) - 1, int(std::lround(rect.y + rect.height)) - 1));
  area.SetTopLeft(area.TopLeft() + offset);
  piece->InvalidateInWindow(area);
}

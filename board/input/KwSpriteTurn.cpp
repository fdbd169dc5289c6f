// The turn of the carried group: a short animation about the pointer, then
// the pieces go down turned.

#include <QtCore/QCoreApplication>
#include <algorithm>
#include <cmath>

#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"
#include "board/input/Sprite.h"
#include "image/Image.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Animates a group's turn about the point where the pointer holds it, then puts the pieces down
// turned. Turn sizes a canvas to the area the rotating picture can sweep and redraws it for each
// frame from the shadow, the picture and the fading before picture. Events run between frames, so
// the sprite may be replaced meanwhile; Turn then leaves without placing anything. Otherwise it
// drops the canvas, calls PutDown and hides the sprite.
int Distance(const Point& a, const Point& b) { return int(std::hypot(double(a.x - b.x), double(a.y - b.y))); }

}  // namespace

// Each way of turning takes the corners it sweeps; a half turn sweeps them
// all, so it takes the square whose half side is the farthest corner's
// distance.
Rect KwSprite::TurnArea(const Rect& s, const Point& pivot, double a) {
  const Point topLeft(s.x, s.y), topRight(s.x + s.width - 1, s.y);
  const Point bottomRight(s.x + s.width - 1, s.y + s.height - 1), bottomLeft(s.x, s.y + s.height - 1);
  int left, top, right, bottom;
  if (a == 180) {
    int r = 0;
    for (const Point& corner : {topLeft, topRight, bottomRight, bottomLeft}) r = std::max(r, Distance(pivot, corner));
    left = top = -r;
    right = bottom = r;
  } else if (a > 0) {
    // With the pivot on the top-left corner of a 31 x 41 rectangle at (0,0), the corners lie 0,
    // 30, 50 and 40 away, so a positive turn gives top 0, right 30, bottom 50 and left -40: an
    // area at (-40,0) of 71 x 51.
    top = -Distance(pivot, topLeft);
    right = Distance(pivot, topRight);
    bottom = Distance(pivot, bottomRight);
    left = -Distance(pivot, bottomLeft);
  } else {
    left = -Distance(pivot, topLeft);
    top = -Distance(pivot, topRight);
    right = Distance(pivot, bottomRight);
    bottom = Distance(pivot, bottomLeft);
  }
  return Rect(pivot.x + left, pivot.y + top, right - left + 1, bottom - top + 1);
}

void KwSprite::Turn(const Angle& angle) {
  Puzzle* puzzle = Puzzle::Current();
  const bool current = puzzle && puzzle->sprite == this;
  const bool interruptible = !IsDetached();
  const Point startPointer = systemPointer();
  ++turns;
  const double full = angle.Degrees();
  double a = full;
  // The animation takes the shorter way, 270 as -90, while the put-down record below keeps the
  // full angle.
  if (a > 180) a -= 360;

  const Rect s = ScreenRect(true);
  const Point pivot = pos.ToScreen() + grabOffset;
  Rect area = TurnArea(s, pivot, a);
  const Point picturePlace = pos.ToScreen() - area.TopLeft();
  const Point pivotPlace = picturePlace + grabOffset;
  canvasPos = area.TopLeft();
  delete canvas;
  canvas = image ? image->NewLike(area.width, area.height) : nullptr;

  const qint64 start = System::ElapsedMs();
  // Dividing by the cosine of 45 degrees makes the correction below 0 at the start. For an offset
  // of (10,10) and c = 90 it is (0,-20): the shadow, moved to (10,-10) and then rotated with the
  // picture, falls at (10,10) again.
  const PointF shadowCorrectionScale(float(double(shadowOffset.x) / std::cos(M_PI / 4)),
                                     float(double(shadowOffset.y) / std::cos(M_PI / 4)));
  // A sprite replaced while the frames' events ran is no longer ours to
  // put down: whoever replaced it has done so.
  auto replaced = [&] { return current && Puzzle::Current() && Puzzle::Current()->sprite != this; };
  bool gone = false;
  double c = 0;
  while (canvas) {
    // The cap makes the last frame land exactly on a, which ends the loop. At a = 90, 50 ms give c
    // = 22.5 and a fade of 0.75.
    const qint64 elapsed = std::min<qint64>(System::ElapsedMs() - start, kTurnMs);
    const Point now = systemPointer();
    // Moving the pointer 11 pixels or more cuts only the animation; the pieces still go down
    // turned.
    if (interruptible && Distance(now, startPointer) > 10) {
      RepaintOnBoards(area, false);
      break;
    }
    c = a * double(elapsed) / kTurnMs;
    canvas->Clear();
    {
      // The block ends this painter before events let the windows draw the canvas.
      Painter painter(*canvas);
      painter.SetAntialias(true);
      painter.SetSmooth(true);
      if (shadow) {
        const double r = (c + 45) * M_PI / 180;
        const PointF v(float(std::sin(r)) * shadowCorrectionScale.x, float(std::cos(r)) * shadowCorrectionScale.y);
        const Point correction(int(std::lround(v.x - shadowOffset.x)), int(std::lround(v.y - shadowOffset.y)));
        shadow->DrawRotated(Degree(c, true), picturePlace + correction, painter, pivotPlace, 1.0f);
        painter.Qp()->resetTransform();
      }
      if (image) image->DrawRotated(Degree(c, true), picturePlace, painter, pivotPlace, 1.0f);
      painter.Qp()->resetTransform();
      if (beforeImage && a != 0) {
        const float fade = float((std::fabs(a) - std::fabs(c)) / std::fabs(a));
        beforeImage->DrawRotated(Degree(c, true), picturePlace, painter, pivotPlace, fade);
        painter.Qp()->resetTransform();
      }
    }
    RepaintOnBoards(WithLoupe(area), false);
    QCoreApplication::processEvents();
    if (replaced()) {
      gone = true;
      break;
    }
    if (!(std::fabs(c) < std::fabs(a))) break;
  }
  if (gone || replaced()) {
    --turns;
    return;
  }
  drawOffset = Point();
  delete canvas;
  canvas = nullptr;
  SpriteTurn record;
  record.pivot = PosInWin(pivot, WinId::kScreen);
  record.angle = full;
  flags |= kNoTrayRefit;
  PutDown(false, &record, false);
  flags &= quint16(~kNoTrayRefit);
  Hide();
  if (pieces) pieces->MergeImages();
  BoardRoles::Controls().RefreshLoupe();
  --turns;
}

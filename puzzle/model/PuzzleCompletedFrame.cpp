// The frame round a completed picture: where it lies, whether it shows, and
// its painting in a colour chosen against the picture's main colour.

#include <QtGui/QPen>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "image/HslHistogram.h"
#include "image/Image.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The frame's margin at most, and its inner and outer bevels.
constexpr float kMaxMarginMm = 30;
enum : int { kHistogramCells = 16, kInnerBevelSteps = 4, kOuterBevelSteps = 5 };
// The picture's edge and the inner bevel: 3 pixels on each side.
enum : int { kInnerGrowth = 6, kPenInset = 3, kRepaintGrowth = 4 };

Rect Spanning(const Rect& first, const Rect& last) {
  return Rect(first.x, first.y, last.x + last.width - first.x, last.y + last.height - first.y);
}

int OptionInt(Option UserOptions::*option, int fallback) {
  KwApp* app = KwApp::Get();
  return app ? (app->User().*option).GetInt() : fallback;
}

// The complement of the picture's most frequent colour, kept off black and
// off full saturation.
Color FrameColourFor(Image* picture) {
  Hsl main(0, 0, 0);
  if (picture) {
    HslHistogram histogram(*picture, kHistogramCells, kHistogramCells, kHistogramCells);
    // A picture without an opaque pixel has no main colour: dark grey.
    if (histogram.Total() > 0) main = histogram.At(histogram.Count() - 1);
  }
  const float hue = float(std::fmod(main.hue + 0.5, 1.0));
  return Color(Hsl(hue, std::min(main.saturation, 0.7f), std::max(main.lightness, 0.15f)));
}

}  // namespace

bool& Puzzle::FrameDrawn() {
  static bool drawn = false;
  return drawn;
}

bool Puzzle::ShowsCompletedFrame(bool ignoreDrag) const {
  if (!(state & StCompletedAtLoad)) return false;
  if (!IsPlaying() || (!ignoreDrag && sprite)) return false;
  if (OptionInt(&UserOptions::frameCompleted, 1) == 0) return false;
  return ignoreDrag || GetPiece(0)->GetRotation() == 0;
}

int Puzzle::GetFrameMargin(const Rect& rect) const {
  ScreenMetric metric;
  metric.Init(Rect(), 0);
  metric.SetMinMm(kMaxMarginMm);
  const int most = std::max(1, int(metric.Pixels()));
  const int eighth = std::min(rect.width, rect.height) / 8;
  return eighth < most ? eighth : most;
}

Rect Puzzle::GetFrameRect(bool inner) const {
  if (CountPieces() == 0) return Rect();
  Rect area = Spanning(GetPiece(0)->rect, GetPiece(CountPieces() - 1)->rect);
  if (!inner) {
    const int margin = GetFrameMargin(area);
    area.Inflate(2 * margin, 2 * margin, Rect::kInflateCentre);
  }
  return area;
}

bool Puzzle::IsOnFrame(WinId window, const Point& point) const {
  if (!IsPlaying() || !IsCompleted() || GetPiece(0)->GetWindow() != window) return false;
  return GetFrameRect(false).Contains(point) && !GetFrameRect(true).Contains(point);
}

void Puzzle::DrawCompletedFrame(WinId window, Painter& painter) {
  if (!ShowsCompletedFrame(false) || GetPiece(0)->GetWindow() != window) return;
  // The player's own frame colour, when chosen, else one against the picture.
  if (!background.frameColor.isValid())
    background.frameColor =
        background.color3.isValid() ? background.color3 : FrameColourFor(workingPicture.get());
  const Color colour = background.frameColor;

  Rect r = GetFrameRect(true);
  r.Inflate(kInnerGrowth, kInnerGrowth, Rect::kInflateCentre);
  const int w = int(GetFrameMargin(r) * OptionInt(&UserOptions::fSizeFrameCompleted, 40) / 100.0) + kInnerGrowth;
  const Color light = colour.ScaledValue(1.3f);
  painter.DrawBevel(r, kInnerBevelSteps, 1, &light);
  r.Inflate(2 * w - kInnerGrowth, 2 * w - kInnerGrowth, Rect::kInflateCentre);
  QPen pen(colour, w - kPenInset, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  const QBrush none(Qt::NoBrush);
  painter.DrawRect(RectF(r.x, r.y, r.width, r.height), &pen, &none);
  painter.DrawBevel(r, kOuterBevelSteps, 0, &colour);
  FrameDrawn() = true;
}

void Puzzle::RepaintFrame(bool force) {
  if (CountPieces() == 0) return;
  if (!FrameDrawn() && !ShowsCompletedFrame(false) && !force) return;
  const WinId window = GetPiece(0)->GetWindow();
  const Rect inner = GetFrameRect(true);
  Rect outer = GetFrameRect(false);
  outer.Inflate(kRepaintGrowth, kRepaintGrowth, Rect::kInflateCentre);
  // The band between the two: above, below, left and right of the picture.
  BoardRoles::Repaint().Invalidate(window, Rect(outer.x, outer.y, outer.width, inner.y - outer.y));
  BoardRoles::Repaint().Invalidate(window, Rect(outer.x, inner.y + inner.height, outer.width,
                                outer.y + outer.height - inner.y - inner.height));
  BoardRoles::Repaint().Invalidate(window, Rect(outer.x, inner.y, inner.x - outer.x, inner.height));
  BoardRoles::Repaint().Invalidate(window, Rect(inner.x + inner.width, inner.y, outer.x + outer.width - inner.x - inner.width,
                                inner.height));
  BoardRoles::Repaint().InvalidateBoard();
}

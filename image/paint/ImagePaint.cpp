// Images drawn through a Painter: by the engine, rotated, tiled, and icon
// descriptions rendered into an image. These live beside the image library
// because they need the window layer's Painter, which the library itself
// must not reach.

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QTransform>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/PainterGraphics.h"
#include "image/Image.h"
#include "image/ImageSeams.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"
#include "image/QtImgEngine.h"
#include "image/paint/ImagePaint.h"

// ---- The engine's drawing ----

void ImgEngine::Draw(Image* destination, const Image& source, ImgParms& parms) {
  Painter painter(*destination);
  if (parms.dst.IsNull()) parms.dst = destination->GetRect();
  painter.DrawImage(source, parms);
}

void ImgEngine::DrawPart(Image* destination, const Rect& dstRect, const Image& source, const Rect& srcRect, int) {
  Painter painter(*destination);
  painter.DrawImage(dstRect, source, srcRect);
}

void ImgEngine::DrawRotated(const Angle& angle, const Point& at, const Image& source, Painter& painter,
                            const Point& centre) {
  QTransform turn;
  turn.translate(centre.x, centre.y);
  turn.rotate(angle.Degrees());
  turn.translate(-centre.x, -centre.y);
  painter.Qp()->setWorldTransform(turn, false);
  painter.DrawImage(at, source);
}

namespace {
void ScaledDraw(Image* destination, const Image& source, ImgParms& parms) {
  gImgEngine->Draw(destination, source, parms);
}
// Any program that links this file's drawing gets the scaled path too; the
// pointer starts out null before any initialiser runs, so the order of
// initialisation does not matter.
const bool plugged = (gImgScaledDraw = ScaledDraw, true);
}  // namespace

void PlugImagePainter() { gImgScaledDraw = ScaledDraw; }

// ---- Image members ----

void Image::DrawRotated(Image& destination, const Angle& angle, const Point& at, const Point& centre,
                        float opacity) const {
  Painter painter(destination);
  painter.SetOpacity(opacity);
  gImgEngine->DrawRotated(angle, at, *this, painter, centre);
}

void Image::DrawRotated(const Angle& angle, const Point& at, Painter& painter, const Point& centre,
                        float opacity) const {
  // A NaN is not 1 either, and is handed to the painter as it is.
  const bool changed = !(opacity == 1.0f);
  if (changed) painter.SetOpacity(opacity);
  gImgEngine->DrawRotated(angle, at, *this, painter, centre);
  if (changed) painter.SetOpacity(1.0f);
}

void Image::DrawTiled(Painter& painter, const Rect* area, const Point& offset, bool mirror) const {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0 || !Bits()) return;
  const Rect r = (area && !area->IsNull()) ? *area : painter.DeviceRect();
  // 64 bits: limits and steps near the ends of int must not wrap.
  qint64 right = r.Right(), bottom = r.Bottom();
  // A shift to the left (or up) uncovers the far side; tiles reach past it.
  if (offset.x < 0) right += qint64(w) * (-qint64(offset.x) / w + 1);
  if (offset.y < 0) bottom += qint64(h) * (-qint64(offset.y) / h + 1);
  // The tile's coordinates of an area point; an area left of or above the
  // origin still starts inside the tile, and its columns count on evenly.
  const auto mod = [](qint64 v, qint64 m) { return ((v % m) + m) % m; };
  const auto odd = [](qint64 v, qint64 m) { return (v / m) % 2 != 0; };
  QImage view;
  if (mirror) {
    view = QtImgEngine::ConstView(*this);
    if (Format() == 1) QtImgEngine::SetGrayColorTable(view);
  }
  for (qint64 y = r.y; y <= bottom; y += h - mod(y, h)) {
    const int ty = int(mod(y, h));
    const bool oddRow = odd(y - ty, h);
    for (qint64 x = r.x; x <= right;) {
      const int tx = int(mod(x, w));
      const Rect part(tx, ty, w - tx, h - ty);
      const bool oddColumn = odd(x - tx, w);
      const Point at(int(x + offset.x), int(y + offset.y));
      if (mirror && (oddColumn || oddRow)) {
        const QImage turned = view.mirrored(oddColumn, oddRow);
        painter.Qp()->drawImage(QPoint(at.x, at.y), turned, QRect(part), Qt::AutoColor);
      } else {
        painter.DrawImage(at, *this, part);
      }
      x += part.width;
    }
  }
}

void Image::DrawGraphics(const String& spec) {
  Painter painter(*this);
  DrawGraphicItems(painter, spec, gGraphicItemHooks);
}

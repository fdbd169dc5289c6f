/*
 * Draws a small nail on first request and keeps it in a function-local static behind Held, which
 * both public functions use. A reference from NailPicture lasts only until the next
 * SetNailPicture.
 */
#include "app/graphics/NailPicture.h"

#include <QtGui/QPainterPath>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"

namespace {

std::unique_ptr<Image>& Held() {
  static std::unique_ptr<Image> picture;
  return picture;
}

// A round head over a pointed shank, the tip on the bottom-centre pixel.
Image* DrawNail() {
  auto* picture = new Image(ImgGeometry(15, 24, 4));
  // Without pixels there is nothing to paint on; the caller still gets an object to dereference.
  if (!picture->IsValid()) return picture;
  Painter painter(*picture);
  painter.Qp()->setRenderHint(QPainter::Antialiasing);
  QPainterPath shank;
  shank.moveTo(6.0, 7.0);
  shank.lineTo(9.0, 7.0);
  // Half of the width 15 is 7.5, and 24 is the picture's lower edge.
  shank.lineTo(7.5, 24.0);
  shank.closeSubpath();
  painter.Qp()->fillPath(shank, QColor(120, 120, 128));
  const QBrush head(QColor(200, 40, 40));
  const QPen rim = MakePen(Color(110, 20, 20, 255), 16, 64, 1.0f);
  painter.DrawEllipse(RectF(1.0f, 0.0f, 13.0f, 9.0f), &rim, &head);
  return picture;
}

}  // namespace

const Image& NailPicture() {
  std::unique_ptr<Image>& picture = Held();
  if (!picture) picture.reset(DrawNail());
  return *picture;
}

void SetNailPicture(Image* picture) { Held().reset(picture); }

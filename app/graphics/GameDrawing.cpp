/*
 * Paints the shading of bars and shapes, and picks two colours out of a picture. DrawShade chooses
 * between a gloss and a blurred shadow, each built in a temporary layer and then drawn onto the
 * target. DrawShadedBar composes a bar in an image of its own and sends it through the same gloss
 * before painting it. The shadows share a blur radius that is kept between calls, so the order of
 * drawing matters.
 */
#include "app/graphics/GameDrawing.h"

#include <QtGui/QPainter>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "image/HslHistogram.h"
#include "image/ImgParms.h"

namespace {

Color Grey(int level) { return Color(level, level, level); }

// The shadows share one blur radius, taken from the first shadow drawn.
int shadowRadius = -1;

void DrawGloss(Painter& painter, const Rect& area) {
  const Size size = painter.DeviceSize();
  Image layer(ImgGeometry(size, 4));
  if (!layer.IsValid()) return;
  {
    Painter onLayer(layer);
    const RectF upper(float(area.x), float(area.y), float(area.width), float(area.height / 2));
    onLayer.FillGradient(upper, PointF(upper.x, upper.y), PointF(upper.x, upper.y + upper.height),
                         Color(255, 255, 255, 255), Color(144, 144, 144, 255));
  }
  painter.Qp()->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.SetOpacity(0.5f);
  painter.DrawImage(area.TopLeft(), layer);
  // Opacity ends at 1 whatever the caller had set, and the composition mode stays SourceOver.
  painter.SetOpacity(1);
}

void DrawShadow(const ShadeParms& parms, Painter& painter, const Rect& area, const Rect& shape) {
  Image layer(ImgGeometry(area.width, area.height, 4));
  if (!layer.IsValid()) return;
  {
    Painter onLayer(layer);
    // The ground has the shadow's own colour at alpha 1 of 255, so the blur finds no foreign
    // colour to mix into the edges.
    Color faint = parms.color;
    faint.setAlpha(1);
    onLayer.Fill(faint);
    Color fill = parms.color;
    fill.setAlphaF(qBound(0.0f, parms.opacity, 1.0f));
    // The layer starts at the area's corner: a shape at x 14 in an area at x 10 is drawn at 4.
    const RectF moved(float(shape.x - area.x), float(shape.y - area.y), float(shape.width), float(shape.height));
    if (parms.squareShadow) {
      onLayer.FillRect(moved, fill);
    } else {
      const Brush brush(fill);
      onLayer.DrawRoundedRectAbs(moved, nullptr, &brush, parms.cornerRadius);
    }
  }
  // A first shape 40 high sets 30, and a later one 100 high is still blurred with 30.
  if (shadowRadius < 0) shadowRadius = int(0.75 * shape.height);
  layer.Blur(-1, 2, nullptr, float(shadowRadius));
  painter.DrawImage(area.TopLeft(), layer);
}

}  // namespace

void DrawBarBackground(Painter& painter, const Rect& rect, bool dark) {
  const Color top = Grey(dark ? 60 : 240);
  const Color bottom = Grey(dark ? 100 : 190);
  painter.FillRect(RectF(float(rect.x), float(rect.y), float(rect.width), float(rect.height)), top);
  // A light bar 20 high keeps 6 flat rows before the gradient starts, a dark one 10.
  const int from = dark ? rect.height / 2 : int(rect.height * 0.3);
  const RectF part(float(rect.x), float(rect.y + from), float(rect.width), float(rect.height - from));
  painter.FillGradient(part, PointF(part.x, part.y), PointF(part.x, part.y + part.height), top, bottom);
}

// Gloss wins when both flags are set, and with neither nothing is drawn. A null area means the
// whole device.
void DrawShade(const ShadeParms& parms, Painter& painter, const Rect* area, const Rect& shape) {
  const Rect where = area ? *area : painter.DeviceRect();
  if (parms.gloss)
    DrawGloss(painter, where);
  else if (parms.shadow)
    DrawShadow(parms, painter, where, shape);
}

void DrawGlossOnImage(const ShadeParms& parms, Image& image) {
  Painter painter(image);
  DrawShade(parms, painter, nullptr, Rect());
}

void DrawShadedBar(Painter& painter, const Rect& rect, bool inverse, const Color& color, float spread) {
  const int w = rect.width;
  const int h = rect.height;
  if (w < 1 || h < 1) return;
  const float hue = color.HueF() < 0 ? 0 : color.HueF();
  const float saturation = color.SaturationF();
  const float value = color.ValueF();
  const double r = h * spread / 2;
  const double light = 30 * M_PI / 180;
  Image column(ImgGeometry(1, h, 3));
  Image bar(ImgGeometry(w, h, 3));
  if (!column.IsValid() || !bar.IsValid()) return;
  // One column image serves the left edge, the stretched middle and the right edge in turn. The
  // inner scope ends its painter before the column is read.
  for (int pass = 0; pass < 3; ++pass) {
    {
      Painter onColumn(column);
      for (int j = 0; j < h; ++j) {
        // Rows beyond the lit height (a spread below 1) take the edge's
        // light instead of an undefined arc sine.
        const double t = r > 0 ? qBound(-1.0, (h / 2 - j) / r, 1.0) : 0.0;
        // The rows are lit like a cylinder with the light at 30 degrees. With h 20 and spread 1,
        // row 5 has t 0.5, so m is 0 and the row gets 1.5 times the value, or 0.5 times when
        // inverse; row 0 has m 0.67 and gets 0.83 times.
        const double m = std::fabs(light - std::asin(t)) / (M_PI / 2);
        double v = inverse ? value * (0.5 + m) : value * (1.5 - m);
        if (pass == 0) v *= 1.5;
        if (pass == 2) v *= 0.5;
        v = qBound(0.0, v, 1.0);
        onColumn.SetPen(QPen(QColor(Hsv(hue, saturation, float(v))), 1));
        onColumn.DrawPoint(Point(0, j));
      }
    }
    Painter onBar(bar);
    if (pass == 0)
      onBar.DrawImage(Point(0, 0), column);
    else if (pass == 1)
      onBar.DrawImage(Rect(1, 0, w - 2, h), column, Rect(0, 0, 1, h));
    else
      onBar.DrawImage(Point(w - 1, 0), column);
  }
  DrawGlossOnImage(ShadeParms().SetGloss(true), bar);
  painter.DrawImage(rect.TopLeft(), bar);
}

// The input's alpha is dropped: (10, 200, 255, 128) gives (245, 55, 0, 255).
Color InverseColor(const Color& color) {
  return Color(255 - color.red(), 255 - color.green(), 255 - color.blue(), 255);
}

// Hue counts only as far as both colours are vivid: the weight is 2 at full saturation and
// lightness 0.5, and 0 for greys, black and white.
float ColorDistance(const Hsl& a, const Hsl& b) {
  const auto weight = [](const Hsl& c) { return 2 * c.saturation * (1 - 2 * std::fabs(c.lightness - 0.5f)); };
  return std::fabs(a.hue - b.hue) * weight(a) * weight(b) + std::fabs(a.saturation - b.saturation) +
         std::fabs(a.lightness - b.lightness);
}

// ---- KwImage

KwImage::KwImage(const ImgGeometry& geometry) : Image(geometry) { color1 = QColor(); }

void KwImage::PictureColors() {
  // Large pictures are sampled in steps: a width of 3500 gives step 3, and anything below 2000
  // gives 1.
  const int sx = Width() / 1000 > 1 ? Width() / 1000 : 1;
  const int sy = Height() / 1000 > 1 ? Height() / 1000 : 1;
  const HslHistogram histogram(*this, 16, 16, 16, sx, sy);
  const int n = histogram.Count();
  if (n == 0) return;
  // Only cells the picture has pixels in count: every cell is an entry of
  // the histogram, and an empty one would give a colour the picture lacks.
  Hsl a = histogram.At(n - 1);
  // Walking down from the end relies on the fullest cells being last. If no cell is bright and
  // saturated enough, the last one stays chosen.
  for (int i = n - 1; i >= 1 && histogram.Entry(i).count > 0; --i) {
    const Hsl c = histogram.At(i);
    if (c.lightness > 0.2f && c.saturation > 0.3f) {
      a = c;
      break;
    }
  }
  int best = -1;
  float bestDistance = 0;
  // At most 48 cells are tried. The first colour may turn up again, but its distance of 0 never
  // beats bestDistance.
  for (int i = n - 2; i > qMax(n - 50, 0) && histogram.Entry(i).count > 0; --i) {
    const Hsl c = histogram.At(i);
    if (c.lightness <= 0.2f || c.saturation <= 0.2f) continue;
    const float d = ColorDistance(c, a);
    if (d > bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  Hsl b = histogram.At(best >= 0 ? best : qMax(n - 2, 0));
  // The darker colour always ends up in color1.
  if (a.lightness > b.lightness) std::swap(a, b);
  color1 = Color(a);
  color2 = Color(b);
}

// The result is null for an invalid source, a failed allocation or a failed draw. The two colours
// are not worked out here; that takes a call of PictureColors.
std::unique_ptr<KwImage> KwImage::CopyOf(const Image& image) {
  if (!image.IsValid()) return nullptr;
  auto copy = std::make_unique<KwImage>(ImgGeometry(image.Width(), image.Height(), 3));
  if (!copy->IsValid()) return nullptr;
  // A failed draw reports itself when its record goes unseen.
  const Error drawn = image.Draw(*copy, ImgParms().SetSmooth(true));
  if (!drawn.IsOk()) return nullptr;
  return copy;
}

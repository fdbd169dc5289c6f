#include "Ze4/win/controls/MarkupText.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"

namespace {
QRectF ToQ(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Grown by dx in width and dy in height, the centre kept.
RectF Grown(const RectF& r, float dx, float dy) {
  return RectF(r.x - dx / 2, r.y - dy / 2, r.width + dx, r.height + dy);
}

// a / b for lengths; a length that has no room at all (b of 0 or less)
// counts as far too large, so that fitting shrinks rather than divides by 0.
float Ratio(float a, float b) {
  if (b > 0) return a / b;
  return a > 0 ? 1.0e9f : 0.0f;
}

float Unit(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

// One text of the drawing: rich text through its document, whose text
// colour is the painter's pen so that shadow, highlight, halo and text
// colours hold for it as they do for plain text.
void PaintText(Painter& p, const String& text, const RectF& at, int flags, QTextDocument* doc) {
  if (!doc) {
    p.DrawTextIn(text, at, flags);
    return;
  }
  QPainter* qp = p.Qp();
  PainterSave save(p);
  qp->translate(at.x, at.y);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, qp->pen().color());
  doc->documentLayout()->draw(qp, context);
}

void DrawHalo(Painter& p, const String& text, const TextParms& tp, const RectF& t, QTextDocument* doc) {
  const int fontHeight = FontHeight(*tp.font);
  const float grow = tp.haloSize * std::max(fontHeight * 0.01f, 1.0f);
  // Also refuses NaN, and sizes whose pixel counts would not fit an int.
  if (!(grow >= 0 && grow < 4096) || !(t.width < 32768) || !(t.height < 32768)) return;
  const int o = int(grow);
  int radius = o / 2;
  if (radius % 2 == 0) ++radius;
  const int w = std::max(int(std::max(t.width, 0.0f)) + 2 * o, 1);
  const int h = std::max(int(std::max(t.height, 0.0f)) + 2 * o, 1);

  Image glow(ImgGeometry(w, h, 3));
  if (!glow.IsValid()) return;
  {
    Painter gp(glow);
    gp.Fill(Color(0, 0, 0, 255));
    gp.SetAntialias(true);
    gp.SetFont(*tp.font);
    gp.SetPen(MakePen(Color(255, 255, 255, 255), 16, 64, 1));
    const RectF in{float(o), float(o), std::min(float(w - 2 * o), t.width), std::min(float(h - 2 * o), t.height)};
    PaintText(gp, text, in, tp.flags, doc);
  }
  if (!glow.Blur(Channel::Red, 2, nullptr, float(radius)).IsOk()) return;

  Image halo(ImgGeometry(w, h, 4));
  if (!halo.IsValid()) return;
  {
    Painter hp(halo);
    hp.Fill(tp.haloColor);
  }
  if (!halo.CopyChannel(glow, Channel::Red, Channel::Alpha, false).IsOk()) return;

  const float e = tp.haloOffset * fontHeight * 0.01f / 3;
  int x = int(std::floor(t.x - o + e));
  int y = int(std::floor(t.y - o + e));
  Rect part(0, 0, w, h);
  if (x < 0) {
    part.x = -x;
    part.width += x;
    x = 0;
  }
  if (y < 0) {
    part.y = -y;
    part.height += y;
    y = 0;
  }
  if (part.width <= 0 || part.height <= 0) return;

  const float strength = 2 * tp.haloStrength;
  p.SetOpacity(Unit(std::min(strength, 1.0f) * tp.opacity));
  p.DrawImage(Point(x, y), halo, part);
  if (strength > 1) {
    p.SetOpacity(Unit((strength - 1) * tp.opacity));
    p.DrawImage(Point(x, y), halo, part);
  }
  p.SetOpacity(tp.opacity);
}
}  // namespace

RectF DrawText(Painter& p, const String& text, const TextParms& tp) {
  RectF result;
  p.SetAntialias(true);
  if (tp.font) p.SetFont(*tp.font);
  const Size device = p.DeviceSize();
  RectF r = tp.rect.IsNull() ? RectF(0, 0, float(device.x), float(device.y)) : tp.rect;

  std::unique_ptr<QTextDocument> doc;
  if (tp.IsRich()) {
    doc.reset(new QTextDocument);
    if (tp.font) doc->setDefaultFont(*tp.font);
    doc->setHtml(ScaleFontSizeMarks(text, tp.MarkFactor()));
    doc->setTextWidth(r.width);
    const QSizeF size = doc->documentLayout()->documentSize();
    result = RectF(r.x, r.y, float(size.width()), float(size.height()));
  } else {
    r = RectF(Rect::FromRectF(r, true));
    RectF measured;
    result = p.DrawTextIn(text, r, tp.flags, &measured);
  }

  if (tp.IsMeasureOnly()) {
    if (tp.rect.IsNull()) result.MoveTo(0, 0);
    return result;
  }

  if (!tp.boxColor.IsNull()) {
    result = RectF(ToQ(Grown(result, 2 * tp.margin.x, 2 * tp.margin.y)).intersected(ToQ(tp.rect)));
    Color c = tp.boxColor;
    c.setAlphaF(Unit(tp.boxOpacity * tp.opacity));
    const Brush brush(c);
    if (tp.IsBoxPlain()) {
      p.FillRectBrush(result, brush);
    } else {
      const QPen pen = MakePen(c.ScaledValue(0.75f), 16, 64, 1);
      p.DrawRect(result, &pen, &brush);
    }
  }

  // The margin counts in the measurement only; the document is drawn from
  // its first pixel.
  if (doc) doc->setDocumentMargin(0);
  RectF t = r;
  if (!(tp.flags & Qt::AlignVCenter)) t.y += tp.margin.y;
  // Without a text colour the text keeps the pen it came with, not the pen
  // of the shadow or the highlight.
  const QPen givenPen = p.Qp()->pen();

  if (tp.shadowOffset != 0) {
    const int k = tp.shadowOffset < 1 ? 1 : int(tp.shadowOffset);
    p.SetPen(MakePen(Color(0, 0, 0, 255), 16, 64, 1));
    p.SetOpacity(Unit(tp.opacity * tp.shadowOpacity));
    PaintText(p, text, t.Translated(PointF(float(k), float(k))), tp.flags, doc.get());
    p.SetOpacity(tp.opacity);
  }
  if (tp.highlightOffset != 0) {
    int k = 1;
    if (tp.highlightOffset < 1)
      p.SetOpacity(Unit(tp.highlightOffset * tp.opacity));
    else
      k = int(tp.highlightOffset);
    const Color colour =
        tp.highlightColor.IsNull() ? tp.textColor.Mix(Color(255, 255, 255, 255), 0.4f) : tp.highlightColor;
    p.SetPen(MakePen(colour, 16, 64, 1));
    PaintText(p, text, t.Translated(PointF(float(-k), float(-k))), tp.flags, doc.get());
    p.SetOpacity(tp.opacity);
  }
  if (tp.haloSize != 0 && tp.font) DrawHalo(p, text, tp, t, doc.get());

  p.SetPen(tp.textColor.IsNull() ? givenPen : MakePen(tp.textColor, 16, 64, 1));
  p.SetOpacity(Unit(tp.opacity));
  PaintText(p, text, t, tp.flags, doc.get());
  p.SetOpacity(1);
  return result;
}

RectF DrawText(Painter& p, const String& text, const RectF& rect, int flags, const TextParms& tp) {
  TextParms copy = tp;
  copy.SetRect(rect).SetFlags(flags);
  return DrawText(p, text, copy);
}

RectF DrawTextBox(Painter& p, const String& text, const TextParms& tp) {
  TextParms measure = tp;
  measure.SetMeasureOnly(true);
  const RectF box = Grown(tp.rect, -2 * tp.margin.x, -2 * tp.margin.y);
  RectF out = DrawText(p, text, box, tp.flags, measure);
  static const QString blanks = QStringLiteral("\r\n\t ");
  const bool breakable = std::any_of(text.begin(), text.end(), [](QChar c) { return blanks.contains(c); });
  if ((tp.flags & Qt::TextWordWrap) && breakable) {
    const int step = FontHeight(tp.font ? *tp.font : p.Qp()->font());
    const RectF first = out;
    RectF w = out;
    for (int i = 0; i < 100; ++i) {
      out = w;
      w.width -= float(step);
      if (DrawText(p, text, w, tp.flags, measure).Bottom() >= first.Bottom()) break;
    }
  }
  return Grown(out, 2 * tp.margin.x, 2 * tp.margin.y);
}

QFont FitText(Painter& p, const String& text, FontParms& fp, XtraText& xt) {
  QFont font = fp.GetFont();
  if (text.isEmpty()) {
    xt.rect = RectF(0, 0, 50, 50);
    return font;
  }
  RectF measured;
  for (int pass = 0;;) {
    XtraText m = xt;
    m.SetMeasureOnly(true).SetFont(&font);
    measured = DrawText(p, text, m);
    // A text that takes no room cannot be fitted by size.
    if (!(measured.width > 0) || !(measured.height > 0)) break;
    const float sw = xt.sampleText.isEmpty() ? 0.0f : float(p.TextSize(xt.sampleText).x);
    float rw = xt.rect.width / measured.width;
    if (sw > 0) rw = std::min(rw, xt.rect.width / sw);
    const float rh = xt.rect.height / measured.height;
    const float g = std::min(rw, rh);
    const float e = std::max(rw, rh);
    if (!(g >= 1)) {
      // Shrinking stops where the size can shrink no further, else it
      // would measure the same font for ever.
      if (!(g > 0.0001f) || fp.size.Value() < 1) break;
      // Just below 1, g + (1 - g) / 2 rounds to 1 in float, and a factor of
      // 1 would step the size up a pixel: the fit would swing between two
      // sizes for ever.
      const float k = std::min(g + (1 - g) * 0.5f, std::nextafter(1.0f, 0.0f));
      if (xt.IsRich()) xt.sizeFactor *= k;
      fp.size.Scale(k);
      if (fp.size.Value() < 1) break;
      font = fp.GetFont();
      continue;
    }
    if (pass > 0) break;
    const float area = float(std::floor(std::fabs(double(xt.rect.width) * xt.rect.height))) / e;
    float height = std::min(xt.rect.height, std::sqrt(area / fp.aspect));
    float width = Ratio(area, height);
    if (sw > 0 && width < sw) {
      width = sw;
      height = area / sw;
    }
    if (xt.rect.width < width) {
      width = xt.rect.width;
      height = std::min(xt.rect.height, Ratio(area, width));
    }
    xt.rect = RectF(0, 0, width, height);
    ++pass;
  }
  xt.rect = measured;
  return font;
}

QFont& FitFont(QFont& font, const FontParms& parms) {
  FontSize s = parms.size;
  if (s.IsNull()) {
    ScreenMetric metric;
    metric.Init(Rect(), -0.04f);
    s.Set(metric.Pixels());
  }
  for (;;) {
    SetFontSize(font, s);
    if (!parms.family.isEmpty()) font.setFamily(parms.family);
    if (parms.serif) font.setStyleHint(QFont::Serif, QFont::PreferDefault);
    if (parms.sansSerif) font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    if (parms.weight) font.setWeight(int(parms.weight));
    // Without a painter nothing can be measured: the first size stands.
    if (!parms.painter) return font;
    parms.painter->SetFont(font);
    const PointF m(parms.margin.x * s.pixels * 2, parms.margin.y * s.pixels * 2);
    RectF in = parms.fitRect;
    if (parms.margin.x != 0 || parms.margin.y != 0) in = Grown(in, -m.x, -m.y);
    TextParms tp;
    tp.SetRect(in).SetFlags(int(parms.textFlags)).SetMeasureOnly(true);
    const RectF r = Grown(DrawText(*parms.painter, parms.text, tp), m.x, m.y);
    const float t = std::max(Ratio(r.width, parms.fitRect.width), Ratio(r.height, parms.fitRect.height));
    if (t <= 1) return font;
    s.Scale(1 / std::max(t * 0.25f, 1.05f));
    if (s.Value() < 1) return font;
  }
}

Size TextSizeInWidth(const String& text, int width, const QFont& font, int flags) {
  QImage scratch(200, 30, QImage::Format_RGB32);
  Painter p(scratch);
  p.SetFont(font);
  const Rect whole = Rect::FromRectF(p.TextRect(text, Size(width, 10000), flags), true);
  return Size(whole.width, whole.height);
}

// The load window's own face: the faint blurred picture behind the
// controls, the owner-drawn level and shape buttons (each shape button shows
// a piece of its shape cut from the puzzle's picture), the no-rotation box,
// the three option icons and the caption of the shape buttons.

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QtMath>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtGui/QLinearGradient>
#include <QtGui/QPen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <random>

#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "gallery/BaseWLoad.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

const Color kGradientTop(250, 250, 250);
const Color kGradientBottom(220, 220, 220);
constexpr float kBackgroundOpacity = 0.2f;
const Color kCheckedText(207, 231, 0);
const Color kCountText(0, 128, 128);
const Color kItemText(32, 32, 32);
const Color kLightText(255, 255, 255, 200);
const Color kOutline(120, 120, 120);
constexpr int kSampleSide = 80;
constexpr int kOptionIconSide = 48;

float ScreenFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

QRect UpperHalf(const QRect& r) { return QRect(r.left(), r.top(), r.width(), r.height() / 2); }
QRect LowerHalf(const QRect& r) { return QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2); }

void DrawItemText(Painter& painter, const String& text, const QRect& r, int flags, const Color& colour) {
  painter.SetPen(QPen(QColor(colour)));
  painter.DrawTextIn(text, RectF(QRectF(r)), flags);
}

// The scatter sample's squares look the same at every drawing of a run.
qint64 ScatterSeed() {
  static const qint64 seed = -qint64(QTime::currentTime().msecsSinceStartOfDay());
  return seed;
}

// The rectangle of the size, keeping its aspect ratio, as large as fits
// into bounds (never larger than it is when only shrinking), centred on it.
QRectF FitCentredIn(const QSizeF& size, const QRectF& bounds, bool onlyShrink) {
  QSizeF fitted = size.scaled(bounds.size(), Qt::KeepAspectRatio);
  if (onlyShrink && size.width() <= bounds.width() && size.height() <= bounds.height()) fitted = size;
  QRectF r(QPointF(0, 0), fitted);
  r.moveCenter(bounds.center());
  return r;
}

}  // namespace

void BaseWLoad::PaintWindow(Painter& painter) {
  const QRect r = rect();
  const auto gradient = [&] {
    painter.FillGradient(RectF(QRectF(r)), PointF(float(r.left()), float(r.top())),
                         PointF(float(r.left()) + 0.15f * float(r.width()), float(r.top() + r.height())), kGradientTop,
                         kGradientBottom);
  };
  if (!background) gradient();
  painter.SetOpacity(kBackgroundOpacity);
  if (background && background->Width() > 0 && background->Height() > 0) {
    painter.SetAntialias(true);
    painter.SetSmooth(true);
    // Below 1 the picture is too small for the window in at least one direction, and dividing by
    // the smaller ratio makes it cover both: 300 by 300 in a window of 800 by 600 gives 0.375 and
    // so 800 by 800, with 100 rows running over at top and bottom. A picture that already covers
    // the window keeps its size. The qMax avoids a division by zero.
    const float s = qMin(float(background->Width()) / float(qMax(1, r.width())),
                         float(background->Height()) / float(qMax(1, r.height())));
    QRectF image(0, 0, background->Width(), background->Height());
    if (s < 1.0f) image = QRectF(0, 0, image.width() / s, image.height() / s);
    const Puzzle* puzzle = Puzzle::Current();
    if (puzzle && puzzle->IsMystery()) {
      // A mystery puzzle gives nothing of its picture away but a blur of
      // its centre.
      QRectF source(0, 0, r.width() * 0.05, r.height() * 0.05);
      // The source has the window's proportions, so stretching it does not distort it: a window of
      // 800 by 600 shows 40 by 30 pixels enlarged twenty times.
      source.moveCenter(QRectF(0, 0, background->Width(), background->Height()).center());
      painter.DrawImage(Rect(r), *background, Rect(source.toRect()));
    } else {
      image.moveCenter(QRectF(r).center());
      painter.DrawImage(Rect(image.toRect()), *background);
    }
  } else {
    gradient();
  }
  painter.SetOpacity(1.0f);
  PlaceShapeCaption();
}

// Builds the picture that PaintWindow draws: the puzzle's picture scaled to fit half the window's
// width and height, then blurred. Without a usable picture the earlier background stays.
void BaseWLoad::MakeBackground() {
  const Image* picture = CurrentPicture();
  if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return;
  const QRectF fitted =
      FitCentredIn(QSizeF(picture->Width(), picture->Height()), QRectF(0, 0, width() * 0.5, height() * 0.5), false);
  const int w = qMax(1, int(fitted.width()));
  const int h = qMax(1, int(fitted.height()));
  auto made = std::make_unique<Image>(ImgGeometry(w, h, picture->Format()));
  {
    Painter painter(*made);
    painter.SetSmooth(true);
    painter.DrawImage(Rect(0, 0, w, h), *picture);
  }
  made->Blur(-1, 2, nullptr, 3.0f).MarkSeen();
  background = std::move(made);
  update();
}

// Cuts a square from the picture's centre and scales it to 80 by 80 for DrawShapeSample. Normally
// 320 by 320 pixels are shrunk, to show much of the picture; a mystery puzzle gets 20 by 20
// enlarged, so that little can be recognised.
void BaseWLoad::MakeShapeSample(const Image& picture) {
  auto sample = std::make_unique<Image>(ImgGeometry(kSampleSide, kSampleSide, 4));
  const Puzzle* puzzle = Puzzle::Current();
  const bool mystery = puzzle && puzzle->IsMystery();
  const double f = mystery ? 0.25 : 4.0;
  QRectF area(0, 0, kSampleSide * f, kSampleSide * f);
  if (!mystery) {
    // Reduces the cut to the largest square the picture holds: a picture of 1000 by 200 gives 200
    // by 200 instead of 320 by 320.
    const QSizeF fits = area.size().scaled(QSizeF(picture.Width(), picture.Height()), Qt::KeepAspectRatio);
    if (fits.width() < area.width()) area.setSize(QSizeF(int(fits.width()), int(fits.height())));
  }
  area.moveCenter(QRectF(0, 0, picture.Width(), picture.Height()).center());
  {
    Painter painter(*sample);
    painter.SetSmooth(true);
    painter.DrawImage(Rect(0, 0, kSampleSide, kSampleSide), picture, Rect(area.toRect()));
  }
  shapeSample = std::move(sample);
}

// Called at each paint, but the label is made at the first one, from the place the first shape
// button has then. Later calls return at once.
void BaseWLoad::PlaceShapeCaption() {
  if (shapeCaption) return;
  const String text = Tr(IdNum(IdShapeFirst)) + ":   ";
  WPrms prms;
  prms.SetFont(&labelFont).SetNotInLayout().SetValue(Value(QVariant(QString(text))));
  shapeCaption = new Label(text, this, prms);
  shapeCaption->setFont(labelFont);
  const int w = QFontMetrics(labelFont).horizontalAdvance(text);
  const Rect button = ChildFrameRect(IdNum(IdShapeFirst));
  // The text ends 50 pixels left of the button but starts no further left than 32: with a text 90
  // wide, a button at 200 gives 60, and one at 120 gives 32 instead of -20.
  const int x = qMax(32, button.x - (w + 50));
  shapeCaption->adjustSize();
  shapeCaption->move(x, button.y + 10);
  shapeCaption->show();
}

// Fills a flat grey and lays a gradient over the lower part that starts in the same grey, so no
// edge shows between them. Pressed, the grey brightens downwards from 60 to 100; otherwise it
// darkens from 240 to 190.
void BaseWLoad::DrawButtonFace(Painter& painter, const Rect& rect, bool pressed) {
  const QRect r = rect;
  const int top = pressed ? 60 : 240;
  const int bottom = pressed ? 100 : 190;
  painter.FillRect(RectF(QRectF(r)), Color(top, top, top));
  const int from = r.top() + int((pressed ? 0.5 : 0.3) * r.height());
  const QRectF lower(r.left(), from, r.width(), r.bottom() + 1 - from);
  painter.FillGradient(RectF(lower), PointF(float(lower.left()), float(lower.top())),
                       PointF(float(lower.left()), float(lower.bottom())), Color(top, top, top),
                       Color(bottom, bottom, bottom));
}

// Draws one child, chosen by its id. Option icons go to DrawOptionIcon; the other buttons get
// their face and outline first and their content on top. SetStopped is called where the content
// was drawn here, so an id without a branch gets face and outline but no such mark.
void BaseWLoad::DrawItem(CmdDrawItem& draw) {
  if (!draw.painter) return;
  Painter& painter = *draw.painter;
  const int id = draw.id.Get();
  painter.SetAntialias(true);
  if (id == IdSeparator) return;
  if (id == IdRotationIcon || id == IdScatterIcon || id == IdDiscsIcon) {
    const QWidget* widget = draw.control ? AWidget::ToQWidget(draw.control) : nullptr;
    DrawOptionIcon(this, id, &painter, widget ? Rect(widget->rect()) : draw.rect, nullptr);
    draw.SetStopped();
    return;
  }
  QRect r = draw.rect;
  const bool checked = GetChildDouble(draw.id) != 0;
  Color text = kItemText;
  QPoint d(0, 0);
  if (Application* app = Application::Get())
    if (QFont* windowFont = app->WindowFont()) painter.SetFont(*windowFont);
  if (checked) {
    d = QPoint(1, 1);
    text = kCheckedText;
  }
  DrawButtonFace(painter, Rect(r), checked);
  QPen outline{QColor(kOutline)};
  outline.setWidth(1);
  outline.setCapStyle(Qt::SquareCap);
  outline.setJoinStyle(Qt::BevelJoin);
  // With antialiasing on, the half pixel inset centres the one pixel pen on whole pixels, so the
  // line stays sharp and inside the button.
  painter.DrawRect(RectF(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5)), &outline, nullptr);
  const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
  const int bottomAligned = Qt::AlignHCenter | Qt::AlignBottom;

  if (id >= IdLevelFirst && id <= IdLevelLast) {
    const int level = id - IdLevelFirst;
    const Puzzle* puzzle = Puzzle::Current();
    const int n = puzzle ? puzzle->GetPiecesOfLevel(level) : 0;
    QRect upper = UpperHalf(r).translated(d);
    const String number = String::number(level + 1);
    // A light copy first and the darker text one pixel up and left of it make an unchecked label
    // look engraved; a checked one is drawn once.
    if (!checked) {
      DrawItemText(painter, number, upper, centred, kLightText);
      upper.translate(-1, -1);
    }
    DrawItemText(painter, number, upper, centred, text);
    String line = String("%1 %2").arg(n).arg(Tr(IdNum(TextPiecesWord)));
    int flags = centred;
    // Centred text that is too wide would lose both ends. Aligned left it keeps its number: on a
    // button 100 wide this begins above 95.
    if (painter.Qp()->fontMetrics().horizontalAdvance(line) > 0.95 * r.width()) {
      line = " " + line;
      flags = Qt::AlignLeft | Qt::AlignVCenter;
    }
    QRect lower = LowerHalf(r).translated(d);
    if (!checked) {
      DrawItemText(painter, line, lower, flags, kLightText);
      text = kCountText;
      lower.translate(-1, -1);
    }
    DrawItemText(painter, line, lower, flags, text);
    draw.SetStopped();
  } else if (id >= IdShapeFirst && id <= IdShapeEnd) {
    const int type = ShapeOfButton(id);
    DrawShapeSample(painter, type, Rect(r.translated(d)), Point(d.x(), d.y()));
    const QColor shade = checked ? QColor(128, 128, 128) : palette().color(QPalette::Button);
    QRect name = r.adjusted(5, 3, -5, -3);
    name.setTop(name.center().y());
    QColor clear = shade;
    clear.setAlpha(0);
    // The full shade is reached 6 pixels below the band, so the piece still shows through faintly
    // at the bottom edge.
    QLinearGradient fade(name.topLeft(), name.bottomLeft() + QPoint(0, 6));
    fade.setColorAt(0, clear);
    fade.setColorAt(1, shade);
    painter.FillRectBrush(RectF(QRectF(name)), QBrush(fade));
    const String caption = GetShapeText(type, ShapeRecord::KindCaption);
    name.translate(0, -2);
    if (!checked) DrawItemText(painter, caption, name.translated(1, 1), bottomAligned, kLightText);
    DrawItemText(painter, caption, name, bottomAligned, text);
    draw.SetStopped();
  } else if (id == IdNoRotation) {
    r.translate(d);
    DrawItemText(painter, Tr(IdNum(IdNoRotation)), UpperHalf(r), centred, text);
    QFont small = painter.Qp()->font();
    // A font set in points reports a pixel size of -1 and gets 11; otherwise three quarters are
    // taken, but at least 8: 20 gives 15, and 10 gives 8.
    small.setPixelSize(qMax(8, small.pixelSize() > 0 ? small.pixelSize() * 3 / 4 : 11));
    painter.SetFont(small);
    DrawItemText(painter, Tr(IdNum(checked ? TextNotAllowed : TextAllowed)), LowerHalf(r), centred, text);
    draw.SetStopped();
  }
}

// Uses the shape's icon as a stencil: its red channel becomes the alpha of a piece filled from
// shapeSample, which is made at first need and kept for later draws. Nothing is drawn without a
// picture or a readable icon.
void BaseWLoad::DrawShapeSample(Painter& painter, int shapeType, const Rect& rect, const Point& offset) {
  if (!shapeSample)
    if (const Image* picture = CurrentPicture()) MakeShapeSample(*picture);
  if (!shapeSample) return;
  KwApp* app = KwApp::Get();
  const String path = app ? app->ShapeIcon(shapeType) : String(":/icons/sh_%1.png").arg(ShapeRecord::FromType(shapeType).name.toLower());
  if (path.isEmpty()) return;
  // The icon's red channel is the piece's outline.
  Image mask(path, nullptr, 3);
  Error loaded = mask.Status();
  if (!loaded.Check() || mask.Width() <= 0) return;
  Image piece(ImgGeometry(mask.Width(), mask.Height(), 4));
  shapeSample->Copy(Point(0, 0), piece).MarkSeen();
  piece.CopyChannel(mask, Channel::Red, Channel::Alpha, false).MarkSeen();
  piece.Bevel(nullptr, piece.GetRect(), Point(1, 1), PointF(3.0f, 3.0f), 3.0f).MarkSeen();

  const QRect r = rect;
  QRectF p(0, 0, piece.Width(), piece.Height());
  p.moveLeft(r.left() + (r.width() - p.width()) / 2 - 1);
  p.moveTop(r.top() + 5);
  // Keeps room at the lower edge for the caption: in a button 80 high, a piece 80 high starts at 5
  // and would end at 85; limited to 69, it becomes 64 high while its width stays.
  p.setBottom(qMin(p.bottom(), qreal(r.bottom() - 10)));
  const float factor = ScreenFactor();
  p.setSize(p.size() * factor);
  if (factor != 1.0f) {
    // Any factor but 1 places the piece anew in the button less a margin of 2 times the factor.
    // The fit enlarges as well as shrinks, so of the size above only the proportions still count.
    const QRectF inner = QRectF(r).adjusted(2 * factor, 2 * factor, -2 * factor, -2 * factor);
    p = FitCentredIn(p.size(), inner, false);
    p.moveLeft(r.left() + (r.width() - p.width()) / 2);
  }
  p.translate(offset.x, offset.y);
  painter.SetSmooth(true);
  painter.DrawImage(Rect(p.toRect()), piece);
}

// Draws with the given painter into the rectangle or, when out is set, ignores both and draws into
// a new opaque white image of 48 by 48. The window supplies the option values; without one the
// fallbacks apply.
void BaseWLoad::DrawOptionIcon(AWindow* window, int id, Painter* given, const Rect& rect, Image** out) {
  std::unique_ptr<Image> own;
  std::unique_ptr<Painter> ownPainter;
  Painter* painter = given;
  QRect r = rect;
  if (out) {
    r = QRect(0, 0, kOptionIconSide, kOptionIconSide);
    own = std::make_unique<Image>(ImgGeometry(kOptionIconSide, kOptionIconSide, 4));
    own->FillChannel(Channel::Alpha, 255).MarkSeen();
    {
      Painter clear(*own);
      clear.Fill(Color(255, 255, 255, 255));
    }
    ownPainter = std::make_unique<Painter>(*own);
    painter = ownPainter.get();
  }
  if (!painter) return;
  const auto childValue = [&](int child, double fallback) {
    return window ? window->GetChildDouble(IdNum(child), fallback) : fallback;
  };
  if (id == IdRotationIcon) {
    const bool fixed = window && childValue(IdNoRotation, 0) != 0;
    const QIcon icon(fixed ? QStringLiteral(":/icons/icoNoRotable.png") : QStringLiteral(":/icons/turnr.png"));
    const int side = int(qMin(r.width(), r.height()) * 0.8);
    QRect at(0, 0, side, side);
    at.moveCenter(r.center());
    painter->DrawIcon(RectF(QRectF(at)), icon, false);
  } else if (id == IdScatterIcon) {
    // At least 6, so that the remainder by w - 5 below never divides by zero.
    const int w = qMax(6, r.width());
    const int h = qMax(6, r.height());
    Image sample(ImgGeometry(w, h, 4));
    {
      Painter squares(sample);
      squares.SetAntialias(false);
      std::mt19937 random{quint32(ScatterSeed())};
      const bool vivid = !window || window->FindChild(IdNum(IdScatterByColour)) == nullptr ||
                         AWidget::ToQWidget(window->FindChild(IdNum(IdScatterByColour)))->isEnabled();
      const bool byColour = childValue(IdScatterByColour, 1) != 0;
      QVector<QRect> kept;
      std::uniform_real_distribution<double> unit(0.0, 1.0);
      for (int i = 0; i < w * 10; ++i) {
        const int x = 1 + int(random() % quint32(w - 5));
        const int y = 1 + int(random() % quint32(h - 5));
        const QRect square(x, y, 3, 3);
        bool free = true;
        for (const QRect& k : kept)
          if (k.intersects(square)) {
            free = false;
            break;
          }
        if (!free) continue;
        // The factor 0.0 leaves 0.99 as it is, but the draw still advances the generator, so
        // removing it would move the squares that follow.
        double saturation = 0.99 + 0.0 * unit(random);
        double lightness = 0.5;
        if (!vivid) {
          saturation = 0.3;
          lightness = 0.6;
        }
        double hue = unit(random);
        // Hues run across the width from 0.45 on: with w at 48, x at 12 gives 0.70, and 36 gives
        // 1.20, which wraps to 0.20. The random hue is drawn in either case, so both settings
        // share one layout.
        if (byColour) hue = std::fmod(double(x) / double(w) + 0.45, 1.0);
        squares.FillRect(RectF(QRectF(square)), Color(QColor::fromHslF(hue, saturation, lightness)));
        // Kept two pixels larger on all sides, so that neighbouring squares end up at least two
        // pixels apart.
        kept.push_back(square.adjusted(-2, -2, 2, 2));
      }
    }
    painter->DrawImage(Point(r.left(), r.top()), sample);
  } else if (id == IdDiscsIcon) {
    const bool bw = childValue(IdBlackWhite, 1) != 0;
    painter->SetAntialias(true);
    const int side = qMin(r.width(), r.height());
    QRectF q(0, 0, side, side);
    q.moveCenter(QRectF(r).center());
    const double radius = q.width() / 4;
    const QPointF c0(q.center().x(), q.top() + radius);
    const auto along = [&](double degrees) {
      const double a = qDegreesToRadians(degrees);
      return c0 + QPointF(2 * radius * std::cos(a), 2 * radius * std::sin(a));
    };
    // An equilateral triangle with one corner on top, as y grows downwards: for a side of 48 the
    // radius is 12 and the centres lie at 24, 12 and about 12, 33 and 36, 33.
    const QPointF centres[3] = {c0, along(-240 + 360), along(-300 + 360)};
    const QColor colours[3] = {QColor("#df0023"), QColor("#00b034"), QColor("#087cd2")};
    const int greys[3] = {255, 128, 32};
    const double gains[3] = {0.9, 1.1, 1.5};
    for (int i = 0; i < 3; ++i) {
      const QColor fill = bw ? QColor(greys[i], greys[i], greys[i]) : colours[i];
      painter->FillCircle(PointF(QPointF(centres[i])), QBrush(fill), float(1.8 * radius));
      if (bw) {
        QColor spot = colours[i];
        // The gain changes the brightness alone and is capped at 1: the blue's 0.82 times 1.5
        // would be 1.24.
        spot.setHsvF(spot.hsvHueF(), spot.hsvSaturationF(), qMin(1.0, spot.valueF() * gains[i]));
        painter->FillCircle(PointF(QPointF(centres[i] - QPointF(0, 0.4 * radius))), QBrush(spot), float(0.6 * radius));
      }
    }
  }
  // Ends the painter before the image is handed out; the caller then owns the image.
  ownPainter.reset();
  if (out) *out = own.release();
}

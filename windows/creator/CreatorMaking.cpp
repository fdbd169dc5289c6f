/*
 * Works out the sizes, scales and rectangles by which a picture on the desk becomes a puzzle,
 * along with small helpers for gifts, warnings and shape choices. A scale leads to the part of the
 * source picture in SourceRectFor, CutRectFor gives the matching part of the desk, and
 * PuzzleImageRectFor compares the two to size the finished image. The functions keep no state
 * between calls apart from the creator mark, built once; screen and shapes are asked for anew.
 */
#include "windows/creator/CreatorMaking.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <algorithm>
#include <cmath>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/System.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "app/graphics/Bkg.h"
#include "gallery/folders/FolderOps.h"

namespace creator {

namespace {

// A screen for a program that runs without one.
const Size kNoScreen(1920, 1080);
// The share of the screen a picture covers at the default scale.
constexpr double kDefaultShare = 0.26;
// Source areas and screen areas are in pixels; this one equals 240 by 160.
constexpr double kMinSourceArea = 38400.0;
constexpr double kMaxScreens = 4.0;
constexpr double kGiftLongerSide = 1000.0;
// The share of the screen's area above which a picture counts as large.
constexpr double kLargeShare = 0.6;
// A picture this close to the screen's size counts as filling it.
constexpr int kScreenSlack = 5;

// Sides below 1 count as 1, so a division by an area never meets zero.
double Area(const Size& size) { return double(qMax(1, size.x)) * double(qMax(1, size.y)); }

}  // namespace

String CreatorMark() {
  // Put together at run time, so that the text does not stand in the
  // program as it is written into puzzle files.
  static const String mark = [] {
    const char parts[] = "rotaerClesseT";
    QString text;
    // sizeof counts the closing zero: 14 - 2 = 12 is the index of the last letter, from which the
    // loop runs backwards.
    for (int i = int(sizeof(parts)) - 2; i >= 0; --i) text += QLatin1Char(parts[i]);
    return String(text);
  }();
  return mark;
}

// Tries the System object, then Qt's primary screen, then the fixed size; an empty rectangle
// counts as no answer.
Size ScreenSize() {
  if (System* system = System::Get()) {
    const Rect screen = system->ScreenRect(0);
    if (screen.width > 0 && screen.height > 0) return Size(screen.width, screen.height);
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->geometry();
    if (geometry.width() > 0 && geometry.height() > 0) return Size(geometry.width(), geometry.height());
  }
  return kNoScreen;
}

float FitScale(const Size& picture, const Size& screen) {
  if (picture.x <= 0 || picture.y <= 0) return 1.0f;
  // The tighter side decides, and nothing is enlarged: on a 1920 by 1080 screen, 3840 by 2160
  // gives 0.5, while 800 by 600 gives 1.8, cut to 1.
  const float fit = qMin(float(screen.y) / float(picture.y), float(screen.x) / float(picture.x));
  return fit > 1.0f ? 1.0f : fit;
}

float DefaultImageScale(const Size& picture, const Size& screen) {
  if (picture.x <= 0 || picture.y <= 0) return 1.0f;
  // The root turns a ratio of areas into a scale of sides. For 4000 by 3000 on 1920 by 1080 it is
  // about 0.21, below the fitting 0.36, so it is used. A long strip is held by the fit instead.
  // Small pictures can get more than 1 here.
  const double cover = std::sqrt(kDefaultShare * Area(screen) / Area(picture));
  const double fit = qMin(double(screen.x) / picture.x, double(screen.y) / picture.y);
  return float(qMin(cover, fit));
}

ScaleLimits ScaleRangeFor(const Size& source, const Size& screen, bool gift, bool keepPuzzleScale) {
  ScaleLimits limits;
  const double area = Area(source);
  // For 4000 by 3000 on 1920 by 1080 the range runs from about 0.057 to 0.83. A picture already
  // below the least area gets the minimum 1, so it cannot be shrunk.
  limits.minimum = float(qMin(1.0, std::sqrt(kMinSourceArea / area)));
  limits.maximum = float(std::sqrt(kMaxScreens * Area(screen) / area));
  const float standard = DefaultImageScale(source, screen);
  float start = standard;
  if (gift) {
    // A longer side of 4000 gives 0.25; with keepPuzzleScale the default 0.21 would win as the
    // smaller.
    start = float(kGiftLongerSide / double(qMax(1, qMax(source.x, source.y))));
    if (keepPuzzleScale) start = qMin(start, standard);
  }
  // qBound needs its bounds in order, and on a tiny screen the maximum can fall below the minimum.
  start = qBound(limits.minimum, start, qMax(limits.minimum, limits.maximum));
  // The minimum is at most 1, so this cap cannot push the start below it.
  limits.start = qMin(start, 1.0f);
  return limits;
}

Rect SourceRectFor(const Size& picture, float scale, const Rect* frame, const Size& screen, bool whole) {
  if (scale <= 0) scale = 1.0f;
  if (frame) {
    // Rounded outward from the frame's line, then the line itself left out.
    const int left = int(std::floor(frame->x / scale)) + kFrameInset;
    const int top = int(std::floor(frame->y / scale)) + kFrameInset;
    // At scale 0.3 a frame at x 101, 200 wide, spans 336 (from 336.67) to 1004 (from 1003.33) in
    // the picture, before the inset moves both edges inward.
    const int right = int(std::ceil((frame->x + frame->width) / scale)) - kFrameInset;
    const int bottom = int(std::ceil((frame->y + frame->height) / scale)) - kFrameInset;
    Rect source(left, top, qMax(0, right - left), qMax(0, bottom - top));
    // A frame may reach past the picture; only the part over it counts.
    return source.Intersection(Rect(0, 0, picture.x, picture.y));
  }
  Rect source(0, 0, picture.x, picture.y);
  if (!whole) {
    // At scale 0.5 a screen 1920 wide shows at most the first 3840 columns of the picture.
    const Rect shown(0, 0, int(std::floor(screen.x / scale)), int(std::floor(screen.y / scale)));
    source = source.Intersection(shown);
  }
  return source;
}

// The result is in desk pixels, so the scale plays no part. Only a picture without a frame is
// clipped to the screen.
Rect CutRectFor(const Rect& pictureOnDesk, const Rect* frame, const Size& screen) {
  if (frame)
    return Rect(frame->x + kFrameInset, frame->y + kFrameInset, qMax(0, frame->width - 2 * kFrameInset),
                qMax(0, frame->height - 2 * kFrameInset));
  return pictureOnDesk.Intersection(Rect(0, 0, screen.x, screen.y));
}

Rect PuzzleImageRectFor(const Rect& source, const Rect& cut, bool preview) {
  // Without a usable cut the source size stands, which also avoids dividing by zero.
  if (cut.width <= 0 || cut.height <= 0 || source.width <= 0) return Rect(0, 0, source.width, source.height);
  const double b = double(source.width) / double(cut.width);
  // A preview gets the size seen on the desk: a source of 3000 by 2000 cut 1000 wide has b = 3 and
  // gives 1000 by 667.
  if (preview)
    return Rect(0, 0, qMax(1, int(std::lround(source.width / b))), qMax(1, int(std::lround(source.height / b))));
  // The final image is only ever halved, so it keeps at least the cut's width: b = 3 gives divisor
  // 2 and 1500 by 1000. With b at 1 or less the source size is kept.
  const int d = b > 1.0 ? int(std::floor(std::log2(b))) : 0;
  const int divisor = 1 << d;
  return Rect(0, 0, qMax(1, source.width / divisor), qMax(1, source.height / divisor));
}

// Shared edges count as inside.
bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

String GiftFileName(const String& title) {
  return FolderOps::SanitizeFileName(title) + "." + kGiftSuffix;
}

void GiftBackground(Bkg& background) {
  if (background.tex.kind < 7 || background.tex.index == 0) return;
  // Read before the kind is overwritten, since the flag below depends on the old kind.
  const bool imageFile = background.tex.kind == TexId::Custom;
  background.tex.kind = TexId::Bag;
  background.tex.index = -1;
  if (imageFile)
    background.flags |= Bkg::FlagHadOptions;
  else
    background.flags &= quint16(~Bkg::FlagHadOptions);
}

String RichLines(const String& text) {
  QString rich = text;
  // The pairs go first; replacing the single line feeds first would leave a stray carriage return
  // before each break.
  rich.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  rich.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return String(rich);
}

int LargePictureWarning(const Size& image, const Size& screen, bool gift) {
  // Tested first, as a picture filling the screen is also large. On 1920 by 1080, 1915 by 1075
  // gets the screen warning, but as a gift the large one; 1280 by 900 gets none.
  if (!gift && image.x >= screen.x - kScreenSlack && image.y >= screen.y - kScreenSlack) return kWarnScreenSize;
  if (Area(image) > kLargeShare * Area(screen)) return kWarnLarge;
  return 0;
}

QVector<ShapeChoice> ShapeChoices() {
  QVector<ShapeChoice> choices;
  KwApp* app = KwApp::Get();
  // Without the application there is no shape list, and the choices stay empty.
  if (!app) return choices;
  ArrayR<int> types;
  app->ShapeList(types, true);
  for (int i = 0; i < types.Count(); ++i) {
    ShapeChoice choice;
    choice.type = types.At(i);
    choice.name = GetShapeText(choice.type, ShapeRecord::KindCaption);
    choices << choice;
  }
  return choices;
}

}  // namespace creator

/*
 * Keeps a magnifying lens over the board windows and draws it as part of their painting. Show runs
 * Build to make the lens, mask and rim images, sets the centre and raises kShown; Paint then has
 * Capture redraw the windows into the lens image and draws that image enlarged. Follow moves a
 * floating lens with the pointer, while a docked one keeps its corner through Dock and
 * KeepDockClear and shows what lies around the pointer. The rectangles are worked out anew from
 * size, zoom, centre and the docked flag, so Hide has to run before size, zoom or form change,
 * while the old area can still be found.
 */
#include "board/windows/Loupe.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <cmath>
#include <limits>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/Tray.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Only the address is used, as the identity that ClassTag returns; the value means nothing.
int LoupeMarker = 0;

// Truncates toward zero, held inside int: settings may hold any size and
// zoom, and a derived value beyond int must not wrap.
int TruncToInt(double value) {
  // NaN is the one value unequal to itself. It would pass both range tests below, and converting
  // it to int is undefined.
  if (!(value == value)) return 0;
  if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(value);
}

// Gives 0 when there is no system object. DefaultSize then falls back to 350 and ScaleSize drops
// its upper limit.
int Screen0Height() {
  System* system = System::Get();
  return system ? system->ScreenRect(0).height : 0;
}

Settings* UserStore() {
  Application* app = Application::Get();
  return app ? app->UserSettings() : nullptr;
}

Point GlobalTopLeft(const QWidget& widget) { return Point(widget.mapToGlobal(QPoint(0, 0))); }

// The client area in screen coordinates, without the window frame, since width() and height()
// leave the frame out.
Rect GlobalGeometry(const QWidget& widget) { return Rect(GlobalTopLeft(widget), Size(widget.width(), widget.height())); }

// An id whose window is missing or is no WPuz gives the fallback, which may itself be null;
// SetPosition ignores a null window.
WPuz* WindowOfId(WinId id, WPuz* fallback) {
  if (auto* window = dynamic_cast<WPuz*>(id.GetWindow())) return window;
  return fallback;
}

QPen RingPen(int width) {
  QPen pen(QColor(0, 0, 0, 255));
  pen.setWidth(width);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  pen.setStyle(Qt::SolidLine);
  return pen;
}

}  // namespace

// ---- The setting

int LoupeSetting::DefaultSize(int screenHeight) {
  // A height of 600 gives 300, a height of 1080 gives 350, and a height of 0 or less also gives
  // 350.
  const int half = screenHeight / 2;
  return screenHeight > 0 && half < kDefaultSize ? half : int(kDefaultSize);
}

LoupeSetting LoupeSetting::Read(const String& text, int defaultSize) {
  LoupeSetting setting;
  setting.size = defaultSize;
  if (text.isEmpty()) return setting;
  // Splitting a text that is not empty yields at least one token, so at(0) exists; the later
  // tokens are tested for.
  const QStringList tokens = text.split(QLatin1Char(','));
  bool ok = false;
  const int size = tokens.at(0).trimmed().toInt(&ok, 10);
  if (ok && size > 0) setting.size = size;
  if (tokens.size() > 1) {
    const float zoom = tokens.at(1).trimmed().toFloat(&ok);
    // Texts such as "inf" or "nan" can parse as numbers, so ok alone is not enough. An infinite
    // zoom would make the capture side 0.
    if (ok && std::isfinite(zoom) && zoom > 0.0f) setting.zoom = zoom;
  }
  // Any third token holding an "s" docks the loupe; Text writes exactly ",s".
  if (tokens.size() > 2 && tokens.at(2).contains(QLatin1Char('s'))) setting.docked = true;
  return setting;
}

String LoupeSetting::Text() const {
  String text = String::FromInt(size) + "," + String::FromDouble(-1, double(zoom));
  if (docked) text += ",s";
  return text;
}

// ---- Construction

Loupe::Loupe() {
  flags = kCircular;
  centre = PosInWin(Point(0, 0), WinId(WinId::kMainBoard));
  const int defaultSize = LoupeSetting::DefaultSize(Screen0Height());
  String text;
  // Without a settings store the text stays empty, and Read returns the defaults.
  if (Settings* store = UserStore()) text = ReadSettingText(*store, String("loupe"));
  const LoupeSetting setting = LoupeSetting::Read(text, defaultSize);
  size = setting.size;
  zoom = setting.zoom;
  // ToggleDocked flips the flag. This gives the docked form only because flags was set to
  // kCircular alone above.
  if (setting.docked) ToggleDocked(true);
  LoupeMap::SetCurrent(this);
}

Loupe::~Loupe() {
  // Another loupe may have become the current one since; its entry must stay.
  if (LoupeMap::Current() == this) LoupeMap::SetCurrent(nullptr);
}

const void* Loupe::ClassTag() const { return &LoupeMarker; }

// The images are not rebuilt here. Build takes up the new values the next time Show runs.
void Loupe::SetSizeAndZoom(int newSize, float newZoom) {
  size = newSize;
  zoom = newZoom;
}

// ---- Derived sizes

int Loupe::CaptureSide() const { return zoom > 0.0f ? TruncToInt(double(size) / double(zoom)) : size; }

// Truncating twice can leave the lens a little under the size: 350 at zoom 3 captures 116 pixels,
// and 116 x 3 gives 348. Paint stretches the capture to this side.
int Loupe::LensSide() const {
  if (zoom <= 0.0f) return size;
  return qMin(size, TruncToInt(double(float(CaptureSide()) * zoom)));
}

// 1 gives 77 and 0.5 gives 38; the floor of 24 takes over for x below about 0.31.
int Loupe::RimWidth(float x) { return int(qMax(70.0f * x * 1.1f, 24.0f)); }

::Size Loupe::OuterSize() const {
  // For size 350, r is 175 and s is 371. The docked square is 371 a side, the floating one 371 +
  // 77 + 8 = 456, which is also the side of the rim image.
  const double r = double(size) / 2;
  const int s = TruncToInt(double(float(3 * std::sqrt(r * r / 2))));
  if (IsDocked()) return ::Size(s, s);
  return ::Size(s + RimWidth(1) + ringWidth, s + RimWidth(1) + ringWidth);
}

String Loupe::ZoomLabel(float zoom) {
  String text = "x" + String::FromDouble(-1, double(float(zoom * 100) / 100));
  if (text.size() > 3 && text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

// ---- Geometry

Rect Loupe::LensRect() const {
  const Point c = centre.ToScreen();
  const int side = LensSide();
  return Rect(c.x - side / 2, c.y - side / 2, side, side);
}

Rect Loupe::LensRectIn(const QWidget& widget) const {
  const Point at = GlobalTopLeft(widget);
  return LensRect().Translated(-at.x, -at.y);
}

Rect Loupe::CaptureRect() const {
  const Point c = centre.ToScreen();
  const int side = CaptureSide();
  return Rect(c.x - side / 2, c.y - side / 2, side, side);
}

Rect Loupe::RepaintRect() const {
  const Rect lensRect = LensRect();
  // With the values set in Build this is 24 - 7 = 17 pixels, above and to the left of the lens.
  const int margin = rimMinimum - shadowOffset;
  return Rect(Point(lensRect.x - margin, lensRect.y - margin), OuterSize());
}

PosInWin Loupe::MapThrough(const PosInWin& position) const {
  if (!IsShown() || zoom <= 0.0f) return position;
  const Point seen = position.ToScreen();
  if (!LensRect().Contains(seen)) return position;
  // Distances from the centre shrink by the zoom: at zoom 2, a position seen 40 pixels right of
  // the centre stands for the one 20 pixels right of it. The result is built in the centre's
  // window and then converted to the caller's.
  const Point fromCentre = centre.ToScreen() - seen;
  PosInWin result(
      centre.point - Point(int(float(fromCentre.x) / zoom), int(float(fromCentre.y) / zoom)),
      centre.id);
  result.ConvertTo(position.id);
  return result;
}

// The window's loupe icon counts as well as the lens square, so KeepDockClear also moves a docked
// lens away when the pointer is on the icon.
bool Loupe::IsPointerOver() const {
  const Point pointer = KwAppDesk::PointerOnScreen();
  if (LensRect().Contains(pointer)) return true;
  if (!window) return false;
  const Point inWindow = pointer - GlobalTopLeft(*window);
  return window->LoupeIconRect(false).Contains(inWindow);
}

// ---- Showing

void Loupe::Toggle(WinKw& over) { Toggle(over.AsWPuz()); }

void Loupe::Toggle(WPuz* over) {
  KwAppDesk* desk = KwAppDesk::Get();
  // Set before Show, which uses it as the window to fall back on. A docked loupe stays with the
  // main board whatever window was passed.
  window = desk ? desk->MainBoard() : nullptr;
  if (over && !IsDocked()) window = over;
  if (IsShown()) {
    Hide();
  } else if (Puzzle* puzzle = Puzzle::Current(); puzzle && puzzle->IsPlaying()) {
    Show();
  }
  // Sent after the change, so the value is the new state. It is 0 as well when no game is being
  // played and the loupe stayed hidden.
  if (desk) {
    EvnOptionChanged changed(nullptr, IdNum(CmdToggle));
    changed.value = IsShown() ? 1 : 0;
    SendEvn(changed, desk);
  }
}

void Loupe::ToggleDocked(bool quiet) {
  const bool wasShown = IsShown();
  // Must come before the flag flips: OuterSize depends on the form, and Hide has to repaint the
  // area of the old one.
  if (!quiet && wasShown) Hide();
  flags ^= kDocked;
  if (IsDocked())
    flags &= quint16(~kCircular);
  else
    flags |= kCircular;
  if (IsDocked()) {
    KwAppDesk* desk = KwAppDesk::Get();
    window = desk ? desk->MainBoard() : nullptr;
    Dock(0, false);
  }
  if (quiet) return;
  // A hidden loupe is shown too, but the new form is saved only if the loupe was visible before.
  Show();
  if (wasShown) Save();
}

void Loupe::Show() {
  // Comes first because it sets the ring width that OuterSize, and through it Dock, uses.
  Build();
  if (!IsDocked()) {
    KwAppDesk* desk = KwAppDesk::Get();
    const PosInWin at = desk ? desk->PointerPosInWin() : PosInWin(KwAppDesk::PointerOnScreen(), WinId(WinId::kScreen));
    SetPosition(WindowOfId(at.id, window), at, false);
  } else {
    Dock(0, false);
    KeepDockClear();
  }
  // Raised after placing, so that for a hidden loupe SetPosition just stores the centre and
  // repaints nothing; the Repaint below covers the new area.
  flags |= kShown;
  Repaint();
  // Counts every Show during a puzzle, including those made by StepZoom, ScaleSize and
  // ToggleDocked.
  if (Puzzle* puzzle = Puzzle::Current()) ++puzzle->loupeUses;
}

void Loupe::Hide() {
  if (lens) lens->ReleasePixels();
  if (mask) mask->ReleasePixels();
  if (rim) rim->ReleasePixels();
  // Has to precede the clearing of kShown, since Repaint does nothing for a hidden loupe.
  Repaint();
  flags &= quint16(~kShown);
}

void Loupe::HideForDrag(WinKw* over, int mode) {
  // A loupe that was already hidden is not marked, so the end of the drag does not bring it up.
  if (!IsShown()) return;
  dragHidden = over;
  dragHiddenMode = mode;
  dragHiding = true;
  Hide();
}

// ---- Steps

void Loupe::StepZoom(int step) {
  // Hides with the old zoom, from which the area to repaint is worked out. The Show below rebuilds
  // the images for the new zoom, and shows the loupe even if it was hidden before.
  Hide();
  zoom = float(double(zoom) + double(step) * 0.25);
  // Zoom stays from 1.25 to 4: a step of -1 from 1.25 gives 1.0, which goes back to 1.25.
  if (zoom <= 1.0f) zoom = 1.25f;
  if (zoom > 4.0f) zoom = 4.0f;
  Show();
  Save();
}

void Loupe::ScaleSize(double factor) {
  Hide();
  size = TruncToInt(double(float(size) * float(factor)));
  if (size < 100) size = 100;
  const int limit = int(0.85 * double(Screen0Height()));
  // A limit under 100, as with an unknown screen height of 0, is ignored, so the minimum of 100
  // holds. A screen 1000 high limits the size to 850.
  if (limit >= 100 && size > limit) size = limit;
  Show();
  Save();
}

void Loupe::Save() {
  Settings* store = UserStore();
  if (!store) return;
  LoupeSetting setting;
  setting.size = size;
  setting.zoom = zoom;
  setting.docked = IsDocked();
  SetSettingValue(*store, String("loupe"), QString(setting.Text()));
}

// ---- Following the pointer

void Loupe::Follow(WinKw* over) {
  if (!IsShown()) return;
  if (!window && !over) return;
  if (IsDocked()) {
    KeepDockClear();
    // The window was moved or resized since the last docking, so the square is put back at its
    // corner.
    if (window && GlobalGeometry(*window) != windowGeometry) {
      windowGeometry = GlobalGeometry(*window);
      Dock(0, false);
    }
    // Needed even when the square has not moved, because a docked lens shows what is around the
    // pointer.
    Repaint();
    return;
  }
  WPuz* target = over ? over->AsWPuz() : nullptr;
  if (!target) target = window.data();
  const Point pointer = KwAppDesk::PointerOnScreen();
  PosInWin at(pointer, WinId(WinId::kScreen));
  if (target) at = PosInWin(pointer - GlobalTopLeft(*target), target->GetWinId());
  SetPosition(WindowOfId(at.id, target), at, false);
}

void Loupe::SetPosition(WPuz* to, const PosInWin& newCentre, bool forceDock) {
  if (!to) return;
  // While hidden, only the centre is taken over; window and windowGeometry keep their values.
  if (!IsShown()) {
    centre = newCentre;
    return;
  }
  // Taken before the centre changes, so that the place the lens leaves is repainted along with the
  // new one.
  const Rect old = RepaintRect();
  centre = newCentre;
  const Rect geometry = GlobalGeometry(*to);
  const bool changed = to != window.data() || geometry != windowGeometry;
  window = to;
  windowGeometry = geometry;
  Repaint(&old);
  // Dock calls back into this method, but with the same window, the geometry it has just stored
  // and forceDock false, so the nested call does not dock again.
  if (IsDocked() && (changed || forceDock)) Dock(0, false);
}

Rect Loupe::Dock(int anchor, bool keepCentre) {
  if (anchor == 0) anchor = 5;
  if (!window) return Rect();
  // The square follows the window's geometry as it is now; a later move
  // of the lens to it is no change of window.
  windowGeometry = GlobalGeometry(*window);
  Rect square(Point(0, 0), OuterSize());
  square.PlaceAt(anchor, windowGeometry.AnchorPoint(anchor));
  // With keepCentre the lens stays where it is; the square is just worked out and the anchor
  // remembered.
  if (!keepCentre) {
    const PointF middle = square.CenterF();
    const Point rounded(int(std::lround(middle.x)), int(std::lround(middle.y)));
    SetPosition(window.data(), PosInWin(rounded, WinId(WinId::kScreen)), false);
  }
  dockAnchor = anchor;
  return square;
}

void Loupe::KeepDockClear() {
  // The lens goes back to its corner first, because IsPointerOver tests the place where the lens
  // is now. If the pointer is still there, the block below moves it aside again; without the
  // return it would drift further with each call.
  if (IsSteppedAside()) {
    Dock(dockAnchor, false);
    if (!IsPointerOver()) flags &= quint16(~kSteppedAside);
  }
  if (IsPointerOver() && dockAnchor == 5) {
    // One lens side to the right, so the lens stands right beside its docked place.
    const Point moved = centre.ToScreen() + Point(LensSide(), 0);
    SetPosition(window.data(), PosInWin(moved, WinId(WinId::kScreen)), false);
    flags |= kSteppedAside;
  }
}

void Loupe::Repaint(const Rect* extra) {
  if (!IsShown()) return;
  Rect area = RepaintRect();
  if (extra) area.Unite(*extra);
  area.Inflate(2, 2, Rect::kInflateCentre);
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(area, 0));
}

// ---- Images

void Loupe::Build() {
  flags |= kBuilt;
  rimFactor = 1.1f;
  rimBase = 70;
  rimMinimum = 24;
  shadowOffset = int(24 * 0.3);
  ringWidth = 8;
  const int side = qMax(0, CaptureSide());
  // The lens and mask have the side of the capture, not of the lens on screen: 175 for size 350 at
  // zoom 2. Paint does the enlarging.
  lens = std::make_unique<Image>(ImgGeometry(side, side, 4));
  mask = std::make_unique<Image>(ImgGeometry(side, side, 1));
  rim = std::make_unique<Image>(ImgGeometry(OuterSize(), 4));
  // A size read as very large gets no pixels: nothing to draw then.
  if (IsDocked() || side <= 0 || !mask->IsValid()) return;
  // A white disc on black, 4 pixels in from the edges and blurred, becomes the mask. Paint uses it
  // as the lens's alpha, which gives the round lens a soft edge.
  Image disc(ImgGeometry(side, side, 3));
  {
    Painter painter(disc);
    painter.Fill(Color(0, 0, 0, 255));
    painter.SetAntialias(true);
    painter.FillEllipse(RectF(4, 4, float(side - 8), float(side - 8)), Color(255, 255, 255, 255));
  }
  disc.Blur(-1, 2, nullptr, 3);
  mask->CopyChannel(disc, Channel(Channel::Red), Channel(Channel::Grey), false);
  BuildRim();
}

void Loupe::BuildRim() {
  if (!rim->IsValid()) return;
  // The width of the handle: 52 from size 385 up, about 48.8 at 350 and 26 at 100.
  const float h = size < 385 ? 52.0f - float(385 - size) * 0.0912280701754386f : 52.0f;
  const float n = std::sqrt(h * h / 2) / 2;
  // The handle starts on the diagonal down and to the right, two ring widths inside the lens edge,
  // so it joins the ring without a gap. For size 350, j is 159 and k is 112.
  const float j = float(size) / 2 - 2.0f * float(ringWidth);
  const float k = float(int(std::sqrt(j * j / 2)));
  // The length of the handle, about 0.28 of the lens side: 98 for size 350 at zoom 2. r is its
  // share along x and along y.
  const float m = float(CaptureSide()) * 0.35f * zoom * 0.8f;
  const float r = std::sqrt(m * m / 2);
  // 38 + 8 - 7 = 39, the same as kRimInset, by which Paint shifts the rim image. The two must
  // change together or the ring no longer surrounds the lens.
  const int inset = RimWidth(0.5f) + ringWidth - shadowOffset;
  RectF a(float(inset + shadowOffset), float(inset + shadowOffset), float(size), float(size));
  const PointF p = a.Center() + PointF(k, k);
  arrPointF handle;
  handle.Add(p + PointF(-n, n));
  handle.Add(p + PointF(n, -n));
  handle.Add(p + PointF(n, -n) + PointF(r, r));
  handle.Add(p + PointF(-n, n) + PointF(r, r));
  const QPen ring = RingPen(ringWidth);
  const QBrush none(Qt::NoBrush);
  {
    Painter painter(*rim);
    painter.SetSmooth(true);
    painter.SetOpacity(0.96f);
    painter.FillPolygon(handle, QBrush(QColor(0, 0, 0, 255)));
    painter.DrawEllipse(a, &ring, &none);
  }
  // The first pass, blurred, is the shadow under the second.
  int radius = int(float(rimBase) / 2.5f);
  // Keeps the radius odd: 70 / 2.5 gives 28, which becomes 27.
  if (radius % 2 == 0) --radius;
  rim->Blur(Channel::Alpha, 2, nullptr, float(radius));
  Painter painter(*rim);
  painter.SetSmooth(true);
  painter.SetOpacity(1.0f);
  // Only the ring moves up and left by the shadow offset; the handle polygon is drawn at the same
  // place in both passes.
  a.MoveTo(float(inset), float(inset));
  painter.FillPolygon(handle, QBrush(QColor(0, 0, 0, 255)));
  painter.DrawEllipse(a, &ring, &none);

  const String label = ZoomLabel(zoom);
  QFont font(QStringLiteral("Arial"));
  font.setWeight(75);
  font.setPointSize(qMax(1, int(h / 2.5f)));
  FontParms fit;
  fit.fitRect = RectF(0, 0, float(int(h)), float(int(h / 2.5f)));
  fit.text = label;
  fit.textFlags = 0x84;
  fit.painter = &painter;
  FitFont(font, fit);
  painter.SetFont(font);
  QPen pen(QColor(160, 160, 128, 255));
  pen.setWidth(1);
  painter.SetPen(pen);
  painter.SetAntialias(true);
  const RectF measured = painter.TextRect(label, ::Size(1000, 1000), 0x84);
  const float textHeight = measured.height;
  const int y0 = int(float(int(p.y)) + h / std::sqrt(2.0f));
  // The largest upright box of the text's height that fits across the slanted handle here. A band
  // of width h at 45 degrees is h x sqrt(2) wide along a horizontal line, and its slant takes off
  // the text height once.
  const RectF box(float(int(p.x)), float(int(float(y0) - textHeight)), float(int(h * std::sqrt(2.0f) - textHeight)),
                  float(int(textHeight)));
  painter.DrawTextIn(label, box, 0x84);
}

// ---- Painting

void Loupe::Paint(WinKw& into, CmdPaint& paint) {
  if (suspend > 0 || !IsShown() || !paint.painter) return;
  WPuz* board = into.AsWPuz();
  // Other boards draw the lens only when its own window is gone or minimized.
  if (window && window.data() != board && !window->IsMinimized()) return;
  if (board && board->IsTray() && board->IsMinimized()) return;
  if (!lens || !lens->IsValid()) return;
  // May set a bit in paint.paintFlags, even when the lens square misses this window and nothing is
  // drawn below.
  Capture(into, &paint);
  const Rect lensRect = LensRectIn(into);
  if (!lensRect.Intersects(Rect(0, 0, into.width(), into.height()))) return;
  Painter& painter = *paint.painter;
  PainterSave saved(painter);
  const int side = CaptureSide();
  if (!IsDocked() && IsBuilt()) {
    if (rim && rim->IsValid()) painter.DrawImage(Point(lensRect.x - kRimInset, lensRect.y - kRimInset), *rim);
    // Must follow Capture, which clears the lens's alpha and draws over it each time.
    if (mask && mask->IsValid()) lens->CopyChannel(*mask, Channel(Channel::Grey), Channel(Channel::Alpha), false);
  }
  painter.SetSmooth(true);
  painter.DrawImage(lensRect, *lens, Rect(0, 0, side, side));
  if (IsDocked() && IsBuilt()) {
    const QPen frame = RingPen(ringWidth);
    const QBrush none(Qt::NoBrush);
    // The framework insets the outline by the pen's width.
    painter.DrawRect(RectF(lensRect), &frame, &none);
    // The cross marks the pointer's spot, since a docked capture is centred on the pointer.
    const PointF middle = lensRect.CenterF();
    const PointF c(float(std::lround(middle.x)), float(std::lround(middle.y)));
    painter.DrawLine(c - PointF(10, 0), c + PointF(10, 0));
    painter.DrawLine(c - PointF(0, 10), c + PointF(0, 10));
  }
}

void Loupe::Capture(WinKw& into, CmdPaint* paint) {
  if (!lens || !lens->IsValid()) return;
  const int side = CaptureSide();
  const Point intoAt = GlobalTopLeft(into);
  const Point c = centre.ToScreen();
  // Added to a position in the window, this gives its pixel in the lens. With side 175, centre
  // (500, 400) and the window at (100, 50) it is (-313, -263), so window point (400, 350) lands on
  // (87, 87), the middle.
  Point offset = Point(side / 2, side / 2) - c + intoAt;
  Rect capture = CaptureRect().Translated(-intoAt.x, -intoAt.y);
  lens->FillChannel(Channel(Channel::Alpha), 0);
  Painter painter(*lens);
  KwAppDesk* desk = KwAppDesk::Get();
  WPuz* mainBoard = desk ? desk->MainBoard() : nullptr;
  // Painted first, so it lies beneath all that the windows draw.
  if (Bkg* bkg = Bkg::OfWin(WinId(WinId::kMainBoard))) {
    const Rect all(0, 0, side, side);
    bkg->Paint(painter, all, all, Point(0, 0), false);
  }
  WPuz* board = into.AsWPuz();
  const Point pointer = KwAppDesk::PointerOnScreen();
  if (IsDocked()) {
    // A tray is not the board itself, so the main board's part around the pointer is drawn first
    // and the tray goes on top.
    if (board && board->IsTray() && mainBoard) {
      const Point onBoard = pointer - GlobalTopLeft(*mainBoard);
      const Rect around(onBoard.x - side / 2, onBoard.y - side / 2, side, side);
      mainBoard->Draw(painter, around, Point(-around.x, -around.y));
    }
    const Point inWindow = pointer - intoAt;
    capture = Rect(inWindow.x - side / 2, inWindow.y - side / 2, side, side);
    offset = Point(-capture.x, -capture.y);
    const Rect local(0, 0, into.width(), into.height());
    const Rect inside = capture.Intersection(local);
    // Near the window's edge the capture reaches past it. The clip keeps the window's drawing off
    // the board and background already painted there.
    if (inside != capture) painter.SetClipRect(RectF(inside.Translated(offset.x, offset.y)));
  }
  into.Draw(painter, capture, offset);
  if (IsDocked()) {
    painter.SetClipRect(RectF());
    // DrawTrays works in screen coordinates, so the capture is moved from the window's coordinates
    // to the screen's.
    DrawTrays(painter, capture.Translated(intoAt.x, intoAt.y));
  }
  if (desk)
    if (AnimatorList* animators = desk->RunningAnimators()) animators->DrawRunning(painter, &into, capture, offset);
  Application* app = Application::Get();
  Dragable* dragged = app ? app->Drag().current : nullptr;
  // The dragged object is drawn only by the window it belongs to, and after the animators, so it
  // ends on top.
  if (dragged && dragged->Window() == static_cast<AWidget*>(&into)) {
    dragged->Draw(&painter, offset);
    if (paint && !IsDocked()) paint->paintFlags |= 1;
  }
}

void Loupe::DrawTrays(Painter& painter, const Rect& capture) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  const ArrayR<int>& order = desk->TrayOrder();
  // Runs from the last entry to the first, so the tray at the front of the order is drawn last and
  // covers the others.
  for (int i = order.Count() - 1; i >= 0; --i) {
    Tray* tray = FindTrayById(desk->Windows().trays, order.At(i));
    if (!tray || tray->IsMinimized()) continue;
    auto* trayWindow = dynamic_cast<WinKw*>(tray->GetWindow());
    if (!trayWindow) continue;
    const Rect client = GlobalGeometry(*trayWindow);
    const QRect frame = trayWindow->frameGeometry();
    // The border widths come from the frame and client rectangles and are at least 1, so a tray
    // without a frame still gets an outline.
    const int left = qMax(1, client.x - frame.x()), top = qMax(1, client.y - frame.y());
    const int right = qMax(1, frame.right() - client.Right()), bottom = qMax(1, frame.bottom() - client.Bottom());
    const Rect outer(client.x - left - capture.x, client.y - top - capture.y, client.width + left + right,
                     client.height + top + bottom);
    painter.SetClipRect(RectF());
    // Stands in for the window frame, which the tray's own Draw does not supply here; the client
    // area is then drawn over its middle.
    painter.FillRect(RectF(outer), (tray->flags & 0x4) ? Color(224, 224, 224, 255) : Color(64, 64, 64, 255));
    const Rect clientInLens = client.Translated(-capture.x, -capture.y);
    painter.SetClipRect(RectF(clientInLens));
    // The capture in the tray's own coordinates. If the capture starts at x 1000 and the client at
    // 1040, the area starts at -40 and the tray is drawn 40 pixels into the lens.
    const Rect area = capture.Translated(-client.x, -client.y);
    trayWindow->Draw(painter, area, Point(client.x - capture.x, client.y - capture.y));
  }
  painter.SetClipRect(RectF());
}

// ---- Events

long Loupe::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    // Marked as handled and answered with 1 even when there is no main board to paint on.
    event.SetHandled();
    KwAppDesk* desk = KwAppDesk::Get();
    if (WPuz* board = desk ? desk->MainBoard() : nullptr) Paint(*board, static_cast<CmdPaint&>(event));
    return 1;
  }
  if (event.kind == EvnMou::evnKind) {
    const auto& mou = static_cast<const EvnMou&>(event);
    // Only a hide made with mode 0 ends here; after one with another mode, no mouse event brings
    // the loupe back.
    if (dragHiding && dragHiddenMode == 0 && mou.action == UsrMouRelease && mou.code == 0) {
      dragHiding = false;
      dragHidden = nullptr;
      Show();
    }
    // Mouse events are answered with 1 whether or not they ended a drag, and do not reach
    // Object::Event.
    return 1;
  }
  return Object::Event(event);
}

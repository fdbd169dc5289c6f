/*
 * A colour control with a field for hue (across) and lightness (up) and a strip for saturation.
 * SetValue and the mouse both go through SetColor, which drops outdated pictures, repaints and
 * tells the owner. Paint makes whichever picture is missing. Both pictures are built at unscaled
 * size and stretched to their rectangles when drawn.
 */
#include "board/dialogs/ColorSelector.h"

#include <QtGui/QColor>
#include <QtGui/QPen>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Control.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "board/desk/DeskBars.h"

namespace {

// Its address, not its result, is used: ClassTag returns it as the mark of this class.
int ColorSelectorClassMarker() { return 41; }

const Color kGrey(128, 128, 128);
const Color kBlack(0, 0, 0);
const Color kWhite(255, 255, 255);

// A point on a rectangle's right or bottom edge counts as inside, as for
// a press that lands on the frame line just past the last pixel.
bool HoldsWithEdges(const Rect& r, const Point& p) {
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The rectangle grown by two about its centre: the frame line around an area.
Rect FrameAround(const Rect& r) { return Rect(r.x - 1, r.y - 1, r.width + 2, r.height + 2); }

// The amount is the total per axis, so 6 moves each edge in by 3.
Rect Shrunk(const Rect& r, int by) { return Rect(r.x + by / 2, r.y + by / 2, r.width - by, r.height - by); }

Hsl HslOfValue(const QVariant& value) {
  // Alpha is dropped. A value that holds no colour would give black, but the constructor checks
  // first and then keeps the default colour.
  const QColor qc = value.value<QColor>();
  return Hsl(Color(qc.red(), qc.green(), qc.blue(), 255));
}

}  // namespace

// OnMouse reads the position of a move and the held buttons through these two pointers, so both
// sources can be replaced.
Point (*ColorSelector::pointerPos)() = ::CursorPos;
bool (*ColorSelector::buttonHeld)(int button) = ::IsMouseButtonDown;

ColorSelector::ColorSelector(IdNum id, Object* owner, const WPrms& prmsIn) : Window(id, owner, prmsIn) {
  factor = deskbars::Factor();
  const float f = factor;
  const int w = int(256 * f), h = int(128 * f);
  // One pixel inside the margin, which leaves room for the frame line around the field.
  fieldRect = Rect(margin.x + 1, margin.y + 1, w, h);
  stripRect = Rect(fieldRect.x + w - 1 + int(30 * f) + 1, fieldRect.y, int(16 * f), int(128 * f));
  const int width = int(float(int(16 * f) + int(30 * f) + 2 * margin.x + 260) * f);
  const int height = int(float(2 * margin.y + 130) * f);
  setMinimumSize(width, height);
  setMaximumSize(width, height);
  resize(width, height);
  if (!prmsIn.value.variant.isNull() && prmsIn.value.variant.isValid() && prmsIn.value.variant.canConvert<QColor>())
    colour = HslOfValue(prmsIn.value.variant);
}

ColorSelector::~ColorSelector() = default;

const void* ColorSelector::ClassTag() const { return reinterpret_cast<const void*>(&ColorSelectorClassMarker); }

void ColorSelector::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  // Has to live until SetColor returns, since SetColor tells the owner only while
  // CtlNotifySuppress is zero.
  const Incrementer guard = NotifyGuard(opts);
  SetColor(HslOfValue(value), true);
}

Value ColorSelector::GetValue() {
  // No hue yet reads as black, as the colour (no hue, 0, 0) converts.
  const Hsl shown(colour.hue == kNoHue ? 0.0f : colour.hue, colour.saturation, colour.lightness);
  const Color c(shown);
  return Value(QVariant(QColor(c.red(), c.green(), c.blue(), 255)));
}

void ColorSelector::SetColor(const Hsl& newColour, bool rebuild) {
  colour = newColour;
  // The field depends on saturation alone, so callers that change only hue or lightness pass
  // false. The strip depends on hue and lightness and is always dropped.
  if (rebuild) BuildField();
  strip.reset();
  RepaintRect(fieldRect);
  RepaintRect(stripRect);
  RepaintNow();
  if (CtlNotifySuppress == 0 && Owner()) {
    EvnCtlChanged change(this);
    change.id = GetId();
    SendEvn(change, Owner());
  }
}

void ColorSelector::BuildField() {
  if (field && colour.saturation == fieldSaturation) return;
  field.reset();
  strip.reset();
  const int w = int(float(fieldRect.width) / factor), h = int(float(fieldRect.height) / factor);
  auto image = std::make_unique<Image>(ImgGeometry(w, h, 3));
  // The field stays null, so Paint leaves it out and tries again next time.
  if (!image->IsValid()) return;
  const float s = colour.saturation;
  // Hue grows to the right and lightness falls downwards. In a field of 256 by 128, column 64 has
  // hue 0.25, row 0 lightness 1 and row 96 lightness 0.25.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, Color(Hsl(float(x) / float(w), s, float(128 - y) / 128.0f)));
  field = std::move(image);
  fieldSaturation = s;
}

void ColorSelector::BuildStrip() {
  const int w = int(float(stripRect.width) / factor), h = int(float(stripRect.height) / factor);
  auto image = std::make_unique<Image>(ImgGeometry(w, h, 3));
  if (!image->IsValid()) return;
  const float hue = colour.hue == kNoHue ? 0.0f : colour.hue;
  for (int y = 0; y < h; ++y) {
    const Color c(Hsl(hue, 1.0f - float(y) / 128.0f, colour.lightness));
    for (int x = 0; x < w; ++x) image->SetPixel(x, y, c);
  }
  strip = std::move(image);
}

Rect ColorSelector::StripMarkerRect() const {
  const float f = factor;
  const Rect& s = stripRect;
  // The height at which the marker is centred. On a strip 128 high, saturation 0.25 lies 96 pixels
  // below the top.
  const int level = s.y + int(float(s.height) - colour.saturation * float(s.height));
  return Rect(int(float(s.x) - 8 * f), int(float(level) - 6 * f), int(float(s.width) + 16 * f), int(12 * f));
}

long ColorSelector::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(*static_cast<CmdPaint&>(event).painter);
  } else if (event.kind == EvnMou::evnKind) {
    event.SetHandled();
    OnMouse(static_cast<EvnMou&>(event));
  }
  // Kinds not handled above go to the base class, as does a handled event marked to be passed on.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void ColorSelector::Paint(Painter& painter) {
  if (!field) BuildField();
  const QPen black = MakePen(kBlack, 16, 64, 4.0f);
  const QPen grey = MakePen(kGrey);
  if (field) painter.DrawImage(fieldRect, *field);
  painter.DrawBevel(FrameAround(fieldRect), 1, 1, &kGrey);
  const float f = factor;
  const int r = int(9 * f);
  const Point centre(fieldRect.x + int(colour.hue * float(fieldRect.width)),
                     fieldRect.y + int(float(fieldRect.height) - colour.lightness * float(fieldRect.height)));
  const Rect ring(centre.x - r, centre.y - r, 2 * r, 2 * r);
  {
    PainterSave keep(painter);
    painter.SetAntialias(true);
    painter.DrawEllipse(RectF(ring), &black);
    painter.DrawEllipse(RectF(Shrunk(ring, 6)), &grey);
  }
  if (!strip) BuildStrip();
  if (strip) painter.DrawImage(stripRect, *strip);
  painter.DrawBevel(FrameAround(stripRect), 1, 1, &kGrey);
  // Drawn over the field, ring and strip but before the marker, which therefore keeps full
  // opacity.
  if (!isEnabled()) {
    painter.SetOpacity(0.75f);
    painter.DrawBevel(FrameAround(fieldRect), 1, 1, &kGrey, &kWhite);
    painter.DrawBevel(FrameAround(stripRect), 1, 1, &kGrey, &kWhite);
    painter.SetOpacity(1.0f);
  }
  const Rect marker = StripMarkerRect();
  const Hsl shown(colour.hue == kNoHue ? 0.0f : colour.hue, colour.saturation, colour.lightness);
  painter.FillRect(RectF(marker), Color(shown));
  painter.DrawRect(RectF(marker), &black);
  painter.DrawRect(RectF(Shrunk(marker, 6)), &grey);
}

void ColorSelector::OnMouse(EvnMou& mou) {
  // A move takes the pointer where it is now: moves queued behind a slow
  // repaint then catch up at once.
  const Point p = mou.IsMove() ? MapFromGlobal(this, pointerPos()) : mou.Pos();
  if (mou.action == UsrMouRelease) {
    grabZone = 0;
    return;
  }
  if (mou.action == UsrMouPress) {
    // The zone is chosen at the press and kept until release, so a drag that strays over another
    // area still changes what it began with.
    if (HoldsWithEdges(fieldRect, p))
      grabZone = 1;
    else if (HoldsWithEdges(stripRect, p))
      grabZone = 2;
    else if (HoldsWithEdges(StripMarkerRect(), p))
      grabZone = 3;
    else
      grabZone = 0;
  }
  const bool right = buttonHeld(1);
  const bool left = buttonHeld(0);
  if (grabZone == 2 || grabZone == 3) {
    // Outside the strip and its marker the drag pauses, but the zone stays grabbed and the drag
    // goes on when the pointer returns.
    if (!HoldsWithEdges(stripRect, p) && !HoldsWithEdges(StripMarkerRect(), p)) return;
    // Clamped because the marker reaches past both ends of the strip. On a strip 128 high, 32
    // pixels below the top gives 0.75.
    const float s = qBound(0.0f, 1.0f - float(p.y - stripRect.y) / float(stripRect.height), 1.0f);
    if (s == colour.saturation) return;
    SetColor(Hsl(colour.hue, s, colour.lightness), true);
    return;
  }
  if (grabZone != 1) return;
  // A drag beyond the field sticks to its edge. The last column counts as the limit, so hue stays
  // below 1.
  const Point at(qBound(fieldRect.x, p.x, fieldRect.x + fieldRect.width - 1),
                 qBound(fieldRect.y, p.y, fieldRect.y + fieldRect.height - 1));
  if (!right && !left) return;
  const float v = 1.0f - float(at.y - fieldRect.y) / float(fieldRect.height);
  const float u = float(at.x - fieldRect.x) / float(fieldRect.width);
  Hsl next(u, colour.saturation, colour.lightness);
  // The vertical position sets saturation with the right button and lightness with the left; the
  // right one wins if both are held. Hue follows in either case.
  if (right)
    next.saturation = v;
  else
    next.lightness = v;
  // Without a change nothing is repainted and the owner hears nothing.
  if (next.hue == colour.hue && next.saturation == colour.saturation && next.lightness == colour.lightness) return;
  SetColor(next, right);
}

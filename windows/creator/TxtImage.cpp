/*
 * Measures and draws the text layers, and keeps each layer's recorded place in step with the
 * list's one selection frame. An editor's value goes through ExchangeCtl into a field, which asks
 * the desk to repaint. The drawing ends in Render, which measures, draws and, at desk scale,
 * stores drawnRect. HitTest and Remove work from that stored rectangle, so it must be brought up
 * to date by a desk drawing or LayOut after a change. Drawing at another scale or offset leaves
 * both drawnRect and the frame alone.
 */
#include "windows/creator/TxtImage.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QSettings>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <cmath>

#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Window.h"
#include "windows/creator/WEdit.h"

namespace {

// The raised edge is full from this point size on.
constexpr float kFullBevelSize = 90.0f;
// A frame may stand this far outside the picture, its line being outside.
constexpr int kFrameMargin = 2;
// The drawn text grows wider than the scale alone when the scale grows.
constexpr float kRescaleWidthExtra = 1.03f;
// Where a removed text stood is repainted this much wider.
constexpr int kRemovedMargin = 100;

// Null while there is no application object; the constructor then keeps the built-in look and
// SaveDefaults does nothing.
QSettings* Store() {
  Application* app = Application::Get();
  return app ? app->UserSettings() : nullptr;
}

// The smallest whole-pixel rectangle that holds the rectangle.
RectF Outward(const RectF& r) {
  // The edges are rounded, not the width: x 10.6 with width 20 ends at 30.6, so it becomes 10 to
  // 31, width 21. Rounding the width alone would stop at 30 and cut the last pixel.
  const float left = std::floor(r.x), top = std::floor(r.y);
  return RectF(left, top, std::ceil(r.x + r.width) - left, std::ceil(r.y + r.height) - top);
}

// A stored integer may come back as text, even as "72.0".
int ReadInt(QSettings& store, const char* key) {
  // Goes through a double because converting the text "72.0" straight to an int fails and gives 0.
  // Any fraction is cut off.
  return int(ReadSetting(store, String(TxtImage::kGroup), String(key)).variant.toDouble());
}

String ReadText(QSettings& store, const char* key) {
  return String(ReadSetting(store, String(TxtImage::kGroup), String(key)).variant.toString());
}

void Write(QSettings& store, const char* key, const QVariant& value) {
  WriteSetting(store, String(TxtImage::kGroup), String(key), Value(value));
}

// The rectangle moved (not resized) inside the bounds where it fits.
Rect KeptInside(Rect r, const Rect& bounds) {
  // The far edges come first so that the near ones win when the rectangle is too large: width 120
  // at x 10 in bounds 0 to 100 moves to -20, then back to 0, and sticks out only on the right.
  if (r.x + r.width > bounds.x + bounds.width) r.x = bounds.x + bounds.width - r.width;
  if (r.y + r.height > bounds.y + bounds.height) r.y = bounds.y + bounds.height - r.height;
  if (r.x < bounds.x) r.x = bounds.x;
  if (r.y < bounds.y) r.y = bounds.y;
  return r;
}

}  // namespace

// ---------------------------------------------------------------- TxtImage

TxtImage::TxtImage(arrTxtImage* owner)
    : owner(owner), desk(owner ? owner->Desk() : nullptr), fontFamily("Arial"), color(15, 80, 61, 255) {
  if (QSettings* store = Store()) {
    // One key stands for the whole group. Without this test an empty store would replace the
    // built-in look with zeros, a font size of 0 among them.
    if (HasSetting(*store, String(kGroup), String("color"))) ReadDefaults(*store);
  }
  // ReadDefaults also loads the stored text, so it has to be cleared after the read.
  text = String();
}

void TxtImage::ReadDefaults(QSettings& store) {
  // Each key read, a missing one as 0 or as the empty text.
  shBlur = ReadInt(store, "shBlur");
  shOpacity = ReadInt(store, "shOpacity");
  shOffset = ReadInt(store, "shOffset");
  text = ReadText(store, "txt");
  fontFamily = ReadText(store, "fontFamily");
  fontSize = float(ReadInt(store, "fontSize"));
  fontItalic = ReadInt(store, "fontItalic");
  fontBold = ReadInt(store, "fontBold");
  fontCentered = ReadInt(store, "fontCentered");
  fontTransparency = ReadInt(store, "fontTransparency");
  shadowOn = ReadInt(store, "shadowOn");
  bevel = ReadInt(store, "bevel");
  color = Color(ReadSetting(store, String(kGroup), String("color")).variant.value<QColor>());
}

void TxtImage::SaveDefaults() const {
  QSettings* store = Store();
  if (!store) return;
  Write(*store, "shBlur", shBlur);
  Write(*store, "shOpacity", shOpacity);
  Write(*store, "shOffset", shOffset);
  Write(*store, "txt", QString(text));
  Write(*store, "fontFamily", QString(fontFamily));
  Write(*store, "fontSize", double(fontSize));
  Write(*store, "fontItalic", fontItalic);
  Write(*store, "fontBold", fontBold);
  Write(*store, "fontCentered", fontCentered);
  Write(*store, "fontTransparency", fontTransparency);
  Write(*store, "shadowOn", shadowOn);
  Write(*store, "bevel", bevel);
  // The constructor looks for this key before it reads the group, so it must go on being written
  // along with the others.
  Write(*store, "color", QColor(color));
}

Rect TxtImage::DeskPicture() const { return desk ? desk->PictureRect() : Rect(); }

// The first that applies wins: the layer's own place, the crop frame, the whole picture. A
// position set without the placed flag is not used here; Render applies it itself to a new,
// unsized text. Without a desk the rectangle is empty.
RectF TxtImage::LayoutRect() const {
  if (IsPlaced()) return RectF(position.x, position.y, size.x, size.y);
  if (desk && desk->HasCropFrame()) return RectF(desk->CropFrame());
  return RectF(DeskPicture());
}

QFont TxtImage::Font(float scale) const {
  FontSize points;
  points.Points(fontSize * scale);
  return MakeFont(fontFamily, points, fontBold ? 75 : 50, fontItalic != 0);
}

// Grows in step with the font size below the full size: 45 points give 0.5. It uses the unscaled
// font size, so the result is the same whatever scale is being drawn.
float TxtImage::BevelFactor() const {
  if (!bevel) return 0.0f;
  return fontSize < kFullBevelSize ? fontSize / kFullBevelSize : 1.0f;
}

// Percentages become fractions here: a transparency of 25 gives opacity 0.75. Switching the shadow
// off only sets its size to 0; its strength and offset are still filled in. The scale is not
// passed in, so shadow and edge values do not depend on it.
TextParms TxtImage::Parms(const QFont* font, const RectF& rect) const {
  TextParms tp;
  tp.haloSize = shadowOn ? float(shBlur) : 0.0f;
  tp.haloStrength = float(shOpacity) / 100.0f;
  tp.haloOffset = float(shOffset);
  // The raised edge: a dark copy one pixel down-right, a light one up-left.
  tp.shadowOffset = BevelFactor();
  tp.highlightOffset = BevelFactor();
  tp.font = font;
  tp.textColor = color;
  tp.flags = (fontCentered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
  tp.opacity = 1.0f - float(fontTransparency) / 100.0f;
  tp.rect = rect;
  return tp;
}

void TxtImage::Draw(Painter& painter, const PointF& offset, float scale) { Render(painter, offset, scale, true); }

RectF TxtImage::LayOut() {
  // Measured at the desk's resolution, so that points become the same
  // pixels as on the desk.
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  if (desk) {
    constexpr double kInchesPerMetre = 1.0 / 0.0254;
    // QImage keeps its resolution in dots per metre: 96 dpi is 3779.5, rounded to 3780. One pixel
    // of image is enough, as only the resolution matters when nothing is painted.
    scratch.setDotsPerMeterX(int(std::lround(desk->logicalDpiX() * kInchesPerMetre)));
    scratch.setDotsPerMeterY(int(std::lround(desk->logicalDpiY() * kInchesPerMetre)));
  }
  Painter painter(&scratch);
  // Offset 0 and scale 1 make Render treat this as the desk's drawing; with other values drawnRect
  // would not be updated and the return below would be stale.
  Render(painter, PointF(0, 0), 1.0f, false);
  return drawnRect;
}

void TxtImage::Render(Painter& painter, const PointF& offset, float scale, bool paint) {
  // Only the desk's own drawing tells where the text stands on the desk.
  const bool onDesk = scale == 1.0f && offset.x == 0 && offset.y == 0;
  painter.SetPenColor(color);
  const QFont font = Font(scale);
  painter.SetFont(font);
  painter.SetAntialias(true);
  RectF r = Outward(LayoutRect());
  const TextParms tp = Parms(&font, r);
  TextParms measure = tp;
  measure.SetMeasureOnly(true);
  const Rect picture = DeskPicture();
  const float lastColumn = float(picture.x + picture.width - 1);
  const float lastRow = float(picture.y + picture.height - 1);
  // With a 640 by 480 picture at the origin and a text at (100, 50), the room offered runs to
  // column 639 and row 479; the measured text then shrinks the rectangle to what it needs.
  if (IsNew() && !IsSized()) {
    // A text not yet sized starts where it was asked for and may run to
    // the picture's far edges.
    r.MoveTo(position.x, position.y);
    r.SetRight(lastColumn);
    r.SetBottom(lastRow);
    measure.rect = r;
    // Drawn in whole pixels: a width cut below the measured one would wrap
    // the last word onto a line the rectangle has no room for.
    r = Outward(DrawText(painter, text, measure));
  } else {
    measure.rect = r;
    const RectF measured = DrawText(painter, text, measure);
    // The width stays and only the height gives way. A layout ending at row 200 with text measured
    // to 260 grows, but stops at 239 if that is the picture's last row. Text shorter than the
    // rectangle does not shrink it.
    r.SetBottom(std::min(std::max(r.Bottom(), measured.Bottom()), lastRow));
  }
  // The offset is in target pixels and is added after scaling: x 100 at scale 2 with offset -30
  // lands at 170.
  r = RectF(r.x * scale + offset.x, r.y * scale + offset.y, r.width * scale, r.height * scale);
  TextParms drawing = tp;
  drawing.rect = r;
  drawing.SetMeasureOnly(!paint);
  // Called even when nothing is to be painted, because its result is what becomes drawnRect.
  RectF drawn = DrawText(painter, text, drawing);
  if (!onDesk) return;
  if (drawn.Bottom() > lastRow) drawn.SetBottom(lastRow);
  drawnRect = drawn;
  // The frame of an unsized layer wraps round the text in both directions. A sized one keeps the
  // player's rectangle, and only its bottom moves down when the text needs more rows; it does not
  // move back up here when the text gets shorter.
  if (TrackRect* frame = SelectionFrame()) {
    if (!IsSized()) {
      static_cast<Rect&>(*frame) = Rect::FromRectF(Outward(drawnRect), false);
    } else if (drawnRect.Bottom() > float(frame->Bottom())) {
      frame->SetBottom(int(std::ceil(drawnRect.Bottom())));
    }
  }
}

void TxtImage::ExchangeCtl(int id, bool toControl, AWindow* editor) {
  if (!editor) return;
  if (toControl) {
    QVariant value;
    switch (id) {
      case IdText: value = QString(text); break;
      case IdFamily: value = QString(fontFamily); break;
      case IdSize: value = double(fontSize); break;
      case IdItalic: value = fontItalic; break;
      case IdBold: value = fontBold; break;
      case IdBevel: value = bevel; break;
      case IdCentered: value = fontCentered; break;
      case IdTransparency: value = fontTransparency; break;
      case IdShadowOn: value = shadowOn; break;
      case IdShBlur: value = shBlur; break;
      case IdShOpacity: value = shOpacity; break;
      case IdShOffset: value = shOffset; break;
      case IdColor: value = QColor(color); break;
      default: return;
    }
    editor->SetChild(IdNum(id), Value(value), ValueSetOpts(false));
    return;
  }
  const QVariant value = editor->ChildValue(IdNum(id)).variant;
  // Worked out for every id, though the text, family and colour cases ignore it; content that is
  // no number gives 0.
  const int number = int(value.toDouble());
  switch (id) {
    case IdText: text = String(value.toString()); break;
    case IdFamily: fontFamily = String(value.toString()); break;
    case IdSize: fontSize = float(number); break;
    case IdItalic: fontItalic = number; break;
    case IdBold: fontBold = number; break;
    case IdBevel: bevel = number; break;
    case IdCentered: fontCentered = number; break;
    case IdTransparency: fontTransparency = number; break;
    case IdShadowOn: shadowOn = number; break;
    case IdShBlur: shBlur = number; break;
    case IdShOpacity: shOpacity = number; break;
    case IdShOffset: shOffset = number; break;
    case IdColor: {
      // The swatch holds the colour as its name.
      const QColor read(value.toString());
      // An unreadable name keeps the former colour. Alpha is fixed at 255 because see-through is
      // held apart in fontTransparency.
      if (read.isValid()) color = Color(read.red(), read.green(), read.blue(), 255);
      break;
    }
    default: return;
  }
  // Reached only for a known id. The repaint comes later, so drawnRect still describes the old
  // look until then; a caller that needs the new extent at once uses LayOut.
  NotifyChanged();
}

void TxtImage::NotifyChanged() const {
  if (desk) desk->update(QRect(desk->PictureRect()));
}

Color TxtImage::FrameColor(bool placed) { return placed ? Color(64, 160, 224) : Color(208, 208, 208); }

// Compares addresses, so a copy that has not been put in the list gets null even though it has an
// owner. The index is checked first because At does no checking of its own.
TrackRect* TxtImage::SelectionFrame() const {
  if (!owner) return nullptr;
  const int index = owner->CurrentIndex();
  if (index < 0 || index >= owner->Count() || &owner->At(index) != this) return nullptr;
  return owner->Frame();
}

void TxtImage::PlaceAt(const RectF& rect) {
  position = PointF(rect.x, rect.y);
  size = SizeF(rect.width, rect.height);
  if (owner && owner->Frame()) owner->Frame()->SetColor(FrameColor(true));
  // From here on LayoutRect answers with this rectangle instead of the crop frame or picture, and
  // a size other than zero keeps Render out of its branch for new texts, so lines wrap at the
  // given width.
  SetPlaced();
  NotifyChanged();
}

void TxtImage::Rescale(float factor) {
  // An estimate that serves until the next desk drawing measures again: width 200 at factor 1.5
  // becomes 309, not 300.
  drawnRect = RectF(drawnRect.x * factor, drawnRect.y * factor, drawnRect.width * factor * kRescaleWidthExtra,
                    drawnRect.height * factor);
  position = PointF(position.x * factor, position.y * factor);
  size = SizeF(size.x * factor, size.y * factor);
  fontSize *= factor;
}

// ------------------------------------------------------------- arrTxtImage

arrTxtImage::~arrTxtImage() { delete frame; }

int arrTxtImage::Append(const TxtImage& layer) {
  QMutexLocker lock(Mutex());
  layers.append(layer);
  // The copy may arrive with another owner or none, and SelectionFrame depends on this one.
  // Appending can move the layers in memory, so pointers from Current or HitTest must not be kept
  // across it.
  layers.last().owner = this;
  return layers.size() - 1;
}

void arrTxtImage::DropFrame() {
  TrackRect* gone = frame;
  frame = nullptr;
  // Deleted here only when Close returns false; after true this list no longer touches the frame.
  if (gone && !gone->Close(false)) delete gone;
}

TxtImage* arrTxtImage::SetCurrent(int index) {
  current = index;
  if (index < 0) {
    DropFrame();
    return nullptr;
  }
  // The index must already be stored, since BuildFrame finds its layer through Current.
  BuildFrame();
  return Current();
}

TxtImage* arrTxtImage::Current() {
  if (current < 0 || current >= layers.size()) return nullptr;
  return &layers[current];
}

// Searches in drawing order, so where texts overlap the one drawn first, underneath, is found.
// Points on the edges count as inside, and index is left unchanged on a miss.
TxtImage* arrTxtImage::HitTest(const PointF& point, int& index) {
  for (int i = 0; i < layers.size(); ++i) {
    const RectF& drawn = layers[i].drawnRect;
    if (point.x >= drawn.x && point.x <= drawn.Right() && point.y >= drawn.y && point.y <= drawn.Bottom()) {
      index = i;
      return &layers[i];
    }
  }
  return nullptr;
}

void arrTxtImage::DrawAll(Painter& painter) {
  for (int i = 0; i < layers.size(); ++i) layers[i].Draw(painter, PointF(0, 0), 1.0f);
}

void arrTxtImage::DrawInto(Painter& painter, const PointF& offset, float scale) {
  for (int i = 0; i < layers.size(); ++i) layers[i].Draw(painter, offset, scale);
}

void arrTxtImage::BuildFrame() {
  TxtImage* layer = Current();
  // Checked before the old frame is dropped, so a call without a current layer or a desk changes
  // nothing.
  if (!layer || !desk) return;
  DropFrame();
  TrackParms parms;
  parms.closeOnOutsidePress = true;
  const Color colour = TxtImage::FrameColor(layer->IsSized());
  parms.colour = Rgb(colour.red(), colour.green(), colour.blue(), 255);
  const Rect around = Rect::FromRectF(Outward(layer->LayoutRect()), false);
  frame = new TrackRect(desk, parms, around.TopLeft());
  static_cast<Rect&>(*frame) = around;
  const Rect picture = desk->PictureRect();
  // A 640 by 480 picture at the origin gives a limit from (-2, -2), 644 by 484.
  const Rect limit(picture.x - kFrameMargin, picture.y - kFrameMargin, picture.width + 2 * kFrameMargin,
                   picture.height + 2 * kFrameMargin);
  frame->SetLimit(limit);
  static_cast<Rect&>(*frame) = KeptInside(*frame, limit);
  // The repaint leads to Render, which fits the frame of an unsized layer to its text; until then
  // it spans the layout rectangle.
  desk->update();
}

void arrTxtImage::Deselect() {
  DropFrame();
  current = -1;
}

void arrTxtImage::Remove(int index) {
  if (index < 0 || index >= layers.size()) return;
  // Indexes above the removed layer move down by one: with 3 current, removing 1 makes it 2, which
  // is the same layer, and its frame stays.
  if (index == current)
    Deselect();
  else if (index < current)
    --current;
  if (desk) {
    // A reference into the list, so the repaint must be asked for before the layer is removed.
    const RectF& drawn = layers[index].drawnRect;
    desk->update(QRect(Rect::FromRectF(Outward(drawn), false)).adjusted(-kRemovedMargin, -kRemovedMargin,
                                                                        kRemovedMargin, kRemovedMargin));
  }
  layers.remove(index);
}

void arrTxtImage::Rescale(float factor) {
  for (int i = 0; i < layers.size(); ++i) layers[i].Rescale(factor);
  if (frame) {
    const Rect r = *frame;
    // The frame holds whole pixels while the layers keep fractions: at factor 1.5 an x of 5
    // becomes 8 here but 7.5 in the layer.
    static_cast<Rect&>(*frame) = Rect(int(std::lround(r.x * factor)), int(std::lround(r.y * factor)),
                                      int(std::lround(r.width * factor)), int(std::lround(r.height * factor)));
  }
}

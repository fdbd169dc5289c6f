/*
 * Edits one text layer lying on the desk's picture. The window keeps no copy of the layer:
 * controls are filled from the list's current layer once, and each later change is written
 * straight back through ExchangeCtl, so the desk's layer is always the live one. The colour has
 * two faces, a swatch and three sliders, which update each other under a guard. OK, cancel and the
 * close button all end in a posted close, except that an empty text turns them into a delete.
 * While the window lives, the desk's dialog is disabled.
 */
#include "windows/creator/WEditTxtImage.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QPolygon>
#include <cmath>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Modal.h"
#include "board/dialogs/DialogParts.h"
#include "image/Image.h"
#include "windows/creator/TxtImage.h"
#include "windows/creator/WEdit.h"
#include "windows/creator/WEditDlg.h"

namespace {

// Only the address counts, as the tag that tells this class from others.
int ClassMarker = 0;

// Held above 0 while the colour is set from the three colour sliders, so
// that the swatch's change does not write back into them.
int sliderGuard = 0;

// Ties the count to a scope, so it drops again on every way out. Copying is forbidden because a
// copy would lower the count a second time.
struct Guard {
  Guard() { ++sliderGuard; }
  ~Guard() { --sliderGuard; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// Cuts off the fraction: 19 at a factor of 1.5 gives 28.
int Scaled(int n, float f) { return int(float(n) * f); }

// The shared area in pixels, 0 when the rectangles are apart. Both sides are tested, since two
// negative ones would multiply to a positive area.
int Overlap(const Rect& a, const Rect& b) {
  const Rect common = a.Intersection(b);
  return common.width > 0 && common.height > 0 ? common.width * common.height : 0;
}

// The controls whose values the layer holds, in the order they are set
// once more from it after the window is built.
const int kExchanged[] = {TxtImage::IdShBlur,   TxtImage::IdShOpacity, TxtImage::IdShOffset, TxtImage::IdText,
                          TxtImage::IdFamily,   TxtImage::IdSize,      TxtImage::IdItalic,   TxtImage::IdBold,
                          TxtImage::IdCentered, TxtImage::IdTransparency, TxtImage::IdShadowOn, TxtImage::IdBevel,
                          TxtImage::IdColor};

const int kShadowSliders[] = {TxtImage::IdShOffset, TxtImage::IdShOpacity, TxtImage::IdShBlur};

}  // namespace

// Returned by reference, so a caller can put another function in place of the dialog. The leading
// :: is needed because the class has a ChooseColor of its own that would hide the free function.
WEditTxtImage::ColorChooser& WEditTxtImage::Chooser() {
  static ColorChooser chooser = &::ChooseColor;
  return chooser;
}

// A negative layerIndex asks for a new layer at the click; any other index opens that layer.
// Without a desk there is no layer, and the window stays without controls.
WEditTxtImage::WEditTxtImage(WEdit* desk, const Point& click, int layerIndex)
    : Window(IdNum(kTitle), desk, WPrms().SetToolWindow()), desk(desk) {
  if (desk) desk->textEditor = this;
  arrTxtImage* list = desk ? &desk->TextLayers() : nullptr;
  Point p = click;
  const Rect picture = desk ? desk->PictureRect() : Rect();
  // The picture is shortened at its right and bottom by the margin, so a click close to those
  // edges counts as outside. The text then starts at the current frame's corner, or at (0, 0)
  // without a frame.
  const Rect inner(picture.x, picture.y, picture.width - kClickMargin, picture.height - kClickMargin);
  if (!(inner.width > 0 && inner.height > 0 && inner.Contains(p)))
    p = list && list->Frame() ? list->Frame()->TopLeft() : Point(0, 0);
  // Kept now, because layerIndex is overwritten with the real index once the layer is appended,
  // and Build still has to know which case it was.
  const bool isNew = layerIndex < 0;
  if (list && isNew) {
    TxtImage layer(list);
    layer.position = PointF(p);
    layer.SetNew();
    layerIndex = list->Append(layer);
  }
  if (list) {
    // The layer must be current before CurrentLayer is asked below; all later edits reach it that
    // way and not by an index.
    list->SetCurrent(layerIndex);
    if (!list->Frame()) list->BuildFrame();
  }
  if (TxtImage* layer = CurrentLayer()) {
    Build(*layer, isNew);
    for (int id : kExchanged) layer->ExchangeCtl(id, true, this);
  }
  SetWindowTitle(Tr(IdNum(kTitle)));
  show();
  // After show(), since Place needs the size with the window's frame.
  Place();
  // Set after Place, so that the window's own first move is not taken for a position chosen by the
  // player and stored in editorPos.
  flags |= FlagBuilt;
  // Keeps the player from making the puzzle or changing pages in the middle of a text; the
  // destructor enables the dialog again.
  if (desk && desk->Dialog()) desk->Dialog()->setEnabled(false);
  Activate(IdNum(TxtImage::IdText));
}

WEditTxtImage::~WEditTxtImage() {
  if (desk) {
    // Cleared only if it still points here: another editor may have registered itself since.
    if (desk->textEditor == this) desk->textEditor = nullptr;
    if (desk->Dialog()) desk->Dialog()->setEnabled(true);
    arrTxtImage& list = desk->TextLayers();
    if (list.Frame()) list.Frame()->SetHidden(false);
    // Once its editor is gone the layer counts as an ordinary one.
    if (TxtImage* layer = list.Current()) layer->ClearNew();
  }
}

const void* WEditTxtImage::ClassTag() const { return &ClassMarker; }

// Asked afresh on each use and null without a desk or a current layer, so callers test it each
// time.
TxtImage* WEditTxtImage::CurrentLayer() const { return desk ? desk->TextLayers().Current() : nullptr; }

// Creates the controls from top to bottom. Some get their value from the layer here; the others,
// such as transparency and the shadow sliders, wait for the exchange that the constructor runs
// afterwards.
void WEditTxtImage::Build(TxtImage& layer, bool isNew) {
  const float f = Factor();
  const Hsl hsl(layer.color);
  LayoutBuilder builder(this);
  WPrms column;
  column.SetSpacing(Scaled(12, f));
  builder.BeginV(column);
  {
    WPrms text;
    text.SetNoCaption().SetMinSize(Scaled(200, f), Scaled(120, f)).SetMaxSize(0, Scaled(120, f));
    text.SetValue(Value(QVariant(QString(layer.text))));
    new TextEdit(IdNum(TxtImage::IdText), this, text);
  }
  {
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(kFontGroup)));
    const LayoutScope font(builder.BeginV(group));
    WPrms families;
    families.SetNoCaption();
    auto* combo = new ComboBox(IdNum(TxtImage::IdFamily), this, families);
    const QFontDatabase fonts;
    // Families that exist only in fixed bitmap sizes are left out, as the size slider lets the
    // text take any size from 10 to 150.
    for (const QString& family : fonts.families())
      if (fonts.isSmoothlyScalable(family)) combo->AddItem(String(family), 0);
    combo->SetValue(QVariant(QString(layer.fontFamily)), ValueSetOpts(false));
    {
      const LayoutScope row(builder.BeginH());
      WPrms label;
      label.SetFixedSize(Scaled(19, f), Scaled(18, f));
      auto* small = new Label(IdNum(kSizeLabel), this, label);
      small->setPixmap(QIcon(Icon::FilePath(String("txt-size"))).pixmap(Scaled(18, f), Scaled(18, f)));
      small->setToolTip(QString(Tr(IdNum(kSizeLabel))));
      WPrms size;
      size.SetNoCaption().SetRange(10, 150).SetValue(Value(double(layer.fontSize)));
      new Slider(IdNum(TxtImage::IdSize), this, size);
    }
    {
      WPrms grid;
      grid.SetSpacing(Scaled(12, f)).SetGridColumns(4);
      const LayoutScope toggles(builder.BeginGrid(grid));
      // Each id serves twice, as the button's id and as the number of its tooltip text.
      const struct {
        int id;
        const char* icon;
      } buttons[] = {{TxtImage::IdBold, "bold"},
                     {TxtImage::IdItalic, "italic"},
                     {TxtImage::IdBevel, "bevel"},
                     {TxtImage::IdCentered, "txt-center"}};
      for (const auto& b : buttons) {
        WPrms toggle;
        toggle.SetIconOnly().SetCheckable().SetFixedSize(Scaled(26, f), Scaled(26, f));
        auto* button = new Button(IdNum(b.id), this, toggle);
        button->SetIcon(String(b.icon), Size(Scaled(18, f), Scaled(18, f)), 1.0f);
        button->setToolTip(QString(Tr(IdNum(b.id))));
      }
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms label;
      label.SetFixedSize(Scaled(19, f), Scaled(18, f));
      auto* small = new Label(IdNum(kSeeThroughLabel), this, label);
      small->setPixmap(QIcon(Icon::FilePath(String("txt-transparency"))).pixmap(Scaled(18, f), Scaled(18, f)));
      small->setToolTip(QString(Tr(IdNum(kSeeThroughLabel))));
      WPrms seeThrough;
      seeThrough.SetNoCaption().SetRange(0, 100);
      new Slider(IdNum(TxtImage::IdTransparency), this, seeThrough);
    }
  }
  {
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(TxtImage::IdColor)));
    const LayoutScope colour(builder.BeginH(group));
    WPrms swatch;
    swatch.SetOwnerDraw().SetNoCaption().SetFixedSize(Scaled(42, f), Scaled(42, f));
    swatch.SetValue(Value(QVariant(QColor(layer.color))));
    new Label(IdNum(TxtImage::IdColor), this, swatch);
    WPrms stack;
    stack.SetSpacing(2);
    const LayoutScope sliders(builder.BeginV(stack));
    const float parts[] = {hsl.hue, hsl.saturation, hsl.lightness};
    const int ids[] = {kHue, kSaturation, kLightness};
    for (int i = 0; i < 3; ++i) {
      WPrms slider;
      // The parts run from 0 to 1 and the sliders from 0 to 100, so a hue of 0.333 stands at 33.
      // Rounding, not cutting off, keeps the slider at the nearest step.
      slider.SetRange(0, 100).SetCaptionBeside().SetValue(Value(int(std::lround(parts[i] * 100))));
      // Only the hue slider is drawn by this window: its paint request comes back through DrawItem
      // to DrawHueSlider.
      if (ids[i] == kHue) slider.SetOwnerDraw();
      new Slider(IdNum(ids[i]), this, slider);
    }
  }
  {
    WPrms group;
    group.SetInParent().SetCaption(Tr(IdNum(kShadowGroup)));
    const LayoutScope shadow(builder.BeginV(group));
    WPrms on;
    on.SetCheck(layer.shadowOn != 0);
    new CheckBox(IdNum(TxtImage::IdShadowOn), this, on);
    WPrms stack;
    stack.SetSpacing(2);
    const LayoutScope sliders(builder.BeginV(stack));
    const struct {
      int id, low, high;
    } rows[] = {{TxtImage::IdShBlur, 1, 75}, {TxtImage::IdShOpacity, 1, 100}, {TxtImage::IdShOffset, 1, 50}};
    for (const auto& row : rows) {
      WPrms slider;
      // The sliders start out disabled when the layer has no shadow; later the check box switches
      // them through EnableShadowSliders.
      slider.SetRange(float(row.low), float(row.high)).SetCaptionBeside().SetDisabled(layer.shadowOn == 0);
      new Slider(IdNum(row.id), this, slider);
    }
  }
  // A text being written for the first time gets no delete button; emptying it and closing has the
  // same effect.
  if (!isNew) {
    WPrms remove;
    new Button(IdNum(kDelete), this, remove);
  }
  dialogparts::AddClosingRow(builder, this, {kOk, kHelp});
  builder.End();
}

// Weighs two places and takes the one that covers less. A scores its overlap with picture and
// dialog, B its overlap with the picture, and B wins a tie. With a picture of 500 x 400 at the
// origin and a 200 x 300 window, A starts at (500, 100), provided neither the desk's edge nor the
// dialog is in the way.
Point WEditTxtImage::Placement(const Rect& picture, const Rect& dialog, const Rect& desk, const Size& own) {
  // Size keeps the width in x and the height in y.
  const int w = own.x, h = own.y;
  // A: to the right of the picture, its bottom on the picture's last row.
  Rect a(picture.Right() + 1, picture.Bottom() - h + 1, w, h);
  // The corrections build on each other: first back inside the desk, then up above the dialog, and
  // last down to the top edge. The last one wins, so A may cover the dialog again, and its score
  // then shows it.
  if (a.Right() > desk.Right()) a.x = desk.Right() - w + 1;
  if (a.Bottom() > dialog.y && a.Right() > dialog.x) a.y = dialog.y - h;
  if (a.y < 0) a.y = 0;
  const int overlapA = Overlap(a, picture) + Overlap(a, dialog);
  // B: below the picture, its right edge on the picture's last column.
  Rect b(picture.Right() - w + 1, picture.Bottom(), w, h);
  if (b.x < 0) b.x = 0;
  if (b.Bottom() > desk.Bottom()) b.y = desk.Bottom() - h + 1;
  const int overlapB = Overlap(b, picture);
  return overlapB > overlapA ? a.TopLeft() : b.TopLeft();
}

void WEditTxtImage::Place() {
  if (!desk) return;
  // (0, 0) stands for "never moved". Any other value is where the player last left an editor, and
  // it is used before any calculation.
  if (!(desk->editorPos.x == 0 && desk->editorPos.y == 0)) {
    move(QPoint(desk->editorPos.x, desk->editorPos.y));
    return;
  }
  const QRect frame = frameGeometry();
  Rect dialog;
  if (WEditDlg* dlg = desk->Dialog()) dialog = Rect(dlg->frameGeometry());
  const Point at = Placement(desk->PictureRect(), dialog, Rect(0, 0, desk->width(), desk->height()),
                             Size(frame.width(), frame.height()));
  move(QPoint(at.x, at.y));
}

void WEditTxtImage::EnableShadowSliders(bool on) {
  for (int id : kShadowSliders) EnableChild(IdNum(id), on);
}

void WEditTxtImage::Command(Evn& event) {
  auto& command = static_cast<EvnCommand&>(event);
  const int cmd = command.cmd.Get();
  Application* app = Application::Get();
  // Returns with the event still unhandled, so Event passes a refused command on to the base
  // class.
  if (app && !app->IsCommandAllowed(command.cmd, 0)) return;
  event.SetHandled();
  if (cmd == kOk || cmd == kCancel || cmd == kCloseRequest) {
    // The close button is the player's "done": it closes as OK does, by
    // the window's own road, so that an empty text never stays behind.
    if (cmd == kCloseRequest) event.SetStopped();
    TxtImage* layer = CurrentLayer();
    // An empty text is deleted on cancel as well, otherwise an invisible layer would stay in the
    // list.
    if (layer && layer->text.isEmpty()) {
      SendCommand(this, IdNum(kDelete));
      return;
    }
    // Cancel does not undo anything: the changes are already in the layer. It only skips saving
    // them as defaults and fixing the text's place.
    if (cmd != kCancel && layer) {
      layer->SaveDefaults();
      // Where the text stands comes from its own layout: the desk may not
      // have repainted since the last key.
      layer->PlaceAt(layer->LayOut());
    }
    // Posted so that the window closes in a later command and not inside this handler.
    PostCommand(this, IdNum(kClose));
  } else if (cmd == kClose) {
    CloseWithResult(IdNum(kOk));
  } else if (cmd == kHelp) {
    AWindow::ShowHelp(String("txtimage"), this, false);
  } else if (cmd == kDelete) {
    CloseWithResult(IdNum(kCancel));
    if (desk) desk->RemoveCurrentText();
  } else {
    event.SetHandled(false);
  }
}

// Carries one control's change into the layer. The colour goes a longer way: the sliders set the
// swatch, and the swatch's own change writes the layer.
void WEditTxtImage::Changed(int id) {
  TxtImage* layer = CurrentLayer();
  if (id == TxtImage::IdShadowOn) {
    EnableShadowSliders(int(GetChildDouble(IdNum(id))) != 0);
    if (layer) layer->ExchangeCtl(id, false, this);
  } else if (id == TxtImage::IdColor) {
    if (!layer) return;
    layer->ExchangeCtl(id, false, this);
    // At 0 the colour came from the chooser and the sliders have to follow; above 0 they are its
    // source and must stay put.
    if (sliderGuard == 0) {
      const Hsl hsl(layer->color);
      SetChild(IdNum(kHue), Value(int(std::lround(hsl.hue * 100))));
      SetChild(IdNum(kSaturation), Value(int(std::lround(hsl.saturation * 100))));
      SetChild(IdNum(kLightness), Value(int(std::lround(hsl.lightness * 100))));
    }
  } else if (id == kHue || id == kSaturation || id == kLightness) {
    const Color colour(Hsl(float(GetChildDouble(IdNum(kHue))) / 100, float(GetChildDouble(IdNum(kSaturation))) / 100,
                           float(GetChildDouble(IdNum(kLightness))) / 100));
    // Needed because the way back loses precision, and a grey has no hue at all: pulling the
    // saturation to 0 would otherwise throw the hue slider off the player's choice.
    const Guard guard;
    SetChild(IdNum(TxtImage::IdColor), Value(QVariant(QColor(colour))), ValueSetOpts(true));
  } else if (layer) {
    layer->ExchangeCtl(id, false, this);
  }
}

void WEditTxtImage::ChooseColor() {
  TxtImage* layer = CurrentLayer();
  if (!layer) return;
  // Live changes from the dialog overwrite the layer's colour while it is open, so the starting
  // colour is kept to restore it after a cancel.
  const Color start = layer->color;
  Color chosen;
  {
    ColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    chosen = Chooser()(dialog, start);
  }
  if (!chosen.isValid()) chosen = start;
  // Set through the swatch and not in the layer directly, so that Changed also moves the sliders.
  SetChild(IdNum(TxtImage::IdColor), Value(QVariant(QColor(chosen))), ValueSetOpts(true));
  UpdateChild(IdNum(TxtImage::IdColor));
}

// Paints a strip of hues with a triangular marker. Both images are made on the first paint that
// has room for them, handed to the slider, and reused afterwards.
void WEditTxtImage::DrawHueSlider(CmdDrawItem& draw) {
  auto* slider = dynamic_cast<Slider*>(draw.control);
  TxtImage* layer = CurrentLayer();
  if (!slider || !layer) return;
  Rect handle;
  const Rect groove = slider->SpanRect(&handle);
  // The strip is half as high as the groove, so the groove needs at least two pixels for it to
  // have any height.
  if (!slider->TrackImage() && groove.width > 0 && groove.height > 1) {
    // Made once: later changes of saturation or lightness leave it.
    const Hsl look(layer->color);
    auto* strip = new Image(ImgGeometry(groove.width, groove.height / 2, 3));
    if (strip->IsValid()) {
      Painter p(*strip);
      for (int x = 0; x < groove.width; ++x) {
        // Each column shows the hue its position stands for: where the slider's value would be 50,
        // the hue is 0.5.
        const float hue = float(slider->minimum() + slider->PixelToValue(x)) / 100.0f;
        p.FillRect(RectF(float(x), 0, 1, float(strip->Height())), Color(Hsl(hue, look.saturation, look.lightness)));
      }
    }
    slider->SetTrackImage(strip);
  }
  if (!slider->HandleImage() && handle.width > 0 && handle.height > 0) {
    auto* marker = new Image(ImgGeometry(handle.width + 1, handle.height, 4));
    if (marker->IsValid()) {
      Painter p(*marker);
      // Source mode replaces the pixels. In the normal mode a fully transparent fill would leave
      // whatever the new image happened to contain.
      p.Qp()->setCompositionMode(QPainter::CompositionMode_Source);
      p.Fill(Color(0, 0, 0, 0));
      p.Qp()->setCompositionMode(QPainter::CompositionMode_SourceOver);
      const int centre = marker->Width() / 2;
      const int base = qMin(slider->height() / 2, handle.width - 1);
      // The tip lies at the slider's middle, measured from the handle's top and held inside the
      // image. For a slider 30 high with a 16 x 20 handle at y = 5, the tip is at (8, 10) and the
      // base runs from x = 1 to 15 on row 19.
      const int apex = qBound(0, slider->height() / 2 - handle.y, handle.height - 1);
      QPolygon triangle;
      triangle << QPoint(centre, apex) << QPoint(centre + base / 2, handle.height - 1)
               << QPoint(centre - base / 2, handle.height - 1);
      p.Qp()->setPen(Qt::NoPen);
      p.Qp()->setBrush(Qt::black);
      p.Qp()->drawPolygon(triangle);
    }
    slider->SetHandleImage(marker);
  }
  Painter& painter = *draw.painter;
  // Either image is still null if there was no room for it, and that part is then simply not
  // drawn.
  if (Image* strip = slider->TrackImage()) painter.DrawImage(groove.TopLeft(), *strip);
  if (Image* marker = slider->HandleImage()) {
    // The minimum is taken off because pixels count from the start of the groove; the strip's hues
    // add it back in the same way.
    const int x = groove.x + slider->ValueToPixel(slider->value() - slider->minimum());
    const int y = groove.y + groove.height / 2;
    painter.DrawImage(Point(x - marker->Width() / 2, y - marker->Height() / 2), *marker);
  }
}

void WEditTxtImage::DrawItem(CmdDrawItem& draw) {
  const int id = draw.id.Get();
  if (id == TxtImage::IdColor) {
    if (TxtImage* layer = CurrentLayer()) {
      const QPen black = MakePen(Color(0, 0, 0), Qt::SquareCap, Qt::BevelJoin, 1);
      // Filled from the layer and not from the control's value, so the swatch shows the colour the
      // text really has.
      const QBrush fill = Brush(layer->color);
      draw.painter->DrawRect(RectF(draw.rect), &black, &fill);
    }
  } else if (id == kHue) {
    DrawHueSlider(draw);
  }
}

// Branches that return 1 end the event here. Commands left unhandled, moves and other mouse input
// run on to EvnSetVar and then to the base class.
long WEditTxtImage::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) {
    Command(event);
    if (event.IsHandled()) return 1;
  } else if (kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    Changed(static_cast<EvnCtlChanged&>(event).id.Get());
    return 1;
  } else if (kind == EvnColorChanged::evnKind) {
    event.SetHandled();
    // Shows a colour reported while the player is still choosing; it takes the same way through
    // the swatch as a final choice.
    SetChild(IdNum(TxtImage::IdColor), Value(QVariant(QColor(static_cast<EvnColorChanged&>(event).colour))),
             ValueSetOpts(true));
    return 1;
  } else if (kind == EvnCtl::evnKind) {
    auto& input = static_cast<EvnCtl&>(event);
    if (input.id.Is(TxtImage::IdColor) && input.origin == EvnCtl::FromMouse && input.mou.action == UsrMouPress &&
        input.mou.code == 0) {
      event.SetHandled();
      ChooseColor();
      return 1;
    }
  } else if (kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    DrawItem(static_cast<CmdDrawItem&>(event));
    return 1;
  } else if (kind == EvnMove::evnKind) {
    // Remembered in the desk, which outlives this window, so the next text editor opens at the
    // same place.
    if (IsBuilt() && desk) desk->editorPos = Point(pos().x(), pos().y());
  }
  if (EvnSetVar::Answer(event)) return 1;
  return Window::Event(event);
}

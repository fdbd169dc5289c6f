/*
 * Lets the player zoom the current puzzle's picture and adjust its brightness, contrast and
 * saturation, with the mini image as the preview. Slider changes do not rebuild the puzzle
 * directly: Event retimes a posted command, and OnCommand does the work when it arrives, or puts
 * it off again while a mouse button is down. The zoom slider counts from the picture at factor 1,
 * whereas the working picture already has the puzzle's resizeFactor, so preview scales are the
 * quotient of the two. The mini image is remade when the dialog opens and again when it closes.
 */
#include "board/dialogs/Resize.h"

#include <QtGui/QFontMetrics>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/ControlInput.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

int WResizeClassMarker() { return 47; }

constexpr int kSliderWidth = 300;
constexpr int kAdjustRange = 100;

WImage* MiniImage() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->miniImage.data() : nullptr;
}

QFont* DeskFont() {
  KwApp* app = KwApp::Get();
  return app ? app->SmallFont() : nullptr;
}

Label* TextLabel(Object* owner, const String& text, QFont* font) {
  WPrms prms;
  prms.SetValue(Value(QVariant(QString(text))));
  if (font) prms.SetFont(font);
  return new Label(IdNum(0), owner, prms);
}

// Rounds, because a cast would cut off: 0.29f times 100 is about 28.9999992, which has to show as
// 29.
int Percent(float factor) { return int(std::lround(double(factor) * 100.0)); }

}  // namespace

// Called through a pointer so that another source of the button state can be put in its place; any
// result but 0 means that a button is held.
int (*WResize::buttonsDown)() = MouseButtons;

// Needs an existing desk, because the desk's window is taken as the parent before anything else
// runs.
WResize::WResize() : Window(KwAppDesk::Get()->DeskWindow(), dialogparts::PlainDialogPrms()) {
  setWindowTitle(Tr(IdNum(kTitle)));
  dialogFont = MakeFont(String("Arial"), FontSize().Set(16), 75, false);
  Puzzle* puzzle = Puzzle::Current();
  // A missing puzzle or a factor not above 0 counts as 1, which keeps the divisions by it valid.
  // This is also the zoom that Cancel goes back to.
  initialFactor = puzzle && puzzle->resizeFactor > 0.0f ? puzzle->resizeFactor : 1.0f;
  KwImgParms stored(1.0f);
  if (puzzle) stored.FromText(puzzle->pictureProcessing);

  // The zoom range for the picture at factor 1.
  float smallest = 1.0f;
  float largest = 1.0f;
  const Image* working = puzzle ? puzzle->workingPicture.get() : nullptr;
  if (puzzle && working)
    puzzle->ZoomLimits(Size(int(float(working->Width()) / initialFactor), int(float(working->Height()) / initialFactor)),
                       smallest, largest);
  int minimum = 10;
  int maximum = 100;
  SliderRange(smallest, largest, minimum, maximum);

  const float hiRes = deskbars::Factor();
  QFont* deskFont = DeskFont();
  {
    LayoutBuilder builder(this);
    builder.BeginV(WPrms().SetRect(30, 20, 30, 10));
    {
      const LayoutScope row(builder.BeginH());
      TextLabel(this, Tr(IdNum(kSizeText)), &dialogFont);
      WPrms percentPrms;
      percentPrms.SetReadOnly().AlignRight().SetFont(&dialogFont);
      // Measured for four digits and the percent sign, so the box keeps its width whatever the
      // zoom.
      const int width = QFontMetrics(dialogFont).horizontalAdvance(QStringLiteral("1200%")) + 10;
      percentPrms.SetFixedSize(width, 0);
      percentPrms.SetValue(Value(QVariant(QString::number(Percent(initialFactor)) + "%")));
      new Edit(IdNum(kPercent), this, percentPrms);
      WPrms zoomPrms;
      zoomPrms.SetNoCaption().SetWrap().SetFlag5().SetFixedSize(kSliderWidth, 0);
      // Only the minimum is held at 10 or more, so the computed maximum can lie below it: a
      // largest factor of 0.05 gives 5, and the range becomes 10 to 10.
      zoomPrms.SetRange(float(minimum), float(qMax(minimum, maximum)));
      zoomPrms.SetValue(Value(QVariant(Percent(initialFactor))));
      auto* zoom = new Slider(IdNum(kZoom), this, zoomPrms);
      zoom->setTickInterval(10);
    }
    String note = Tr(IdNum(kNote));
    note.BreakAtSpace(1, String("\n"));
    TextLabel(this, String("(" + note + ")"), deskFont)->setAlignment(Qt::AlignCenter);
    builder.Current()->AddSpacing(int(hiRes * 10));
    {
      WPrms groupPrms;
      groupPrms.SetInParent().SetCaption(Tr(IdNum(kPictureGroup)));
      const LayoutScope group(builder.BeginV(groupPrms));
      builder.Current()->AddSpacing(int(hiRes * 14));
      {
        const LayoutScope grid(builder.BeginGrid());
        AddAdjustRow(kBrightness, builder, stored.brightness);
        builder.Current()->NextRow(0);
        AddAdjustRow(kContrast, builder, stored.contrast);
        builder.Current()->NextRow(0);
        AddAdjustRow(kSaturation, builder, stored.saturation);
      }
      const LayoutScope resetRow(builder.BeginH());
      builder.Current()->AddStretch(10);
      WPrms resetPrms;
      resetPrms.SetStretch(3);
      new Button(IdNum(kReset), this, resetPrms);
      builder.Current()->AddStretch(10);
    }
    {
      const LayoutScope closing(builder.BeginV(WPrms().SetRect(0, 20, 0, 0)));
      dialogparts::AddClosingRow(builder, this, {kOk, kHelp});
    }
  }

  // The preview shows the cutting grid, below the dialog.
  RemakeMiniImage(false);
  // Fetched only after the remake above, which deletes the earlier mini image; a grid set before
  // it would be lost.
  if (WImage* mini = MiniImage()) {
    if (puzzle) mini->grid = Point(puzzle->GetCols(-1), puzzle->GetRows(-1));
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->ShowMiniImageWindow(nullptr, true, 0);
  }
}

// Acts on whichever mini image exists by now. After OK or Cancel that is the one
// RemakeMiniImage(true) has just made, which is left hidden and without a grid.
WResize::~WResize() {
  if (WImage* mini = MiniImage()) {
    mini->Hide();
    mini->grid = Point(0, 0);
  }
}

// Brings the lower end down to a full ten, but not under 10, and cuts the upper end to a whole
// percent. A smallest factor of 0.37 goes through 370 and 3.7 to 30; 0.04 gives 0 and is raised to
// 10. The inner rounding matters for 0.7f, which lies just under 0.7 and would otherwise give 60
// instead of 70.
void WResize::SliderRange(float smallest, float largest, int& minimum, int& maximum) {
  // In doubles: 100 x 0.37f in floats lies a hair below 37.
  minimum = qMax(10, int(std::floor(std::round(double(smallest) * 1000.0) / 100.0)) * 10);
  // The small addition lifts values that lie a hair under a whole percent: 0.29f gives 28.9999992,
  // which the cast alone would cut to 28.
  maximum = int(double(largest) * 100.0 + 1e-6);
}

void WResize::Open() {
  auto* dialog = new WResize();
  dialog->ShowModal(WPrms().SetPlacement(1));
}

const void* WResize::ClassTag() const { return reinterpret_cast<const void*>(&WResizeClassMarker); }

// Fills two columns of the grid, the caption and then the slider with its scale below; moving to
// the next row is left to the caller. The open scopes close in reverse order on return, so the
// scale's row ends inside the slider's column.
void WResize::AddAdjustRow(int id, LayoutBuilder& builder, float value) {
  QFont* deskFont = DeskFont();
  {
    const LayoutScope caption(builder.BeginV());
    TextLabel(this, String(Tr(IdNum(id)) + ": "), deskFont);
    builder.Current()->AddStretch(10);
  }
  builder.Current()->NextColumn();
  const LayoutScope column(builder.BeginV());
  WPrms sliderPrms;
  sliderPrms.SetNoCaption().SetWrap().SetRange(-kAdjustRange, kAdjustRange);
  // The stored adjustment is a fraction and the slider counts in hundredths: 0.25 is shown as 25.
  sliderPrms.SetValue(Value(QVariant(int(std::lround(double(value) * 100.0)))));
  new Slider(IdNum(id), this, sliderPrms);
  const LayoutScope marks(builder.BeginH(WPrms().SetRect(0, 0, 0, 10)));
  TextLabel(this, String("-100"), deskFont);
  builder.Current()->AddStretch(10);
  TextLabel(this, String("0"), deskFont);
  builder.Current()->AddStretch(10);
  TextLabel(this, String(" 100"), deskFont);
}

float WResize::ZoomFactor() { return float(GetChildDouble(IdNum(kZoom), 100.0)) / 100.0f; }

void WResize::SetPercent(int value) { SetChild(IdNum(kPercent), Value(QVariant(QString::number(value) + "%"))); }

// Passes on the sliders' own numbers, -100 to 100, and not the fractions the rows were built from.
// The factor is the caller's choice and differs between the two apply commands.
KwImgParms WResize::SliderParms(float factor) {
  KwImgParms parms(factor);
  parms.SetSaturation(float(GetChildDouble(IdNum(kSaturation))));
  parms.SetBrightness(float(GetChildDouble(IdNum(kBrightness))));
  parms.SetContrast(float(GetChildDouble(IdNum(kContrast))));
  return parms;
}

void WResize::ApplyZoom() {
  Puzzle* puzzle = Puzzle::Current();
  if (puzzle) puzzle->ApplyPictureParms(nullptr, ZoomFactor());
}

void WResize::Preview(const KwImgParms& parms) {
  Puzzle* puzzle = Puzzle::Current();
  WImage* mini = MiniImage();
  // Also covers a puzzle without a working picture, whose size is read below.
  if (!puzzle || !mini || !puzzle->workingPicture) return;
  // Only the picture is made again, at the size it has now; the pieces
  // follow once the button is up. The mini image shows the working
  // picture, so the slider's size is the parameters' relative factor.
  const Size size(puzzle->workingPicture->Width(), puzzle->workingPicture->Height());
  puzzle->MakeWorkingImage(size, &parms).MarkSeen();
  mini->SetScale(parms.factor);
  mini->repaint();
}

// The old window is deleted before the new one is made, so a mini image pointer from before the
// call must not be used afterwards; fetch it again with MiniImage(). Without a desk window the old
// one goes and none follows.
void WResize::RemakeMiniImage(bool stayOnTop) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return;
  if (desk->miniImage) delete desk->miniImage.data();
  if (Window* deskWindow = desk->DeskWindow()) new WImage(deskWindow, stayOnTop);
}

bool WResize::OnCommand(int id, Evn& event) {
  Puzzle* puzzle = Puzzle::Current();
  const float factor = puzzle && puzzle->resizeFactor > 0.0f ? puzzle->resizeFactor : 1.0f;
  switch (id) {
    case kApplyZoom: {
      // A drag still going on is not rebuilt under the player's hand.
      if (buttonsDown() != 0) {
        // Keeps the command for another try after kRetimeMs instead of dropping it, so letting go
        // of the button needs no handling of its own.
        SetKeepPosted(&event, this, Ticks(kRetimeMs));
        break;
      }
      const float u = ZoomFactor();
      const KwImgParms parms = SliderParms(-u);
      if (puzzle) puzzle->ApplyPictureParms(&parms, u);
      break;
    }
    case kApplyAdjustments: {
      const float u = ZoomFactor();
      // Relative to the size the picture has now: the slider at 150 on a puzzle at factor 1.2
      // gives 1.5 / 1.2 = 1.25.
      const KwImgParms parms = SliderParms(u / factor);
      if (buttonsDown() != 0) {
        SetKeepPosted(&event, this, Ticks(kRetimeMs));
        // Each retry during a drag refreshes the preview from the sliders' current values; the
        // branch below does the full work once the buttons are up.
        Preview(parms);
      } else if (puzzle) {
        puzzle->ApplyPictureParms(&parms, u);
      }
      break;
    }
    case kReset:
      // The sliders have to be at 0 before the command is sent, because the command reads its
      // values from them. The zoom slider is left alone.
      for (const int slider : {kBrightness, kContrast, kSaturation}) SetChild(IdNum(slider), Value(QVariant(0)));
      SendCommand(this, IdNum(kApplyAdjustments));
      if (puzzle) puzzle->SetModified(true);
      break;
    case kSetControl: {
      const auto& command = static_cast<EvnCommand&>(event);
      // The first parameter is the slider's id and the second its new value, as the double click
      // in Event posts them.
      SetChild(IdNum(int(command.param)), Value(QVariant(int(command.param2))));
      SendCommand(this, IdNum(kApplyAdjustments));
      break;
    }
    case kOk:
      // A posted kApplyZoom may still be waiting out its delay, so the zoom is applied here before
      // the dialog goes.
      ApplyZoom();
      RemakeMiniImage(true);
      CloseWithResult(IdNum(0));
      break;
    case kCancel:
    case kWindowClose:
      // Set back first, because ApplyZoom takes its factor from the slider: a starting factor of
      // 1.25 becomes 125 and is applied as 1.25 again.
      SetChild(IdNum(kZoom), Value(QVariant(Percent(initialFactor))));
      ApplyZoom();
      RemakeMiniImage(true);
      if (id == kCancel) {
        CloseWithResult(IdNum(0));
      } else {
        // The window's own close goes on.
        event.SetHandled(false);
      }
      break;
    case kHelp:
      AWindow::ShowHelp(String("wresize"), this, false);
      break;
    default:
      return false;
  }
  return true;
}

long WResize::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    if (!OnCommand(static_cast<EvnCommand&>(event).cmd.Get(), event)) event.SetHandled(false);
  } else if (event.kind == EvnCtlChanged::evnKind) {
    const int id = static_cast<EvnCtlChanged&>(event).id.Get();
    if (id == kZoom) {
      event.SetHandled();
      const int v = int(GetChildDouble(IdNum(kZoom)));
      SetPercent(v);
      Puzzle* puzzle = Puzzle::Current();
      const float factor = puzzle && puzzle->resizeFactor > 0.0f ? puzzle->resizeFactor : 1.0f;
      // The preview is scaled at once, while the puzzle itself waits for the command posted below.
      if (WImage* mini = MiniImage()) mini->SetScale((float(v) / 100.0f) / factor);
      RetimePostedCommand(this, IdNum(kApplyZoom), kRetimeMs);
    } else if (id >= kFirstAdjustment && id <= kContrast) {
      event.SetHandled();
      RetimePostedCommand(this, IdNum(kApplyAdjustments), kRetimeMs);
    }
  } else if (event.kind == EvnCtl::evnKind) {
    const auto& ctl = static_cast<EvnCtl&>(event);
    const int id = ctl.id.Get();
    // The id range covers the adjustment sliders only. The event is not marked as handled, so it
    // still reaches Window::Event below, and the reset comes later through the posted command.
    if (ctl.origin == EvnCtl::FromMouse && ctl.mou.IsDoubleClick(0) && id >= kSaturation && id <= kContrast) {
      // The slider's own handling of the click comes first; the reset
      // follows it.
      PostCommandEx(this, IdNum(kSetControl), id, 0, kDoubleClickResetMs);
      if (Puzzle* puzzle = Puzzle::Current()) puzzle->SetModified(true);
    }
  } else if (event.kind == QryFmtCtl::evnKind) {
    auto& query = static_cast<QryFmtCtl&>(event);
    if (query.id.Is(kZoom)) {
      event.SetHandled();
      // The zoom slider needs no posted reset: the control is told to go back on a double click by
      // itself, and to 100, not to 0.
      query.fmtFlags |= ControlInput::ResetsOnDoubleClick;
      query.defaultValue = 100;
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

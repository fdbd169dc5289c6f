/*
 * Shows and applies the options of one tray in a modal dialog. The constructor fills the controls
 * from the tray, the application and the user options, and Event then passes commands, control
 * changes and painting on to the private methods. Of the tray itself only the number is kept, so
 * each step looks it up again and copes with finding nothing. OK writes the controls back through
 * Apply and then runs Close, which may play a fade before the window goes, while Cancel closes at
 * once and leaves the controls unread.
 */
#include "board/dialogs/TrayOptions.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QPen>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/PendingSeams.h"
#include "app/graphics/Tray.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/WindowFades.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

using dialogparts::Checked;
using dialogparts::IsOn;

namespace {

// ClassTag uses the address of this function, not its result. A linker that merges identical
// functions could give two markers one address, so the returned number has to differ from that of
// other markers.
int WTrayOptionsClassMarker() { return 41; }

// The opening fade, the bring-forward fade and the cancelling in Close all name this property, so
// they must keep using the same id.
enum : int { kOpacityProperty = 71 };
// The flags the game is saved with after a change of its trays.
constexpr int kTraySaveFlags = 16;

// Entries 4, 5 and 13 of the game's colour table, and the gradient's top.
const Color kSilver(192, 192, 192);
const Color kLightGrey(224, 224, 224);
const Color kNavy(0, 0, 128);
const Color kNearWhite(250, 250, 250);

}  // namespace

// Both the tray and the application may be missing here; the name then starts empty and the boxes
// that depend on them start unticked.
WTrayOptions::WTrayOptions(Object* parent, int trayNumber)
    : Window(parent, dialogparts::BoardDialogPrms(true)), trayNumber(trayNumber) {
  const Tray* tray = FindTray();
  KwApp* app = KwApp::Get();
  {
    LayoutBuilder builder(this);
    builder.BeginV(WPrms().SetRect(32, 18, 32, 12).SetSpacing(24));
    WPrms titlePrms;
    titlePrms.SetOwnerDraw().SetValue(Value(QVariant(QStringLiteral(" "))));
    titlePrms.SetMinSize(0, kTitleHeight).SetMaxSize(0, kTitleHeight);
    new Label(IdNum(kTitle), this, titlePrms);
    {
      const LayoutScope row(builder.BeginH());
      WPrms namePrms;
      namePrms.SetValue(Value(QVariant(QString(tray ? tray->name : String()))));
      new Edit(IdNum(kName), this, namePrms);
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms buttonPrms;
      new Button(IdNum(kBackground), this, buttonPrms);
      builder.Current()->AddStretch(10);
    }
    const bool always = app && app->MiniImageAlwaysInTray(trayNumber);
    {
      const LayoutScope row(builder.BeginH());
      WPrms herePrms = Checked(tray && (tray->boxFlags & Tray::kBoxMiniImage) != 0);
      new CheckBox(IdNum(kMiniHere), this, herePrms);
      WPrms alwaysPrms = Checked(always);
      new CheckBox(IdNum(kMiniAlways), this, alwaysPrms);
      builder.Current()->AddStretch(10);
    }
    // The box for this game can be changed only while the one for every game is off. Event applies
    // the same rule again when that box is toggled.
    EnableChild(IdNum(kMiniHere), !always);
    {
      const LayoutScope row(builder.BeginH());
      WPrms onePrms = Checked(app && app->User().oneTrayAtATime.GetBool());
      new CheckBox(IdNum(kOneTray), this, onePrms);
    }
    builder.Current()->AddSpacing(18);
    dialogparts::AddClosingRow(builder, this, {kOk, kHelp});
  }
  if (app && app->AnimationsOn()) {
    // Set before ShowModal runs, so the dialog does not appear solid for a moment before the fade
    // starts from 0.
    SetOpacity(0);
    AniParms fade(this, IdNum(kOpacityProperty));
    fade.From(0.0).To(1.0).Duration(kFadeInMs);
    StartAnimation(fade, true);
  }
}

void WTrayOptions::Open(Object* parent, int trayNumber) {
  KwApp* app = KwApp::Get();
  {
    // The inner scope ends the Incrementer before the puzzle is marked below, so it covers just
    // the building and the modal run of the dialog.
    Incrementer open(app ? &app->boardDialogs : nullptr, app != nullptr, 1);
    // No delete follows, and the pointer must not be used after ShowModal, because the dialog may
    // already be gone.
    auto* dialog = new WTrayOptions(parent, trayNumber);
    dialog->ShowModal(WPrms().SetPlacement(1));
  }
  // Escape too: the dialog may have changed the tray's background.
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->SetModified(true);
}

const void* WTrayOptions::ClassTag() const { return reinterpret_cast<const void*>(&WTrayOptionsClassMarker); }

String WTrayOptions::TitleText(int trayNumber) {
  String text = Tr(IdNum(kTitleText));
  // Trays count from 0 in the code and from 1 on screen: tray number 2 puts 3 in place of %1.
  text.replace(QLatin1String("%1"), QString::number(trayNumber + 1));
  return text;
}

// Gives null without a desk, and callers must also expect null when no tray has the number any
// more.
Tray* WTrayOptions::FindTray() const {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? FindTrayById(desk->Windows().trays, trayNumber) : nullptr;
}

// Null when the tray is gone, has no window, or its window is not a WTray.
WTray* WTrayOptions::TrayWindow() const {
  const Tray* tray = FindTray();
  return tray ? dynamic_cast<WTray*>(tray->GetWindow()) : nullptr;
}

// An event that ends up handled returns 1; one left unhandled, or marked to pass on, goes to the
// base class. Commands are marked handled before the switch, so the default case has to take the
// mark back.
long WTrayOptions::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    // A refused command stops here with 0, before it is marked and without reaching the base
    // class.
    if (deskbars::RefusedCommand(event)) return 0;
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    switch (command.cmd.Get()) {
      case kOk:
        Apply();
        Close();
        break;
      case kCancel:
        CloseWithResult(IdNum(kCancel));
        break;
      case kHelp:
        AWindow::ShowHelp(String("trayopts"), this, false);
        break;
      case kBackground:
        OpenBackground();
        break;
      case kBringForward: {
        AniParms fade(this, IdNum(kOpacityProperty));
        fade.From(0.0).To(1.0).Duration(kForwardFadeMs);
        StartAnimation(fade, true);
        raise();
        activateWindow();
        setFocus();
        break;
      }
      default:
        event.SetHandled(false);
        break;
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    const auto& changed = static_cast<EvnCtlChanged&>(event);
    // Only this box changes the state of another control. Changes of the others go on to the base
    // class, and their values are read when Apply runs.
    if (changed.id.Is(kMiniAlways)) {
      event.SetHandled();
      EnableChild(IdNum(kMiniHere), !IsOn(GetChildDouble(IdNum(kMiniAlways))));
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    PaintBackground(*static_cast<CmdPaint&>(event).painter);
  } else if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    if (draw.id.Is(kTitle) && draw.control) {
      event.SetHandled();
      const QWidget* label = AWidget::ToQWidget(draw.control);
      // The title is laid out from the label's own corner and size; the rectangle sent with the
      // event serves only when the control has no widget.
      DrawTitle(*draw.painter, label ? Rect(0, 0, label->width(), label->height()) : draw.rect);
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WTrayOptions::Apply() {
  KwApp* app = KwApp::Get();
  Tray* tray = FindTray();
  const bool here = IsOn(GetChildDouble(IdNum(kMiniHere)));
  const bool always = IsOn(GetChildDouble(IdNum(kMiniAlways)));
  // Sets or clears just the mini image bit and leaves the tray's other flags alone. The cast is
  // needed because the bit operators widen the value to int.
  if (tray) tray->boxFlags = quint16(here ? (tray->boxFlags | Tray::kBoxMiniImage) : (tray->boxFlags & ~Tray::kBoxMiniImage));
  if (app) app->SetMiniImageAlwaysInTray(trayNumber, always);
  WTray* window = TrayWindow();
  if (window) {
    // Runs after both the tray's flag and the setting for every game are stored, so the window is
    // refreshed from the new state.
    window->UpdateMiniImageCover();
    window->InvalidateRect(window->GetMiniImageRect());
  }
  // The name has to be in the tray before the window is told to update its title.
  if (tray) tray->name = GetChildText(IdNum(kName));
  if (window) window->UpdateTitle(String());
  Puzzle* puzzle = Puzzle::Current();
  if (Puzzle::IsPlaying(puzzle)) {
    // The change mark comes before the save, and both are left out when no game is being played.
    puzzle->SetModified(true);
    if (app) app->SaveMacro().Evaluate(Value(QVariant(kTraySaveFlags)));
  }
  if (app) app->User().oneTrayAtATime.SetValue(Value(QVariant(int(GetChildDouble(IdNum(kOneTray))))));
}

// The closing flag lets only the first call through, so another OK during the fade-out starts no
// second fade.
void WTrayOptions::Close() {
  if (closing) return;
  closing = true;
  KwApp* app = KwApp::Get();
  if (!app || !app->AnimationsOn()) {
    CloseWithResult(IdNum(kOk));
    return;
  }
  if (AnimationDriver* driver = AnimationDriver::Get(false)) {
    ArrayR<IdNum> fadeIn;
    fadeIn.Add(IdNum(kOpacityProperty));
    // An opening fade that is still running would push the opacity up against the fade-out, so it
    // is cancelled first.
    driver->CancelProperties(this, fadeIn);
  }
  AnimationParms parms(this);
  parms.startValue = 1;
  parms.endValue = 0;
  parms.duration = kFadeOutMs;
  // With animations on, the closing is left to the end of the fade, which is why CloseWithResult
  // is not called on this path.
  parms.flags[Animator::kCloseAtEnd] = 1;
  (new AniOpacity(parms))->Start(kFadeOutMs, 0);
}

// Does nothing when the tray has no window, and shows a notice when no chooser has been plugged
// in.
void WTrayOptions::OpenBackground() {
  WTray* window = TrayWindow();
  if (!window) return;
  if (!BoardSeams::openBkgChooser) {
    PendingSeams::ShowNotThereYet("BoardSeams::openBkgChooser");
    return;
  }
  BoardSeams::openBkgChooser(window, *window);
}

// Draws the text twice, silver at (10, 2) and then navy at (8, 0), so the silver shows as a
// shadow; the order matters. The line below follows the text, not the label: for text 200 wide and
// 30 high in a rectangle at 0, 0 it runs from (0, 32) to (228, 32).
void WTrayOptions::DrawTitle(Painter& painter, const Rect& rect) {
  const QFont font = MakeFont(String("Helvetica"), FontSize().Set(24), 75, false);
  painter.SetFont(font);
  const String text = TitleText(trayNumber);
  const RectF measured = painter.TextRect(text, Size(1000, 1000), Qt::AlignLeft | Qt::AlignTop);
  const int flags = Qt::AlignLeft | Qt::AlignTop;
  QPen silver(kSilver);
  silver.setWidth(1);
  painter.SetPen(silver);
  painter.DrawTextIn(text, RectF(rect.Translated(10, 2)), flags);
  QPen navy(kNavy);
  navy.setWidth(1);
  painter.SetPen(navy);
  painter.DrawTextIn(text, RectF(rect.Translated(8, 0)), flags);
  painter.SetPen(silver);
  const float y = float(rect.y) + measured.height + 2;
  painter.DrawLine(PointF(float(rect.x), y), PointF(float(rect.x) + measured.width + 28, y));
}

void WTrayOptions::PaintBackground(Painter& painter) {
  const Rect whole(0, 0, width(), height());
  painter.FillGradient(RectF(whole), PointF(0, 0), PointF(0, float(whole.height)), kNearWhite, kLightGrey);
  painter.DrawBevel(whole, 4, 0, &kNearWhite, nullptr);
}

/*
 * Shows a gift message in a frameless window over a dimmed parent, and lets the giver edit both
 * messages in a second window. Both windows run from their constructors, which return once the
 * window is closed, so callers just create them. The message window posts itself a command that
 * starts its dimming and fade, and its closing runs the same effects backwards. The editor takes
 * its texts from the creator's dialog, writes them back only on OK, and previews a box through the
 * same message window the receiver sees.
 */
#include "windows/GiftMessage.h"

#include <QtGui/QFontMetrics>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/WindowFades.h"
#include "board/desk/DeskWindow.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/WEditDlg.h"
#include "windows/install/WBaseInstall.h"

namespace {

enum : int { kOpacityProperty = 71 };
// The button record's mark of the default button.
enum : quint32 { kDefaultButton = 0x1000000 };
constexpr int kOverlayInMs = 300;
constexpr int kOverlayOutMs = 200;
constexpr int kFadeInMs = 400;
constexpr int kFadeOutMs = 300;
constexpr float kOverlayOpacity = 0.6f;

float HiResFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

WPrms MessagePrms() {
  WPrms prms;
  // Without a frame the window is moved by its background.
  prms.SetDialog().SetFrameless().SetDragByBackground();
  return prms;
}

// The fixed size stands in when there is no system object or it reports an empty screen, so the
// window can still be centred.
Rect ScreenZero() {
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect();
  if (screen.width > 0 && screen.height > 0) return screen;
  return Rect(0, 0, 1024, 768);
}

}  // namespace

// --- WMsgGift ---

WMsgGift::WMsgGift(const String& text, AWindow* parent)
    : Window(IdNum(0), parent, MessagePrms()), text(text), font(QStringLiteral("Helvetica"), 24, 75, false) {
  // The text wraps at 540 - 2 * 18 = 504 pixels. A text 200 pixels high makes a window of 300, and
  // from 500 pixels on the height stays at 600.
  const int wrapWidth = kWidth - 2 * margin;
  const QRect laidOut = QFontMetrics(font).boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, text);
  const int height = qMin(laidOut.height() + kExtraHeight, kMaxHeight);
  const Rect screen = ScreenZero();
  setGeometry(screen.x + (screen.width - kWidth) / 2, screen.y + (screen.height - height) / 2, kWidth, height);

  WPrms button;
  button.SetNotInLayout();
  okButton = new Button(IdNum(kOk), this, button);
  okButton->setFixedHeight(kButtonHeight);
  okButton->adjustSize();
  okButton->setDefault(true);
  if (animated) {
    // The window starts fully transparent so that it does not flash up before its fade. The
    // command is posted rather than called because ShowModal below does not return until the
    // window is closed, and Open has to run in between.
    SetOpacity(0);
    PostCommand(this, IdNum(kCmdOpening));
  }
  ShowModal(WPrms().SetPlacement(1));
}

WMsgGift::~WMsgGift() {
  // A window closed from outside takes its dimming along.
  if (overlayWindow && overlay && !closing) overlay->FadeOut(0);
}

// The address of the static serves as the tag and differs for each class; its value has no
// meaning.
const void* WMsgGift::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

void WMsgGift::Install() {
  KwAppServices services = KwApp::Services();
  services.showGiftText = &WMsgGift::ShowReceived;
  KwApp::SetServices(services);
  CreatorSeams::editGiftMessages = [](WEditDlg* dialog) { new WEditMsgGift(dialog); };
}

// A gift without this message opens no window.
void WMsgGift::ShowReceived(const String& text) {
  if (text.isEmpty()) return;
  new WMsgGift(text, WKwDesk::Get());
}

void WMsgGift::Open() {
  // The button is left out of the layout, so it is placed by hand from the lower right corner. In
  // a window 300 high it starts at 300 - 32 - 4 = 264, inside the band that begins at 254.
  okButton->move(width() - okButton->width() - kButtonRight, height() - okButton->height() - kButtonBottom);
  // Without a parent widget there is nothing to dim, and only the window's own fade runs.
  if (auto* covered = dynamic_cast<AWidget*>(parentWidget())) {
    overlay = new AniOverlay(covered, kOverlayInMs, Color(64, 64, 64, 255), 0.0f, kOverlayOpacity);
    // The overlay pointer is a plain one, so this guarded pointer to its window tells whether it
    // may still be used; it turns null when that window is deleted.
    overlayWindow = AWidget::ToQWidget(overlay->Overlay);
    overlay->Start(kOverlayInMs, 0);
  }
  AniParms fade(this, IdNum(kOpacityProperty));
  fade.From(0.0).To(1.0).Duration(kFadeInMs);
  StartAnimation(fade, true);
  raise();
}

void WMsgGift::Close() {
  // The window stays alive while it fades, so a second click or key must not start another
  // closing.
  if (closing) return;
  closing = true;
  if (!animated) {
    CloseWithResult(IdNum(0));
    return;
  }
  if (overlayWindow && overlay) overlay->FadeOut(kOverlayOutMs);
  // The dimming now ends by itself, so the pointer is given up here.
  overlay = nullptr;
  // The fade's end hides the window and closes it.
  auto* fade = new AniOpacity(FadeOutAndCloseParms(this, kFadeOutMs));
  fade->Start(kFadeOutMs, 0);
}

long WMsgGift::Event(Evn& event) {
  if (event.kind == EvnCreated::evnKind) {
    event.SetHandled();
  } else if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // A command that is not allowed at the moment ends here and does not reach the base class
    // either.
    if (!WindowCommandAllowed(command)) return 0;
    if (command.cmd.Is(kCmdOpening)) {
      Open();
    } else if (command.cmd.Is(kOk) || command.cmd.Is(kCancel)) {
      Close();
    } else {
      // Unknown commands are marked as not handled, which sends them to the base class below.
      event.SetHandled(false);
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(*static_cast<CmdPaint&>(event).painter);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WMsgGift::Paint(Painter& painter) {
  const int w = width();
  const int h = height();
  const RectF whole(0, 0, float(w), float(h));
  painter.FillGradient(whole, PointF(0, 0), PointF(0.3f * float(w), float(h)), Color(255, 255, 255, 255),
                       Color(250, 250, 255, 255));
  // The band fills the lowest 46 pixels, and its gradient runs from left to right.
  const RectF band(0, float(h - kBandHeight), float(w), float(kBandHeight));
  painter.FillGradient(band, PointF(0, band.y), PointF(float(w), band.y), Color(224, 224, 224, 255),
                       Color(192, 192, 192, 255));
  painter.FillRect(RectF(0, band.y, float(w), 2), Color(128, 128, 128, 255));
  const Color frame(64, 64, 64, 255);
  painter.DrawBevel(Rect(0, 0, w, h), 1, 0, &frame);

  painter.Qp()->setRenderHint(QPainter::TextAntialiasing, true);
  painter.Qp()->setRenderHint(QPainter::Antialiasing, true);
  painter.SetFont(font);
  painter.SetPenColor(Color(32, 32, 164, 255));
  // The margins and the band take 2 * 18 + 46 = 82 pixels of the height. The constructor adds 100
  // to the measured text, so 18 pixels are left over below the cap.
  const RectF textArea{float(margin), float(margin), float(w - 2 * margin), float(h - kBandHeight - 2 * margin)};
  painter.DrawTextIn(text, textArea, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);

  Application* app = Application::Get();
  const QFont caption = app && app->SmallFont() ? *app->SmallFont() : QWidget::font();
  painter.SetFont(caption);
  painter.SetPenColor(Color(92, 92, 92, 255));
  const int lineHeight = QFontMetrics(caption).height();
  // The caption is centred on the band's upper edge: with a line height of 16 and the band at 254
  // it spans 246 to 262.
  const RectF captionArea(5, band.y - float(lineHeight) / 2, float(w - 10), float(lineHeight));
  painter.DrawTextIn(Tr(IdNum(kCaption)), captionArea, Qt::AlignLeft | Qt::AlignVCenter);
}

// --- WEditMsgGift ---

WEditMsgGift::WEditMsgGift(WEditDlg* dialog)
    : Window(IdNum(kCaption), dialog, WPrms().SetDialog()), dialog(dialog) {
  setWindowTitle(QString(Tr(IdNum(kCaption))));
  const float f = HiResFactor();
  const String opening = dialog ? dialog->OpeningMessage() : String();
  const String closing = dialog ? dialog->ClosingMessage() : String();
  {
    // The builder lives in a block of its own, so it and its scopes have ended before the window
    // is shown.
    LayoutBuilder builder(this);
    const LayoutScope column(builder.BeginV());
    // The boxes grow with the display scaling: a factor of 1.5 makes them 480 by 180.
    const Size box(int(kBoxWidth * f), int(kBoxHeight * f));
    auto addBox = [&](int id, int button, const String& message) {
      WPrms edit;
      edit.SetFixedSize(box);
      auto* text = new TextEdit(IdNum(id), this, edit);
      text->setPlainText(QString(message));
      WPrms show;
      // An empty message has nothing to preview, so its button starts disabled until the box is
      // edited.
      if (message.isEmpty()) show.SetDisabled();
      new Button(IdNum(button), this, show);
    };
    addBox(kOpeningText, kShowOpening, opening);
    builder.Current()->AddSpacing(18);
    addBox(kClosingText, kShowClosing, closing);
    builder.Current()->AddSpacing(12);
    {
      const LayoutScope row(builder.BeginH(WPrms().SetTop(20)));
      builder.Current()->AddStretch(10);
      CtlDefs buttons;
      WPrms ok;
      ok.ctlFlags |= kDefaultButton;
      buttons.Add(IdNum(kOk), ok);
      buttons.Add(IdNum(kCancel), WPrms());
      buttons.Add(IdNum(kHelp), WPrms());
      AWindow::AddButtonRow(this, buttons, WPrms());
    }
  }
  ShowModal(WPrms().SetPlacement(1));
}

const void* WEditMsgGift::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

// The text comes from the box and not from the dialog, so the preview shows edits that are not yet
// confirmed. Without a desk the message has no parent and nothing is dimmed.
void WEditMsgGift::Preview(IdNum box) {
  AWindow* parent = dialog && dialog->Desk() ? dialog->Desk()->DeskWindow() : nullptr;
  new WMsgGift(GetChildText(box), parent);
}

long WEditMsgGift::Event(Evn& event) {
  if (event.kind == EvnCreated::evnKind) {
    event.SetHandled();
  } else if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (!WindowCommandAllowed(command)) return 0;
    const IdNum cmd = command.cmd;
    if (cmd.Is(kOk)) {
      if (dialog) {
        // Both accessors give references, so the assignments change the dialog's own texts. Cancel
        // skips this and the edits are lost.
        dialog->OpeningMessage() = GetChildText(IdNum(kOpeningText));
        dialog->ClosingMessage() = GetChildText(IdNum(kClosingText));
      }
      CloseWithResult(IdNum(kOk));
    } else if (cmd.Is(kCancel)) {
      CloseWithResult(IdNum(kCancel));
    } else if (cmd.Is(kHelp)) {
      AWindow::ShowHelp(String("wgift"), this, false);
    } else if (cmd.Is(kShowOpening)) {
      Preview(IdNum(kOpeningText));
    } else if (cmd.Is(kShowClosing)) {
      Preview(IdNum(kClosingText));
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    // A change in either box enables the preview button that belongs to it.
    const IdNum id = static_cast<EvnCtlChanged&>(event).id;
    if (id.Is(kOpeningText)) EnableChild(IdNum(kShowOpening), true);
    if (id.Is(kClosingText)) EnableChild(IdNum(kShowClosing), true);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

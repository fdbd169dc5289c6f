/*
 * Shows diagnostic text and up to two pictures in a window that registers itself as the current
 * one. Text goes through ShowIn, which replaces the view's whole content without notifying.
 * Pictures are kept as owned clones and painted later, when the image labels send their
 * CmdDrawItem to Event. Buttons and keys also arrive in Event, and what it does not handle passes
 * to Window.
 */
#include "Ze4/win/window/DebugWindow.h"

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"

WDebug* WDebug::current = nullptr;

namespace {
// Only the function's address is used, as the tag that identifies the class.
int WDebugClassMarker() { return 4; }
enum : int { kCloseRequest = 151 };
enum : quint16 { kAskedByWindow = 0x80 };

// Can still be null when there is no application or it has no main window.
Object* ParentOrMain(Object* parent) {
  if (parent) return parent;
  Application* app = Application::Get();
  return app ? static_cast<Object*>(app->MainWindow()) : nullptr;
}

bool IsHtml(const String& text) { return text.startsWith(QLatin1String("<html>")); }

// Sets the view's content, reporting nothing: as HTML with its line breaks
// written as "<br>", or as plain text.
void ShowIn(TextEdit* view, String text, bool html) {
  if (html) {
    text.replace(QLatin1String("\n"), QLatin1String("<br>"));
    // The guard must outlive setHtml, which has no option of its own to keep the change quiet;
    // SetValue takes that option directly.
    const Incrementer guard = NotifyGuard(ValueSetOpts());
    view->setHtml(text);
  } else {
    view->SetValue(QVariant(QString(text)), ValueSetOpts());
  }
}
}  // namespace

WDebug::WDebug(Object* parent)
    : Window(ParentOrMain(parent), WPrms().SetSeparateWindow().SetPopupDialog()) {
  // Kept for the next diagnostics: the title-bar close only hides it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  {
    // The inner block ends the layout builder before the window's frame is set.
    LayoutBuilder builder(this);
    builder.BeginV(WPrms().SetRect(2, 2, 2, 2));
    Application* app = Application::Get();
    WPrms textPrms;
    textPrms.SetNoCaption().SetReadOnly().SetFont(app ? app->MediumFont() : nullptr);
    view = new TextEdit(IdNum(kTextId), this, textPrms);
    WPrms image0;
    new Label(IdNum(kImage0Id), this, image0.SetOwnerDraw().SetFixedSize(100, 100));
    WPrms image1;
    new Label(IdNum(kImage1Id), this, image1.SetOwnerDraw().SetHidden());
    {
      const LayoutScope row(builder.BeginH());
      CtlDefs buttons;
      buttons.Add(IdNum(kCopyId), WPrms());
      buttons.Add(IdNum(kHideId), WPrms().SetWrap());
      buttons.Add(IdNum(kClearId), WPrms());
      AddButtonRow(this, buttons, WPrms());
    }
  }

  if (System* system = System::Get()) {
    const Rect avail = system->AvailScreenRect(0);
    // At most half the screen is taken. With 1920 available the width is 520 and the left edge
    // 1400 from the screen's start; with 800 the width is 400.
    const int width = qMin(520, avail.width / 2);
    SetFrameRect(RectF(float(avail.x + avail.width - width), float(avail.y), float(width), float(avail.height)));
  }
  current = this;
}

WDebug::~WDebug() {
  delete images[0];
  delete images[1];
  // A window made later may have replaced this one as current, and then it must stay registered.
  if (current == this) current = nullptr;
}

const void* WDebug::ClassTag() const { return reinterpret_cast<const void*>(&WDebugClassMarker); }

void WDebug::AddLine(const String& line) {
  // Reading back plain text discards earlier markup, and the new line alone decides how everything
  // is shown. A plain line after HTML therefore turns the whole content plain.
  String t(view->toPlainText());
  if (!t.isEmpty()) t += "\n";
  t += line;
  ShowIn(view, t, IsHtml(line));
}

void WDebug::AddHtml(const String& text) { ShowIn(view, text, IsHtml(text)); }

void WDebug::SetImage(const Image* image, int slot) {
  if (slot != 0 && slot != 1) return;
  delete images[slot];
  // The slot owns its clone, so the caller keeps its own image and may delete it.
  images[slot] = image ? image->Clone() : nullptr;
  QWidget* label = ToQWidget(FindChild(IdNum(slot == 0 ? kImage0Id : kImage1Id)));
  if (!label) return;
  label->show();
  // Two extra pixels leave room for the frame: a 100 by 80 image gives a 102 by 82 label. An empty
  // slot uses -2, which makes the label 0 by 0.
  const Size size = images[slot] ? images[slot]->Size() : Size(-2, -2);
  label->setFixedSize(size.x + 2, size.y + 2);
}

long WDebug::Event(Evn& event) {
  // Handled is assumed at first, and each branch that declines the event takes it back, which
  // sends it on to Window at the end.
  event.SetHandled();
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    const int id = command.cmd.Get();
    if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
      event.SetHandled(false);
    } else if (id == kHideId) {
      // Hiding drops both pictures but keeps the text for the next showing.
      SetImage(nullptr, 0);
      SetImage(nullptr, 1);
      Hide();
    } else if (id == kClearId) {
      view->SetValue(QVariant(QString()), ValueSetOpts());
    } else if (id == kCopyId) {
      CopyToClipboard(String(view->toPlainText()));
    } else if (id != kCloseRequest) {
      // The close request is excluded above, so it stays handled without any action here.
      event.SetHandled(false);
    }
  } else if (event.kind == EvnKey::evnKind) {
    // Keys typed in the text view reach this branch too, because their EvnCtl is unpacked below
    // and sent to this window again. C without modifiers clears the text.
    auto& key = static_cast<EvnKey&>(event);
    // Bit 0x20 makes upper and lower case one key.
    if (EvnKey::MakeCode(key.action, key.modifiers, key.code | 0x20) == EvnKey::MakeCode(UsrKeyPress, 0, Qt::Key_C | 0x20))
      SendCommand(this, IdNum(kClearId));
    else
      event.SetHandled(false);
  } else if (event.kind == EvnCtl::evnKind && static_cast<EvnCtl&>(event).origin == EvnCtl::FromKey) {
    // Keys typed in the text view count as the window's own.
    SendEvn(static_cast<EvnCtl&>(event).key, this);
  } else if (event.kind == CmdDrawItem::evnKind) {
    auto& draw = static_cast<CmdDrawItem&>(event);
    const int id = draw.id.Get();
    // An empty slot gives null; the frame is drawn all the same.
    const Image* image = id == kImage0Id ? images[0] : id == kImage1Id ? images[1] : nullptr;
    if (image) draw.painter->DrawImage(Point(0, 0), *image);
    // Whole pixels: the frame is one crisp line at the label's edge.
    draw.painter->NoAntialias();
    const QPen frame = MakePen(Color(0, 0, 0, 255), Qt::SquareCap, Qt::BevelJoin, 1.0f);
    draw.painter->DrawRect(RectF(draw.painter->DeviceRect()), &frame);
  } else {
    event.SetHandled(false);
  }
  // PassToBase lets the base class see an event even after it was handled here.
  if (event.IsNotHandled() || event.Has(Evn::PassToBase)) return Window::Event(event);
  return 1;
}

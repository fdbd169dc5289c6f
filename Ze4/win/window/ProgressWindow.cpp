#include "Ze4/win/window/ProgressWindow.h"

#include <QtCore/QCoreApplication>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ProgressBar.h"

namespace {
int WProgressClassMarker() { return 3; }
enum : int { kCloseRequest = 151 };
// The command gate's flag word as windows ask it.
enum : quint16 { kAskedByWindow = 0x80 };
}  // namespace

WProgress::WProgress(Object* parent, int minimum, int maximum)
    : Window(parent, WPrms().SetTopLevel().SetDialog()) {
  SetRange(minimum, maximum);
  // The operation deletes the window; a close must not pull it away
  // under the operation's loop.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

WProgress::~WProgress() = default;

const void* WProgress::ClassTag() const { return reinterpret_cast<const void*>(&WProgressClassMarker); }

void WProgress::BuildLayout() {
  startTime = TimeMark();
  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetRect(40, 12, 40, 12));

  // The label shows its initial value, so the message goes there too;
  // a caption alone would leave the label with its id's text.
  WPrms messagePrms;
  messagePrms.SetCaption(message).SetValue(::Value(QVariant(QString(message))));
  new Label(IdNum(kMessageId), this, messagePrms);

  WPrms barPrms;
  barPrms.SetRange(float(minimum), float(maximum)).SetFixedSize(280, 0);
  if (percentageText) barPrms.SetWrap();
  bar = new ProgressBar(IdNum(kBarId), this, barPrms);

  if (statusLine) {
    WPrms statusPrms;
    status = new Label(IdNum(kStatusId), this, statusPrms);
    // Without a text of its own the label would show its id's text.
    status->setText(QString());
  }

  if (cancelButton) {
    WPrms gap;
    new Label(String(), this, gap.SetFixedSize(0, 40));
    WPrms cancelPrms;
    cancelPrms.SetStretch(0).AlignRight();
    new Button(IdNum(kCancelId), this, cancelPrms);
  } else {
    WPrms gap;
    new Label(String(), this, gap.SetFixedSize(0, 20));
  }
  builder.End();
  if (windowModal) setWindowModality(Qt::WindowModal);
}

void WProgress::ShowCentred() {
  Show(WPrms());
  System* system = System::Get();
  if (!system) return;
  Rect frame = GetFrameRect();
  frame.CenterIn(system->ScreenRect(0));
  MoveFrameTo(frame.TopLeft());
}

void WProgress::SetText(const String& text) {
  if (!status) {
    ProgressReceiver::text = text;
    return;
  }
  status->SetValue(QVariant(QString(text)), ValueSetOpts());
}

void WProgress::Refresh() {
  if (!(shown & 1) && startTime.Elapsed() > delay) {
    ShowCentred();
    shown |= 1;
  }
  if (bar && minimum != maximum) {
    if (bar->minimum() == bar->maximum()) bar->setRange(minimum, maximum);
    bar->SetValue(QVariant(double(value)), ValueSetOpts());
  }
  if (Application* app = Application::Get())
    app->ProcessEventsGuarded(QEventLoop::AllEvents);
  else
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

long WProgress::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
      event.SetHandled(false);
    } else if (command.cmd.Is(kCancelId)) {
      cancelRequested |= 1;
    } else if (command.cmd.Is(kCloseRequest)) {
      // The window stays for its operation, which deletes it.
      event.SetStopped();
      if (cancelButton) cancelRequested |= 1;
    } else {
      event.SetHandled(false);
    }
  }
  if (event.IsNotHandled() || event.Has(Evn::PassToBase)) return Window::Event(event);
  return 1;
}

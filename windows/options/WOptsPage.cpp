#include "windows/options/WOptsPage.h"

#include <QtWidgets/QWidget>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/ChildIterator.h"
#include "app/KwApp.h"
#include "app/options/Options.h"
#include "windows/options/PerGameOptions.h"
#include "windows/options/WOptions.h"

namespace {

enum : int {
  kOk = 130,
  kClose = 131,
  kCarryToGame = 12496,
  kGhostImage = 12510,
  kGhostTransparency = 12511,
  kShowScore = 12519,
  kBorderPiecesOnly = 13032,
};
// The flag word of a window asking before it runs a command.
enum : quint16 { kAskedByWindow = 0x80 };

bool Allowed(IdNum command) {
  Application* app = Application::Get();
  return !app || app->IsCommandAllowed(command, kAskedByWindow);
}

// The reactions that run before the change is carried over to the game.
bool ReactsBeforeCarrying(IdNum id) {
  return id.Is(kGhostImage) || id.Is(kGhostTransparency) || id.Is(kShowScore) || id.Is(kBorderPiecesOnly);
}

bool Unmodified(const EvnKey& key) { return (key.modifiers & ~int(Qt::KeypadModifier)) == 0; }

}  // namespace

WOptsPage::WOptsPage(IdNum pageId, WOptions* owner)
    : WKwInfo(IdNum(0), nullptr, WPrms(), owner), pageId(pageId), owner(owner) {
  if (owner && owner->tabs) owner->tabs->AddTab(pageId, this);
}

WOptsPage::~WOptsPage() = default;

const void* WOptsPage::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

void WOptsPage::ShowBoundValues() {
  const Incrementer silent = NotifyGuard(ValueSetOpts(false));
  SetFillingValues(true);
  for (ChildIterator it(this, false, ChildIterator::ControlsOnly); it.Next();) {
    AWidget* control = it.Control();
    Options* options = control && control->Prms() ? control->Prms()->options : nullptr;
    if (!options) continue;
    if (PropsOfId* option = options->FindById(control->Id()))
      control->SetValue(option->Value(), ValueSetOpts(false));
  }
  SetFillingValues(false);
}

bool WOptsPage::WaitingReaction(const std::function<void()>& reaction) {
  WOptions* window = owner;
  // The guard knows the objects by their Object parts, which are taken
  // while both are alive.
  Object* page = this;
  Object* windowPart = window;
  DeleteGuard guard(page);
  if (windowPart) guard.Add(windowPart);
  if (window) window->BeginWait();
  reaction();
  // The request ran the window's events while it waited: the window may
  // have gone meanwhile, and with it this page.
  if (!guard.IsAlive(page) || (windowPart && !guard.IsAlive(windowPart))) return true;
  if (window) window->EndWait();
  return false;
}

bool WOptsPage::StoreIntoOption(EvnCtlChanged& changed) {
  AWidget* control = dynamic_cast<AWidget*>(changed.control);
  Options* options = control && control->Prms() ? control->Prms()->options : nullptr;
  PropsOfId* option = options ? options->FindById(changed.id) : nullptr;
  if (!option) return false;
  option->SetValue(QVariant(control->GetDouble()));
  return true;
}

void WOptsPage::CarryToGame(EvnCtlChanged& changed) {
  if (!pageId.Is(WOptions::kPageProgram) || int(GetChildDouble(IdNum(kCarryToGame))) == 0) return;
  AWidget* control = dynamic_cast<AWidget*>(changed.control);
  WOptsPage* game = owner ? owner->FindPage(IdNum(WOptions::kPageGame)) : nullptr;
  if (!control || !game || !game->HasChild(changed.id)) return;
  game->SetChild(changed.id, Value(QVariant(control->GetDouble())), ValueSetOpts(true).SetSecondFlag());
}

void WOptsPage::OnChanged(EvnCtlChanged& changed) {
  StoreIntoOption(changed);
  if (ReactsBeforeCarrying(changed.id)) {
    const bool ends = PerGameReaction(this, changed) || OnControlChanged(changed);
    if (ends || changed.id.Is(kBorderPiecesOnly)) return;
  }
  CarryToGame(changed);
  // A reaction that ends the handling may have seen the page go.
  if (!ReactsBeforeCarrying(changed.id) && OnControlChanged(changed)) return;
  if (KwApp* app = KwApp::Get()) app->ApplyOptionChange(changed);
}

bool WOptsPage::OnKey(const EvnKey& key) {
  if (!owner) return false;
  const bool pressed = key.action == UsrKeyPress || key.action == UsrKeyRepeat;
  if (key.code == Qt::Key_Escape && Unmodified(key) && key.action == UsrKeyPress) {
    SendCommand(owner, IdNum(kClose));
    return true;
  }
  if ((key.code == Qt::Key_Return || key.code == Qt::Key_Enter) && Unmodified(key) && pressed) {
    SendCommand(owner, IdNum(kOk));
    return true;
  }
  return owner->SwitchPageByKey(key);
}

void WOptsPage::DrawItem(CmdDrawItem& draw) {
  draw.painter->SetAntialias(true);
  if (OnDrawItem(draw)) return;
  String text = draw.control ? draw.control->GetText() : String();
  if (text.isEmpty()) text = Tr(draw.id);
  const WPrms* prms = draw.control ? draw.control->Prms() : nullptr;
  const int flags = prms && prms->IsStyleGiven() ? prms->actionCode : 0;
  DrawTextBlock(*draw.painter, text, draw.rect, flags);
}

long WOptsPage::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    if (owner && owner->IsWaiting()) return 1;
    if (!Allowed(command.cmd)) {
      event.SetHandled(false);
    } else if (!OnCommand(command)) {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    OnChanged(static_cast<EvnCtlChanged&>(event));
  } else if (event.kind == EvnCtl::evnKind) {
    auto& input = static_cast<EvnCtl&>(event);
    event.SetHandled();
    if (OnControlInput(input)) {
      // the page's own reaction took it
    } else if (input.origin == EvnCtl::FromKey) {
      if (!OnKey(input.key)) event.SetHandled(false);
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    if (!owner || !owner->SwitchPageByKey(static_cast<EvnKey&>(event))) event.SetHandled(false);
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    const float h = float(height());
    static_cast<CmdPaint&>(event).painter->FillGradient(RectF(0, 0, float(width()), h), PointF(0, 0), PointF(0, h),
                                                        Color(255, 255, 255), Color(234, 234, 234));
  } else if (event.kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    DrawItem(static_cast<CmdDrawItem&>(event));
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

#include "Ze4/win/controls/Menu.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"

namespace {
// The menu whose Exec runs now; main thread only.
Menu* openMenu = nullptr;
Menu::Runner runner = nullptr;
}  // namespace

TQMenu::TQMenu(Object* owner, QWidget* parent) : QMenu(parent), owner(owner) {
  Application* app = Application::Get();
  if (app && app->WindowFont()) setFont(*app->WindowFont());
  if (owner) connect(this, &QMenu::hovered, &owner->dealer, &SignalDealer::hovered);
}

TQMenu::~TQMenu() = default;

Menu::Menu(Object* owner, QWidget* parent, IdNum title) : TQMenu(owner, parent) {
  if (title.Get() != 0) setTitle(Tr(title));
}

Menu::~Menu() {
  // A menu deleted while it runs (its window went in a command handler)
  // must not stay named as the open one.
  if (openMenu == this) openMenu = nullptr;
}

QAction* Menu::AddAction(IdNum id, const WPrms& prms) {
  auto* action = new Action(id, prms, this, owner);
  if (prms.IsCheckable()) {
    action->setCheckable(true);
    action->setChecked(prms.IsChecked());
  }
  if (prms.IsDisabled()) action->setEnabled(false);
  if (owner) connect(action, &QAction::triggered, &owner->dealer, &SignalDealer::command);
  if (prms.IsOwnerIcon()) action->SetPosts(true);
  addAction(action);
  return action;
}

int Menu::Exec() {
  // A menu opened from a command handler of another one hands the name back
  // to the outer menu when it closes, unless that one went meanwhile.
  QPointer<QMenu> outer(openMenu);
  openMenu = this;
  // QMenu answers null when the menu was deleted while it ran; nothing of
  // it is touched afterwards.
  QAction* chosen = runner ? runner(*this) : exec(QCursor::pos(), nullptr);
  openMenu = outer ? static_cast<Menu*>(outer.data()) : nullptr;
  if (Application* app = Application::Get()) app->Tips().Reset();
  return chosen ? chosen->data().toInt() : 0;
}

Menu* Menu::Open() { return openMenu; }

void Menu::SetRunner(Runner given) { runner = given; }

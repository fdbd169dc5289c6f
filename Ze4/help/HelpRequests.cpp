#include "Ze4/help/Help.h"
#include "Ze4/help/WHelp.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Application.h"

void Help::ReleaseWindow() {
  if (!window) return;
  WHelp* leaving = window;
  window = nullptr;
  // Saved now: the next window reads the placement before this one goes.
  leaving->SavePlacement();
  leaving->ForgetHelp();
}

void Help::Show(const String& given, AWindow* owner) {
  Application* app = Application::Get();
  String topic = given;
  if (topic.isEmpty()) {
    if (!app || !app->HasHelpTopic()) {
      topic = "index";
    } else {
      topic = app->HelpTopic();
      if (AWindow* contextOwner = app->HelpTopicOwner()) owner = contextOwner;
    }
  }
  if (!owner && app) owner = app->MainWindow();
  if (owner && window) {
    // Every request gets a window of its own for the window that asked;
    // the history stays with the help.
    WHelp* old = window;
    ReleaseWindow();
    old->CloseWithResult(IdNum(0));
  }
  if (!window) new WHelp(owner, this);
  WHelp* shown = window;
  showPending = 1;
  PostCommand(shown, IdNum(WHelp::kFocusPageId), 1);
  shown->ShowTopic(topic);
  if (!shown->IsModalHelp()) {
    shown->Show(WPrms());
    return;
  }
  Object* ownerObject = owner;
  DeleteGuard guard(ownerObject);
  const bool ownerWasModal = shown->OwnerWasModal();
  shown->ShowModal(WPrms());
  // A quit from inside the help deletes the help object with its window.
  if (!app || app->HelpObject() != this) return;
  // Only an owner that was modal is made modal again: a window that asked
  // for nested help without being modal would otherwise block every other.
  if (owner && ownerWasModal && guard.IsAlive(ownerObject)) {
    if (QWidget* widget = AWidget::ToQWidget(owner)) {
      widget->hide();
      widget->setWindowModality(Qt::ApplicationModal);
      owner->SetVisible(true);
    }
  }
  if (window == shown) ReleaseWindow();
}

void ShowApplicationHelp(const String& topic, AWindow* owner, bool nested) {
  Application* app = Application::Get();
  Help* help = app ? app->HelpObject() : nullptr;
  if (!help) return;
  if (nested) ++help->nesting;
  help->Show(topic, owner);
  // A quit inside a modal help may have deleted the help meanwhile.
  if (nested && app->HelpObject() == help) --help->nesting;
}

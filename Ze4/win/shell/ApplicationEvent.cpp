// The application's own answers to application-wide events, and the command
// bindings and hover tracking that windows reach through it.

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <atomic>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Window.h"

namespace {
enum : int {
  GenericOpenUrl = 176,
  GenericDebugInfo = DebugLog::GenericTraceTime,
  ControlWakeLock = 308,
  AnswerCancel = 131,
  AnswerCopy = 132,
};

// The web-address box: open, copy or cancel.
int RealUrlBox(const String& text) {
  QMessageBox box(QMessageBox::Question, QString(), text);
  QPushButton* open = box.addButton(QMessageBox::Open);
  QPushButton* copy = box.addButton(QObject::tr("Copy"), QMessageBox::ActionRole);
  box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(open);
  box.exec();
  if (box.clickedButton() == copy) return AnswerCopy;
  if (box.clickedButton() == open) return 0;
  return AnswerCancel;
}

std::atomic<Application::UrlBox> urlBox{&RealUrlBox};

void OpenUrl(Application& application, const EvnGeneric& event) {
  ProcessQtEvents(&application);
  // Shift held alone offers to copy the address instead of opening it.
  if (KeyboardModifiers() == int(Qt::ShiftModifier)) {
    const int answer = urlBox.load()(String("Open url or {@copy@}:\n\n") + event.text);
    if (answer == AnswerCopy) {
      CopyToClipboard(event.text);
      return;
    }
    if (answer == AnswerCancel) return;
  }
  // Only web addresses and local files open. A refusal is left unseen, so it
  // reaches the player as an error report when it goes away.
  const Error opened = OpenWebUrl(event.text);
  if (!opened.IsOk()) return;
  if (Window* window = application.MainWindow(); window && event.n2 != 0) {
    window->setWindowState(Qt::WindowMinimized);
    QThread::msleep(1000);
  }
}
}  // namespace

Application::UrlBox Application::SetUrlBox(UrlBox box) { return urlBox.exchange(box ? box : &RealUrlBox); }

long Application::Event(Evn& event) {
  const quint32 kind = event.kind;
  if (kind == EvnCreated::evnKind) {
    event.SetHandled();
  } else if (kind == EvnCommand::evnKind) {
    // The game's gate sees every command, but none is taken here.
    event.SetHandled();
    IsCommandAllowed(static_cast<EvnCommand&>(event).cmd, 0x80);
    event.ClearHandled();
  } else if (kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    // Control 308 (the wake lock) goes to a platform hook that does nothing
    // on this desktop.
    event.ClearHandled();
  } else if (kind == EvnAppReady::evnKind) {
    event.SetHandled();
    LogLine("OS_INIT3");
  } else if (kind == EvnError::evnKind) {
    event.SetHandled();
    ShowPostedError(static_cast<EvnError&>(event));
  } else if (kind == EvnGeneric::evnKind) {
    event.SetHandled();
    auto& generic = static_cast<EvnGeneric&>(event);
    if (generic.id.Is(GenericOpenUrl))
      OpenUrl(*this, generic);
    else if (generic.id.Is(GenericDebugInfo)) {
      if (Settings* settings = UserSettings()) RecordDebugInfo(*settings, generic.text, String());
    } else
      event.ClearHandled();
  } else if (kind == EvnGotMachineId::evnKind) {
    event.SetHandled();
    if (const MachineId* record = static_cast<EvnGotMachineId&>(event).record) machineId = *record;
  } else if (kind == EvnThreadEnded::evnKind) {
    event.SetHandled();
    // A thread that announced its end belongs to the application from then
    // on. While the application terminates, the owners' shut-down deletes.
    Thread* thread = static_cast<EvnThreadEnded&>(event).thread;
    // A thread whose end notice was switched off after it posted has been
    // taken back by its owner, which withdraws the notice before it deletes
    // the thread (EvnThreadEnded::Withdraw).
    if (thread && thread->NotifiesEnd() && !IsTerminating()) delete thread;
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}

void PostCommandDelayed(IdNum cmd, qint64 param, int delay) { CommandToAll(cmd, param, 0, String(), delay); }

void Application::SetBindings(CommandBindings* list) {
  if (list == bindings) return;
  delete bindings;
  bindings = list;
}

CommandBinding* Application::FindBinding(Evn* event) { return FindBindingOfEvent(bindings, event); }

CommandBinding* Application::RunBinding(const BindingKey* key, Evn* event, Object* target) {
  CommandBinding* binding = nullptr;
  if (key)
    binding = FindBindingOfKey(bindings, *key);
  else if (event)
    binding = FindBinding(event);
  if (!binding) return nullptr;
  if (target) SendCommand(target, binding->command, binding->param, 0);
  // Tells the input handling that this press has already run a command.
  auto* input = dynamic_cast<EvnUsr*>(event);
  if (EvnMou* mou = input ? input->AsMou() : nullptr; mou && mou->action == UsrMouPress)
    drag.SetButtonMark(mou->code, 1);
  return binding;
}

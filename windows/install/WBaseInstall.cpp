/*
 * Gives the installer dialogs a shared painted window, button row, version text and way of
 * closing, plus two helpers for commands and events. Finish ties them to the rest of the program:
 * it looks at the installed flag, closes the dialog and goes on to the gallery if the flag was
 * never set. The helpers are free functions and use no state of the dialog.
 */
#include "windows/install/WBaseInstall.h"

#include <QtCore/QMutexLocker>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"

namespace {

Object* DeskWindow() {
  KwApp* app = KwApp::Get();
  return app ? app->DeskWindowObject() : nullptr;
}

}  // namespace

WBaseInstall::WBaseInstall() : Window(DeskWindow(), WPrms().SetDialog().SetFrameless()) {}

WBaseInstall::~WBaseInstall() = default;

const void* WBaseInstall::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

long WBaseInstall::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Painter& painter = *static_cast<CmdPaint&>(event).painter;
    const Rect local(0, 0, width(), height());
    // The gradient's end point lies a twentieth of the width to the right, so the shading slants
    // slightly: by 20 pixels in a window 400 wide.
    painter.FillGradient(RectF(local), PointF(float(local.x), float(local.y)),
                         PointF(float(local.x + local.width / 20), float(local.y + local.height)),
                         Color(250, 250, 250), Color(218, 220, 216));
    const Color edge(250, 250, 250);
    painter.DrawBevel(local, 2, 0, &edge, nullptr);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WBaseInstall::Finish(int result) {
  // Read before the close, because the window may be deleted by it; ShowGallery is static and
  // needs no member afterwards.
  const bool openGallery = !IsInstalled();
  CloseWithResult(IdNum(result));
  if (openGallery) ShowGallery(String());
}

void WBaseInstall::ShowGallery(const String& path) {
  // The desk's hook wins; the application's own ShowGallery serves only while no hook is set.
  if (KwAppDesk::Hooks().showGallery) {
    KwAppDesk::Hooks().showGallery(path);
    return;
  }
  if (KwApp* app = KwApp::Get()) app->ShowGallery(path);
}

String WBaseInstall::VersionText() {
  const Application* app = Application::Get();
  if (!app) return String();
  VersionParms parms;
  parms.flags = VersionNumber::WithName | VersionNumber::WithVersionWord;
  return VersionNumber::ToText(app->version, parms);
}

void WBaseInstall::AddVersionLabel() {
  WPrms prms;
  prms.AlignBottom().SetNoCaption();
  if (const Application* app = Application::Get()) prms.SetFont(app->SmallFont());
  auto* label = new Label(VersionText(), this, prms);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

bool WindowCommandAllowed(EvnCommand& command) {
  // Bit 7: the command comes from a window's own controls.
  constexpr quint16 kAskedByWindow = 0x80;
  // Handled is set first and taken back on a refusal. With no application there is no filter, and
  // the command is allowed.
  command.SetHandled();
  Application* app = Application::Get();
  if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
    command.SetHandled(false);
    return false;
  }
  return true;
}

void WBaseInstall::AddInstallButtons(int installId, QFont* font, bool withHelp) {
  CtlDefs buttons;
  WPrms install;
  install.SetWrap();
  if (font) install.SetFont(font);
  buttons.Add(IdNum(installId), install);
  buttons.Add(IdNum(kCancel), WPrms());
  if (withHelp) buttons.Add(IdNum(kHelp), WPrms());
  WPrms common;
  common.SetMinSize(0, 32).SetMaxSize(0, 32);
  AWindow::AddButtonRow(this, buttons, common);
}

void BroadcastEvnGuarded(Evn& event) {
  QVector<Object*> objects;
  {
    // The registry is copied under its lock and the event sent after the lock is released, so a
    // handler can create or delete objects. Objects created meanwhile do not get the event.
    QMutexLocker lock(Object::RegistryLock());
    const ObjectList& registry = Object::Registry();
    for (int i = 0; i < registry.Count(); ++i) objects << registry.At(i);
  }
  if (objects.isEmpty()) return;
  // The guard is built on a first object, which is why an empty list returns above.
  DeleteGuard guard(objects.first());
  for (int i = 1; i < objects.size(); ++i) guard.Add(objects.at(i));
  for (Object* object : objects)
    if (guard.IsAlive(object)) SendEvn(event, object);
}

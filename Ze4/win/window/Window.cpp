/*
 * Enters windows into the application's records and takes them out again. Construction sets up the
 * widget before registering it. Destruction runs from the derived class inwards: Window gives up
 * the main-window role, TQWindow ends its modal loop, and AWindow leaves the stay-on-top lists and
 * sends EvnDestroyed. Both directions allow for a missing Application.
 */
#include "Ze4/win/window/Window.h"

#include <QtCore/QEventLoop>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"

int AWindowClassMarker() { return 2; }

const void* AWindow::ClassTag() const { return reinterpret_cast<const void*>(&AWindowClassMarker); }

AWindow::~AWindow() {
  Application* app = Application::Get();
  if (!app) return;
  if (app->MovingWindow() == this) app->SetMovingWindow(nullptr);
  app->StaysOnTop().RemoveAll(this);
  app->HiddenStaysOnTop().RemoveAll(this);
  EvnDestroyed gone(this);
  SendEvn(gone, app);
}

template <class T>
TQWindow<T>::~TQWindow() {
  Application* app = Application::Get();
  if (app) app->ModalWindows().RemoveAll(this);
  // The loop object lives on RunModalLoop's stack. exit() only asks it to stop; exec() returns
  // there later, where the guard notices that the window is gone.
  if (modalLoop && modalLoop->isRunning()) {
    modalLoop->exit(0);
    if (app) app->ModalWindows().RemoveAll(this);
  }
}

// The event handlers are in WindowInput.cpp.
template class TQWindow<QWidget>;

namespace {
QWidget* ParentOf(Object* owner) { return owner ? AWidget::ToQWidget(owner->AsWidget()) : nullptr; }
}  // namespace

Window::Window(IdNum id, Object* owner, const WPrms& prms)
    : TQWindow<QWidget>(id, owner, prms, ParentOf(owner)) {
  // Without an id there is no caption to place it by, and its frame counts
  // as known so that it is never measured off-screen.
  if (id.Get() == 0)
    widgetState |= kFrameKnown;
  else
    MakeCaptionLabel(nullptr);
  SetupWidget(prms);
  Register();
}

Window::Window(Object* owner, const WPrms& prms) : Window(IdNum(0), owner, prms) {}

Window::~Window() {
  Application* app = Application::Get();
  if (app && app->MainWindow() == this) app->SetMainWindow(nullptr);
}

void Window::Register() {
  Application* app = Application::Get();
  if (app && app->WindowFont()) setFont(*app->WindowFont());
  if (app && prms.IsStayOnTop()) app->StaysOnTop().Add(this);
  if (prms.IsDragByBackground()) widgetState |= kMovesWithBody;
  if (app && !app->MainWindow()) app->SetMainWindow(this);
  setWindowTitle(Application::AppName(app, false));
  // Posted rather than sent, because constructors of derived classes have not run yet and a
  // virtual call now would not reach their handlers.
  PostEvn(new EvnCreated, this);
}

AWidget* AWindow::FindChild(IdNum id) { return ::FindChild(this, id); }

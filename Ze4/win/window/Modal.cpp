#include "Ze4/win/window/Modal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Window.h"

int AWindow::ShowModal(const WPrms& prms) {
  if (QWidget* widget = ToQWidget(this)) widget->setWindowModality(Qt::ApplicationModal);
  // Showing delivers events, and a handler of one may already end the loop
  // that is about to start; entering it then would never return.
  Object* self = this;
  DeleteGuard guard(self);
  modalStarting = true;
  modalEndAsked = false;
  Show(prms);
  if (!guard.IsAlive(self)) return 0;
  modalStarting = false;
  if (modalEndAsked) {
    modalEndAsked = false;
    return 0;
  }
  RunModalLoop();
  return 0;
}

void AWindow::RunModalLoop() {
  QWidget* widget = ToQWidget(this);
  Application* app = Application::Get();
  if (!widget || !app) return;
  // A handler inside the loop may delete the window: from here on it is
  // known by these two pointers, compared but never followed once it died.
  Object* self = this;
  DeleteGuard guard(self);
  const int timer = widget->startTimer(1, Qt::CoarseTimer);
  app->ModalTimers().Add(timer);
  app->ModalWindows().Add(self);
  QEventLoop loop;
  modalLoop = &loop;
  loop.exec();
  if (Application* now = Application::Get()) {
    now->ModalWindows().RemoveAll(self);
    ArrayR<int>& timers = now->ModalTimers();
    // The entry 0 at the bottom always stays.
    if (timers.Count() > 1) timers.Remove(timers.Count() - 1);
  }
  if (!guard.IsAlive(self)) return;
  widget->killTimer(timer);
  modalLoop = nullptr;
}

void AWindow::EndModalLoop() {
  if (!modalLoop) {
    if (modalStarting) modalEndAsked = true;
    return;
  }
  modalLoop->exit(0);
  if (Application* app = Application::Get()) app->ModalWindows().RemoveAll(this);
}

bool AWindow::IsModal() {
  Application* app = Application::Get();
  return app && app->ModalWindows().IndexOf(this) >= 0;
}

void AWindow::CloseWithResult(IdNum code) {
  if (result) *result = code.Get();
  EndModalLoop();
  if (QWidget* widget = ToQWidget(this)) widget->hide();
  PendingDeletions().Add(this);
}

bool AWindow::ModalTick(int timerId) {
  Application* app = Application::Get();
  if (!app || timerId == 0) return false;
  const ArrayR<int>& timers = app->ModalTimers();
  if (timers.Count() == 0 || timers.At(timers.Count() - 1) != timerId) return false;
  // The application's timer handler runs as for its own timer: the modal
  // timer's id is one it drives the dispatcher for.
  QTimerEvent tick(timerId);
  QCoreApplication::sendEvent(app, &tick);
  return true;
}

ColorDialog::ColorDialog(AWindow* owner) : QColorDialog(AWidget::ToQWidget(owner)), owner(owner) {}

Object* ColorDialog::Owner() const { return owner; }

Color ChooseColor(ColorDialog& dialog, const Color& initial) {
  dialog.setCurrentColor(initial);
  if (Object* owner = dialog.Owner())
    QObject::connect(&dialog, &QColorDialog::currentColorChanged, &owner->dealer,
                     &SignalDealer::colorChanged);
  // Closing the owner while the dialog runs takes the dialog with it.
  QPointer<ColorDialog> alive(&dialog);
  const int answer = dialog.exec();
  if (!alive || answer != QDialog::Accepted) return Color(QColor());
  return Color(dialog.currentColor());
}

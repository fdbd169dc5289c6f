/*
 * Turns the paint, focus-out, move, show and hide events of a Qt window into framework calls and
 * events for the window's own Object. For the last four the Qt base handler is not called, so the
 * framework event is their whole effect.
 */
#include "Ze4/win/Window.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMoveEvent>

#include "Ze4/obj/EvnApp.h"

int AWindowClassMarker() { return 2; }

const void* AWindow::ClassTag() const { return reinterpret_cast<const void*>(&AWindowClassMarker); }

template <class T>
bool TQWindow<T>::event(QEvent* event) {
  const bool result = T::event(event);
  // The base dispatch comes first, so the paint handler has finished when AfterPaint runs.
  if (event->type() == QEvent::Paint) AfterPaint();
  return result;
}

template <class T>
void TQWindow<T>::focusOutEvent(QFocusEvent* event) {
  EvnFocus focus(event);
  SendEvn(focus, this);
}

template <class T>
void TQWindow<T>::moveEvent(QMoveEvent* event) {
  EvnMove move(event);
  SendEvn(move, this);
}

template <class T>
void TQWindow<T>::showEvent(QShowEvent* event) {
  EvnShow show(true);
  SendEvn(show, this);
}

template <class T>
void TQWindow<T>::hideEvent(QHideEvent* event) {
  EvnShow show(false);
  SendEvn(show, this);
}

// The header declares this instantiation extern, so the member definitions above are emitted here.
template class TQWindow<QWidget>;

namespace {
QWidget* ParentOf(Object* owner) { return owner ? AWidget::ToQWidget(owner->AsWidget()) : nullptr; }
}  // namespace

Window::Window(IdNum id, Object* owner, const WPrms& prms)
    : TQWindow<QWidget>(id, owner, prms, ParentOf(owner)) {}

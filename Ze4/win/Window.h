#pragma once
// The window classes: AWindow, the framework part of a window; TQWindow, a
// Qt widget with that part whose Qt event handlers become framework events
// for the window's own Object; Window, the base of every window class.

#include <QtWidgets/QWidget>

#include "Ze4/win/AWidget.h"

class QEventLoop;

class AWindow : public AWidget {
 public:
  AWindow(IdNum id, Object* owner, const WPrms& prms) : AWidget(id, owner, prms, 0) {}
  // Leaves the application: the window that followed the pointer, the
  // stay-on-top lists; the application object is told with EvnDestroyed.
  ~AWindow() override;

  const void* ClassTag() const override;
  // Called after every Qt paint event of the window.
  virtual void AfterPaint() {}
};

// The marker function behind AWindow's ClassTag.
int AWindowClassMarker();

// Builds QEvent-derived framework events from the Qt handlers that are given
// here; the Qt handlers of move, show, hide and focus-out are replaced, not
// extended.
template <class T>
class TQWindow : public T, public AWindow {
 public:
  // The Qt window flags come from the record's window style, once.
  TQWindow(IdNum id, Object* owner, const WPrms& prms, QWidget* parent)
      : T(parent, prms.MakeQtWindowFlags()), AWindow(id, owner, prms) {
    T::setMouseTracking(true);
    // A window closed by the user or by Qt goes at once.
    T::setAttribute(Qt::WA_DeleteOnClose);
  }
  // Leaves the modal list and ends a modal loop of its own with 0.
  ~TQWindow() override;

  AWindow* AsWindow() override { return this; }

 protected:
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  int* result = nullptr;
  QEventLoop* modalLoop = nullptr;
};

extern template class TQWindow<QWidget>;

class Window : public TQWindow<QWidget> {
 public:
  // The owner, when it is a widget, becomes the Qt parent. The window is set
  // up from the record and registered with the application: it takes the
  // application's window font, joins the stay-on-top list when its style
  // asks, becomes the main window when there is none, gets the
  // application's name as its title, and has EvnCreated posted to itself.
  Window(IdNum id, Object* owner, const WPrms& prms);
  // A window with id 0; its frame counts as known from the start.
  Window(Object* owner, const WPrms& prms);
  // Stops being the application's main window.
  ~Window() override;

 private:
  void Register();
};

#pragma once
// TQControl<T> joins one Qt control class T with the framework's widget
// part: a control is an AWidget (id, value, own parameters, the one Object)
// and a T at once, the AWidget part first. Every Qt input handler of T first
// runs the matching ControlInput translator, which reports the input to the
// control's owner; T's own handler runs only when the translator says so.
//
// Concrete controls derive from one instance by single inheritance. Their
// constructors change the caller's parameters in place where they must (so
// the caller's record keeps the change), run this constructor with their
// kind, set up the Qt control, connect its signals to the parent's
// SignalDealer and, when they carry a value, call ApplyInitialValue.
//
// The member functions are compiled once, in Control.cpp, for every Qt
// class the framework uses; a concrete control's header declares its
// instance extern.

#include "Ze4/obj/SignalDealer.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/window/AWidget.h"

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;
class QWidget;

// The guard of every value setter of a control: it holds the notifications
// back for its lifetime unless the options ask for the change to be
// reported. Qt emits its change signals from inside the setter, so a silent
// change stays silent also when an outer change is being reported.
//   const Incrementer guard = NotifyGuard(opts);
inline Incrementer NotifyGuard(const ValueSetOpts& opts) { return Incrementer(&CtlNotifySuppress, !opts.Notify()); }

template <class T>
class TQControl : public AWidget, public T {
 public:
  // In this order: the AWidget part (keeping a copy of the parameters and
  // the kind), T with the parent's widget as its Qt parent (none when the
  // parent is null or no widget), the caption label, the common widget
  // set-up with the insertion into the layout being built, and last the
  // control leaves the global
  // object registry: controls get no broadcast or posted-to-all events, and
  // everything about a control is addressed to its owner.
  TQControl(IdNum id, Object* parent, WPrms& prms, int kind);

  // The empty text: a control without a value of its own reports "" and 0.
  Value GetValue() override;
  // The T part.
  virtual QWidget* QtWidget();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

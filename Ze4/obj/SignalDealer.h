#pragma once
// The receiving end of Qt signals inside every framework object, and the
// program-wide state of turning control signals into events.
//
// The slots only hand the signal on to the installed SignalBridge, which
// lives with the window layer (it needs controls, actions and the
// application); without a bridge a signal reaches nobody.

#include <QtCore/QModelIndex>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "Ze4/sys/IdNum.h"

class AWindow;
class Object;
class QAction;
class QColor;
class QItemSelection;
class QUrl;
class SignalDealer;

// What the bridge does with each kind of signal; sender is QObject::sender()
// of the slot that ran (null when the slot was called directly).
class SignalBridge {
 public:
  // A value change of the sender; activated is set for a list's activated
  // signal, which lists never report.
  virtual void ValueChanged(SignalDealer& dealer, QObject* sender, bool activated) = 0;
  virtual void CursorMoved(SignalDealer& dealer, QObject* sender) = 0;
  // The current row of a list's selection model changed.
  virtual void CurrentRowChanged(SignalDealer& dealer, QObject* sender) = 0;
  virtual void AnchorClicked(SignalDealer& dealer, const QUrl& url) = 0;
  virtual void Command(SignalDealer& dealer, QObject* sender, bool checked) = 0;
  virtual void LinkActivated(SignalDealer& dealer, QObject* sender, const QString& link) = 0;
  virtual void PressChanged(SignalDealer& dealer, QObject* sender, bool pressed) = 0;
  virtual void Hovered(SignalDealer& dealer, QAction* action) = 0;
  virtual void DirectoryChanged(SignalDealer& dealer, QObject* sender, const QString& path) = 0;
  virtual void Timeout(SignalDealer& dealer) = 0;
  virtual void ClipboardChanged(SignalDealer& dealer) = 0;
  virtual void ColorChanged(SignalDealer& dealer, QObject* sender, const QColor& colour) = 0;
  virtual void OrientationChanged(SignalDealer& dealer, Qt::ScreenOrientation orientation) = 0;

 protected:
  ~SignalBridge() = default;
};

// Turns Qt signals into framework events for its owner. The slots are
// declared in the order in which they register with the meta-object system.
class SignalDealer : public QObject {
  Q_OBJECT

 public:
  explicit SignalDealer(Object* owner) : QObject(nullptr), owner(owner) {}
  Object* Owner() const { return owner; }

  // The bridge every dealer hands its signals to; null disconnects them all.
  // Returns the bridge before.
  static SignalBridge* SetBridge(SignalBridge* bridge);
  static SignalBridge* Bridge();

 public slots:
  void ctlChanged();
  void ctlChanged(QString text);
  void ctlChanged(int value);
  void ctlChanged(const QModelIndex index);
  void cursorPositionChanged();
  void selChanged(const QModelIndex& current, const QModelIndex& previous);
  void selChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void anchorClicked(const QUrl& url);
  void command(bool checked);
  void stateChanged(int state);
  void toggled(bool on);
  void linkActivated(const QString& link);
  void pressed();
  void released();
  void hovered(QAction* action);
  void directoryChanged(const QString& path);
  void timeout();
  void clipboardChanged();
  void colorChanged(const QColor& colour);
  void orientationChanged(Qt::ScreenOrientation orientation);

 private:
  Object* owner;
};

// The nesting count of held-back control notifications: while it is above 0
// a control's value signals produce no EvnCtlChanged. Raised and lowered only
// through an Incrementer, so it never goes below 0. Main thread only.
extern int CtlNotifySuppress;

// The controls whose EvnCtlChanged is being delivered now, innermost last:
// a handler must not write back into the control that is reporting. Main
// thread only.
class ChangingControls {
 public:
  // A window and one of its controls, by id.
  struct Pair {
    AWindow* window;
    IdNum id;
  };

  static void Push(AWindow* window, IdNum id);
  // Takes the innermost pair off; nothing when there is none.
  static void Pop();
  static bool Contains(const AWindow* window, IdNum id);
  static int Count();

  // Pushes a pair for its own lifetime.
  class Scope {
   public:
    Scope(AWindow* window, IdNum id) { Push(window, id); }
    ~Scope() { Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };
};

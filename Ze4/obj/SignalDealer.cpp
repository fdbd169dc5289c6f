/*
 * Funnels the Qt signals of all dealers into the one installed bridge, and keeps the stack of
 * controls whose change is being reported. Each slot drops its signal while the bridge pointer is
 * null. Where the emitter matters the slot passes sender(), which Qt knows only while the slot
 * runs on a signal. Several signals share one bridge call, and a value change arrives without the
 * new value. Neither the pointer nor the stack has a lock.
 */
#include "Ze4/obj/SignalDealer.h"

#include <QtCore/QVector>

int CtlNotifySuppress = 0;

namespace {
SignalBridge* installedBridge = nullptr;

// Built on first use, so a push during static initialisation does not meet an unbuilt vector.
QVector<ChangingControls::Pair>& ChangingStack() {
  static QVector<ChangingControls::Pair> stack;
  return stack;
}
}  // namespace

// The bridge is not owned here: the earlier one is returned undeleted, so a caller can put it
// back.
SignalBridge* SignalDealer::SetBridge(SignalBridge* bridge) {
  SignalBridge* before = installedBridge;
  installedBridge = bridge;
  return before;
}

SignalBridge* SignalDealer::Bridge() { return installedBridge; }

void SignalDealer::ctlChanged() {
  if (installedBridge) installedBridge->ValueChanged(*this, sender(), false);
}

void SignalDealer::ctlChanged(QString text) {
  Q_UNUSED(text);
  if (installedBridge) installedBridge->ValueChanged(*this, sender(), false);
}

void SignalDealer::ctlChanged(int value) {
  Q_UNUSED(value);
  if (installedBridge) installedBridge->ValueChanged(*this, sender(), false);
}

void SignalDealer::ctlChanged(const QModelIndex index) {
  Q_UNUSED(index);
  if (installedBridge) installedBridge->ValueChanged(*this, sender(), true);
}

void SignalDealer::cursorPositionChanged() {
  if (installedBridge) installedBridge->CursorMoved(*this, sender());
}

void SignalDealer::selChanged(const QModelIndex& current, const QModelIndex& previous) {
  Q_UNUSED(current);
  Q_UNUSED(previous);
  if (installedBridge) installedBridge->CurrentRowChanged(*this, sender());
}

void SignalDealer::selChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  Q_UNUSED(selected);
  Q_UNUSED(deselected);
  // sender() still names the emitter, because this is a plain call inside the running slot.
  selChanged(QModelIndex(), QModelIndex());
}

void SignalDealer::anchorClicked(const QUrl& url) {
  if (installedBridge) installedBridge->AnchorClicked(*this, url);
}

void SignalDealer::command(bool checked) {
  if (installedBridge) installedBridge->Command(*this, sender(), checked);
}

void SignalDealer::stateChanged(int state) {
  Q_UNUSED(state);
  if (installedBridge) installedBridge->ValueChanged(*this, sender(), false);
}

// On and off reach the bridge as the same ValueChanged, since the int overload ignores its
// argument.
void SignalDealer::toggled(bool on) { ctlChanged(int(on)); }

void SignalDealer::linkActivated(const QString& link) {
  if (installedBridge) installedBridge->LinkActivated(*this, sender(), link);
}

void SignalDealer::pressed() {
  if (installedBridge) installedBridge->PressChanged(*this, sender(), true);
}

void SignalDealer::released() {
  if (installedBridge) installedBridge->PressChanged(*this, sender(), false);
}

void SignalDealer::hovered(QAction* action) {
  if (installedBridge) installedBridge->Hovered(*this, action);
}

void SignalDealer::directoryChanged(const QString& path) {
  if (installedBridge) installedBridge->DirectoryChanged(*this, sender(), path);
}

void SignalDealer::timeout() {
  if (installedBridge) installedBridge->Timeout(*this);
}

void SignalDealer::clipboardChanged() {
  if (installedBridge) installedBridge->ClipboardChanged(*this);
}

void SignalDealer::colorChanged(const QColor& colour) {
  if (installedBridge) installedBridge->ColorChanged(*this, sender(), colour);
}

void SignalDealer::orientationChanged(Qt::ScreenOrientation orientation) {
  if (installedBridge) installedBridge->OrientationChanged(*this, orientation);
}

// Equal pairs may be stacked; Contains stays true until the last of them is popped.
void ChangingControls::Push(AWindow* window, IdNum id) { ChangingStack().append(Pair{window, id}); }

void ChangingControls::Pop() {
  QVector<Pair>& stack = ChangingStack();
  // removeLast on an empty vector is undefined, hence the test.
  if (!stack.isEmpty()) stack.removeLast();
}

bool ChangingControls::Contains(const AWindow* window, IdNum id) {
  for (const Pair& pair : ChangingStack())
    if (pair.window == window && pair.id == id) return true;
  return false;
}

int ChangingControls::Count() { return ChangingStack().size(); }

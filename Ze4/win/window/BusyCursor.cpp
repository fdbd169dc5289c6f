/*
 * Keeps at most one wait cursor of its own on Qt's override stack, shared by the waits. Refresh
 * turns a started wait into a shown one once its delay has passed and counts it in shownCount; End
 * takes that count back. cursorUp records whether the cursor is up, so it is neither pushed twice
 * nor popped when absent.
 */
#include "Ze4/win/window/BusyCursor.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

int OPleaseWait::shownCount = 0;
int OPleaseWait::suppressionCount = 0;
int OPleaseWait::pauseCount = 0;
bool OPleaseWait::cursorUp = false;

void OPleaseWait::RaiseCursor() {
  if (cursorUp) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  cursorUp = true;
}

void OPleaseWait::LowerCursor() {
  if (!cursorUp) return;
  cursorUp = false;
  // Qt only pops the top of its stack. Cursors that other code set while
  // ours was up are lifted off, ours goes, and theirs are put back in order.
  QList<QCursor> above;
  while (const QCursor* top = QGuiApplication::overrideCursor()) {
    if (top->shape() == Qt::WaitCursor) break;
    // Prepending keeps the order: with A and then B above ours, B and A come off, and A and B go
    // back.
    above.prepend(*top);
    QGuiApplication::restoreOverrideCursor();
  }
  if (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  for (const QCursor& cursor : above) QGuiApplication::setOverrideCursor(cursor);
}

OPleaseWait::OPleaseWait(int delayMs, bool startNow) : shownGuard(&shownCount, false, 1) {
  Restart(delayMs);
  if (delayMs >= 0 && startNow) Start();
}

OPleaseWait::~OPleaseWait() { End(); }

void OPleaseWait::Restart(int delayMs) {
  if (shown) End();
  started = false;
  shown = false;
  delay = delayMs;
  startMark = TimeMark();
  if (delayMs == 0 || delayMs == 1) Refresh();
}

void OPleaseWait::Start() {
  started = true;
  Refresh();
}

void OPleaseWait::Step(int n) {
  if (n < 1) {
    End();
    return;
  }
  if (!started) Start();
  Refresh();
}

void OPleaseWait::Refresh() {
  if (suppressionCount != 0 || !started || shown) return;
  if (startMark.Elapsed() < delay) return;
  shown = true;
  shownGuard.Add(1);
  UpdateCursor(false);
}

void OPleaseWait::End() {
  // Only a shown wait gives its count back, so a second End changes nothing.
  if (shown) {
    shown = false;
    shownGuard.Remove(1);
    UpdateCursor(true);
  }
  started = false;
}

void OPleaseWait::UpdateCursor(bool ending) {
  // A wait that falls due during a pause is counted but raises nothing; the last pauser's
  // destructor raises the cursor for it.
  if (pauseCount == 0 && !ending && shownCount > 0) RaiseCursor();
  if (shownCount == 0) LowerCursor();
}

OPleaseWaitPauser::OPleaseWaitPauser() : OPleaseWait(0, false) {
  ++pauseCount;
  LowerCursor();
}

OPleaseWaitPauser::~OPleaseWaitPauser() {
  --pauseCount;
  if (pauseCount == 0 && shownCount > 0) RaiseCursor();
}

/*
 * Defines the kinds of the application, window and query events together with their longer
 * members. Constructors that take a Qt event copy the values they need out of it, so the new event
 * does not depend on the Qt event's lifetime.
 */
#include "Ze4/obj/EvnApp.h"

#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

EvnKind EvnAppReady::evnKind;
EvnKind EvnTerminatingApp::evnKind;
EvnKind EvnCreated::evnKind;
EvnKind EvnError::evnKind;
EvnKind EvnThreadEnded::evnKind;

// Deletes every queued event of this kind that names the thread. The queue lock is held for the
// whole scan and Evn::Delete takes it again, so it has to be recursive.
void EvnThreadEnded::Withdraw(Thread* thread) {
  MutexLocker lock(QueueLock(), "EvnThreadEnded::Withdraw");
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
    Evn* event = record->event;
    if (!event || event->kind != evnKind.Value()) continue;
    // The kind test above is what makes this cast valid.
    if (static_cast<EvnThreadEnded*>(event)->thread != thread) continue;
    event->Delete();
    // Deleting removes records and shifts the rest, so the scan starts over: the loop's increment
    // turns -1 into 0.
    i = -1;
  }
}
EvnKind EvnOtherProcess::evnKind;
EvnKind EvnChangeGlobal::evnKind;
EvnKind EvnSysOpenFile::evnKind;
EvnKind EvnBroacastEvnNotHandled::evnKind;
EvnKind EvnTimer::evnKind;
EvnKind EvnAppActivation::evnKind;
EvnKind EvnClipboard::evnKind;
EvnKind EvnGeneric::evnKind;
EvnKind EvnSize::evnKind;
EvnKind EvnMove::evnKind;
EvnKind EvnShow::evnKind;
EvnKind EvnFocus::evnKind;
EvnKind EvnWinStateChanged::evnKind;
EvnKind EvnEntersTip::evnKind;
EvnKind EvnDrag::evnKind;
EvnKind EvnSysDrag::evnKind;
EvnKind CmdPaint::evnKind;
EvnKind CmdSetCtlFocus::evnKind;
EvnKind CmdApplyGenericWPrms::evnKind;
EvnKind CmdDeleteVariantPtr::evnKind;
EvnKind QryToolTip::evnKind;
EvnKind QryExtraInfo::evnKind;
EvnKind QryFmtCtl::evnKind;

void (*QryFmtCtl::deleteImage)(Image* image) = nullptr;

// An unhandled event gives 3 whatever replyCode holds. A handled one gives its replyCode, with 0
// turned into 1.
int EvnOtherProcess::ReplyCodeAfterSend() const {
  if (IsNotHandled()) return 3;
  return replyCode != 0 ? replyCode : 1;
}

// A null event gives timer id 0.
EvnTimer::EvnTimer(QTimerEvent* event) : Evn(evnKind), timerId(event ? event->timerId() : 0) {}

EvnGeneric::EvnGeneric(IdNum id, const String& text) : Evn(evnKind), id(id), text(text) {}

EvnGeneric::EvnGeneric(IdNum id, qint64 n1, qint64 n2, qint64 n3, qint64 n4)
    : Evn(evnKind), id(id), n1(n1), n2(n2), n3(n3), n4(n4) {}

EvnSize::EvnSize(QResizeEvent* event) : Evn(evnKind), size(event->size()), oldSize(event->oldSize()) {}

EvnMove::EvnMove(QMoveEvent* event) : Evn(evnKind), pos(event->pos()), oldPos(event->oldPos()) {}

EvnFocus::EvnFocus(QFocusEvent* event) : Evn(evnKind), gotFocus(event->gotFocus()) {}

quint16 EvnWinStateChanged::StateBits(Qt::WindowStates now, Qt::WindowStates old) {
  quint16 bits = 0;
  if (now & Qt::WindowMinimized) bits |= Minimized;
  if (now & Qt::WindowMaximized) bits |= Maximized;
  if (now & Qt::WindowFullScreen) bits |= FullScreen;
  // Normal is set only when none of the three other states is; those may be set together.
  if (!(bits & (Minimized | Maximized | FullScreen))) bits |= Normal;
  if (old & Qt::WindowMinimized) bits |= OldMinimized;
  if (old & Qt::WindowMaximized) bits |= OldMaximized;
  if (old & Qt::WindowFullScreen) bits |= OldFullScreen;
  // The active bit is masked out first: going from merely active to active and maximized gives
  // Maximized and OldEmpty.
  if ((old & ~Qt::WindowStates(Qt::WindowActive)) == Qt::WindowNoState) bits |= OldEmpty;
  return bits;
}

void CmdDeleteVariantPtr::Answer() {
  SetHandled();
  // A probe learns that the command would be handled, but the object stays.
  if (!IsProbing()) value.DeleteObject();
}

QryExtraInfo::QryExtraInfo(IdNum id) : Evn(evnKind), id(id) { list.reserve(16); }

// An answer of just "->" counts as no text.
String QryExtraInfo::PropertyText() const { return answer == QLatin1String("->") ? String() : answer; }

QryFmtCtl::QryFmtCtl(Object* owner, IdNum id) : QryFmtCtl(owner, id, 0) {}

QryFmtCtl::QryFmtCtl(Object* owner, IdNum id, qint32 fmtStyle)
    : Evn(evnKind), owner(owner), id(id), fmtStyle(fmtStyle) {}

QryFmtCtl::~QryFmtCtl() {
  if (image && deleteImage) deleteImage(image);
}

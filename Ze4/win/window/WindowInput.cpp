// The Qt event handlers of the framework windows: each builds a framework
// event on its stack, sends it to the window's Object and decides from its
// stop and handled flags what becomes of the Qt event.

#include <QtCore/QTimerEvent>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QTouchEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/GestRecognizer.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/Window.h"

namespace {

enum : int { CmdEscape = 131, CmdCloseRequest = 151, CmdHelp = 169 };

// Compared with QKeyEvent::key(), so these must keep Qt's own numbers for the keypad Enter and the
// main Return key.
constexpr int KeyEnter = 0x01000005;
constexpr int KeyReturn = 0x01000004;

void ResetTips() {
  if (Application* app = Application::Get()) app->Tips().Reset();
}

// The pointer is no longer where the last hover was offered.
bool CursorLeftTip(const Point& cursor) {
  Application* app = Application::Get();
  return app && !(app->Tips().LastCursor() == cursor);
}

// Among the framework push buttons of the window (those whose parent is the
// window or no window of its own): the focused auto-default one, else the
// first default one.
QPushButton* DefaultButton(QWidget* window) {
  QPushButton* fallback = nullptr;
  // The search is recursive and also finds buttons deep inside nested widgets and child dialogs,
  // which is why the loop filters by parent.
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  for (QPushButton* button : buttons) {
    if (!dynamic_cast<AWidget*>(button)) continue;
    QWidget* parent = button->parentWidget();
    if (parent != window && parent && parent->isWindow()) continue;
    // A focused auto-default button ends the search at once, even if a default button was met
    // earlier; that one is only kept as the fallback.
    if (button->hasFocus() && button->autoDefault()) return button;
    if (!fallback && button->isDefault()) fallback = button;
  }
  return fallback;
}

}  // namespace

// True means that the key is used up: Key() then accepts the Qt event and sends no EvnKey. The
// order matters, since Escape and an Enter that presses a button return before the input is
// counted, while the help key is counted first.
bool AWindow::PreprocessKey(QKeyEvent* event) {
  Application* app = Application::Get();
  if (event->type() == QEvent::KeyRelease) {
    // A release is counted here but not consumed, so the window still gets its EvnKey, even for
    // keys whose press was used up.
    if (event->key() != Qt::Key_Alt && app) app->CountInput();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    EvnCommand escape(IdNum(CmdEscape), 0);
    SendEvn(escape, this);
    // Handlers of the escape command come first, and by stopping it they keep a running drag
    // alive. The key is consumed in both cases.
    if (!escape.IsStopped() && app && app->Drag().current) app->EndDragableDrag();
    return true;
  }
  if (key == KeyReturn || key == KeyEnter) {
    QWidget* window = AWidget::ToQWidget(this);
    QPushButton* button = window ? DefaultButton(window) : nullptr;
    AWidget* framework = dynamic_cast<AWidget*>(button);
    // The button is pressed by sending its id as a command, so one with id 0 can't be addressed
    // and Enter goes on as an ordinary key.
    if (framework && framework->GetId().Get() != 0) {
      SendCommand(this, framework->GetId(), 0, 0);
      return true;
    }
  }
  if (app) {
    // Only the first Alt press restarts the counter; its auto-repeats go to CountInput like other
    // keys.
    if (key == Qt::Key_Alt && !event->isAutoRepeat())
      app->SetAltCounter(0);
    else
      app->CountInput();
  }
  if (event->matches(QKeySequence::HelpContents)) {
    SendCommand(this, IdNum(CmdHelp), 0, 0);
    return true;
  }
  return false;
}

void AWindow::SendNonClientMouse(int qtType) {
  QWidget* widget = AWidget::ToQWidget(this);
  if (!widget) return;
  // The rectangle passed on is the client area in screen coordinates, without the frame.
  const QPoint corner = widget->mapToGlobal(QPoint(0, 0));
  EvnMou mou;
  mou.FillNonClient(qtType, Rect(corner.x(), corner.y(), widget->width(), widget->height()));
  SendEvn(mou, this);
}

// Supplies the release for a frame press whose own release has not arrived by the time of a later
// frame move or client release. The flag is lowered before sending, so a handler that leads back
// here doesn't cause a second one.
void AWindow::SendPendingNonClientRelease() {
  Application* app = Application::Get();
  if (!app || !app->IsNonClientButton()) return;
  app->SetNonClientButton(false);
  SendNonClientMouse(QEvent::NonClientAreaMouseButtonRelease);
}

template <class T>
bool TQWindow<T>::event(QEvent* event) {
  // TranslateEvent reports through two values: with notConsumed set, its result is replaced by
  // that of the Qt base class, otherwise the base class doesn't see the event. AfterPaint has to
  // come last, since paintEvent runs inside T::event.
  bool notConsumed = false;
  bool result = TranslateEvent(event, &notConsumed);
  if (notConsumed) result = T::event(event);
  if (event->type() == QEvent::Paint) AfterPaint();
  return result;
}

template <class T>
bool TQWindow<T>::TranslateEvent(QEvent* event, bool* notConsumed) {
  Application* app = Application::Get();
  switch (event->type()) {
    case QEvent::WindowStateChange: {
      // The new state is asked from the widget because the Qt event carries only the old one;
      // StateBits gets both.
      Qt::WindowStates now;
      if (T::isMinimized()) now |= Qt::WindowMinimized;
      if (T::isMaximized()) now |= Qt::WindowMaximized;
      if (T::isFullScreen()) now |= Qt::WindowFullScreen;
      EvnWinStateChanged change;
      change.state = EvnWinStateChanged::StateBits(now, static_cast<QWindowStateChangeEvent*>(event)->oldState());
      SendEvn(change, this);
      *notConsumed = true;
      return false;
    }
    case QEvent::ToolTip:
      // The framework shows its own tooltips.
      event->ignore();
      return true;
    case QEvent::NonClientAreaMouseMove:
      // Sent ahead of the move, so that handlers see the button go up before the pointer travels
      // on.
      SendPendingNonClientRelease();
      SendNonClientMouse(QEvent::NonClientAreaMouseMove);
      *notConsumed = true;
      return false;
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
      // Raises the flag that SendPendingNonClientRelease checks later. Presses on the frame end
      // here, while moves and releases on it go on to Qt.
      if (app) app->SetNonClientButton(true);
      SendNonClientMouse(event->type());
      event->accept();
      return true;
    case QEvent::NonClientAreaMouseButtonRelease:
      // Lowered because the real release has come; otherwise the next move would send another.
      if (app) app->SetNonClientButton(false);
      SendNonClientMouse(QEvent::NonClientAreaMouseButtonRelease);
      *notConsumed = true;
      return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
      // The window hears the touch itself; the touch points go to the
      // gesture recogniser once there is one.
      auto* touch = static_cast<QTouchEvent*>(event);
      EvnTouch evn;
      evn.qtType = int(event->type());
      for (const QTouchEvent::TouchPoint& point : touch->touchPoints()) evn.points << PointF(point.pos());
      if (touch->device()) evn.deviceName = touch->device()->name();
      // A touch handler may delete this window, so the guard is asked before the window is used
      // again for the samples.
      DeleteGuard alive(static_cast<Object*>(this));
      SendEvn(evn, this);
      if (!alive.IsAlive(static_cast<Object*>(this))) return true;
      // Every point becomes one sample of the gesture recogniser.
      const qint64 now = System::ElapsedMs();
      // One corner and one time stamp serve the whole batch, so the fingers of one touch event
      // share origin and moment.
      const QPoint corner = T::mapToGlobal(QPoint(0, 0));
      const QList<QTouchEvent::TouchPoint>& points = touch->touchPoints();
      QVector<GestParms> samples;
      for (int i = 0; i < points.size(); ++i) {
        GestParms sample(this, PointGlobal(float(corner.x()), float(corner.y())), now);
        sample.index = i;
        sample.count = points.size();
        sample.local = PointF(points[i].pos());
        sample.screen = PointGlobal(PointF(points[i].screenPos()));
        sample.released.Set((points[i].state() & Qt::TouchPointReleased) != 0);
        sample.name = "unknown";
        samples << sample;
      }
      // Both outcomes return true and so keep the event from the Qt base class; whether the touch
      // was taken shows only in its accept flag.
      if (FeedGestures(samples)) {
        event->ignore();
        return true;
      }
      event->accept();
      return true;
    }
    case QEvent::Gesture:
      // Gestures come from the framework's own recogniser, not from Qt's.
      return true;
    case QEvent::GestureOverride:
      event->accept();
      *notConsumed = true;
      return false;
    default:
      *notConsumed = true;
      return false;
  }
}

bool AWindow::FeedGestures(QVector<GestParms>& samples) {
  Application* app = Application::Get();
  GestRecognizer* recogniser = app ? app->Gestures() : nullptr;
  if (!recogniser) return false;
  for (GestParms& sample : samples) {
    recogniser->Touch(sample);
    // The first refused sample ends the batch, so later fingers of the same event aren't fed. True
    // thus means refused, and a missing recogniser gives false.
    if (recogniser->LastInput().refused.IsSet()) return true;
  }
  return false;
}

// Turns a mouse event into the touch samples of one or two fingers. An empty list means no
// emulation, and the event is then treated as plain mouse input.
QVector<GestParms> AWindow::MouseSamples(const QMouseEvent& event, int qtType, const Size& windowSize) {
  QVector<GestParms> samples;
  Application* app = Application::Get();
  if (!emulatesTouch && !(app && app->TouchEmulation())) return samples;
  const bool release = qtType == QEvent::MouseButtonRelease;
  // Moves without a button would be a finger that touches nothing, so hovering gives no samples.
  if (qtType == QEvent::MouseMove && event.buttons() == Qt::NoButton) return samples;
  if (qtType != QEvent::MouseButtonPress && qtType != QEvent::MouseMove && !release) return samples;
  // The mask drops other bits such as the keypad's, and the comparisons are exact: Alt gives a
  // second finger at the centre, Shift+Alt one beside the pointer, but Ctrl+Alt leaves a single
  // finger.
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
  const bool centred = mods == Qt::AltModifier;
  const bool alongside = mods == (Qt::ShiftModifier | Qt::AltModifier);
  const int count = centred || alongside ? 2 : 1;
  const PointF local(event.localPos());
  const PointGlobal screen(PointF(event.screenPos()));
  // Screen minus local position is the window's corner: (500, 400) and (120, 80) give (380, 320).
  // In a 400 by 300 window the centred finger at (200, 150) then lies at (580, 470) on the screen.
  const PointGlobal origin(screen.x - local.x, screen.y - local.y);
  const qint64 now = System::ElapsedMs();
  GestParms first(this, origin, now);
  first.fromMouse.Set(true);
  first.released.Set(release);
  first.index = 0;
  first.count = count;
  first.local = local;
  first.screen = screen;
  first.name = "mouse";
  samples << first;
  if (count == 2) {
    GestParms second = first;
    second.index = 1;
    if (centred) {
      // This finger stays put while the pointer moves, so their distance changes as in a pinch;
      // the one alongside moves with the pointer at a constant distance.
      second.local = PointF(windowSize.x / 2.0f, windowSize.y / 2.0f);
    } else {
      // 1/7 of the shorter screen side, at least 8 mm, right of the pointer.
      second.local = PointF(local.x + UiUnitPixels(-1), local.y);
    }
    second.screen = PointGlobal(origin.x + second.local.x, origin.y + second.local.y);
    samples << second;
  }
  return samples;
}

template <class T>
bool TQWindow<T>::FeedMouseGestures(QMouseEvent* event) {
  QVector<GestParms> samples = MouseSamples(*event, int(event->type()), Size(T::width(), T::height()));
  if (samples.isEmpty()) return false;
  DeleteGuard alive(static_cast<Object*>(this));
  const bool consumed = FeedGestures(samples);
  // Also true when a gesture handler deleted the window. Callers must then return without using
  // the window and touch only the Qt event.
  return consumed || !alive.IsAlive(static_cast<Object*>(this));
}

// Rejects mouse events that were synthesized from touches if the window accepts touch events
// itself, since TranslateEvent has already delivered those touches and they would count twice.
template <class T>
bool TQWindow<T>::TakesMouse(QMouseEvent* event) const {
  return event->source() == Qt::MouseEventNotSynthesized || !T::testAttribute(Qt::WA_AcceptTouchEvents);
}

template <class T>
bool TQWindow<T>::SendMouse(EvnMou& mou) {
  Application* app = Application::Get();
  // A filtered event gives false just like one that was sent and not stopped, so callers can't
  // tell the two apart.
  if (app && app->FilterWindowMouse(this, mou)) return false;
  SendEvn(mou, this);
  return mou.IsStopped();
}

template <class T>
void TQWindow<T>::mousePressEvent(QMouseEvent* event) {
  if (FeedMouseGestures(event)) {
    event->ignore();
    return;
  }
  EvnMou mou(event, 0);
  Application* app = Application::Get();
  if (app) {
    app->CountInput();
    // Recorded before the checks below, so a press that is filtered or rejected afterwards is
    // still remembered.
    if (mou.action == UsrMouPress && mou.code == 0) app->SetLastLeftPress(mou.pos, this);
  }
  if (!TakesMouse(event)) return;
  // SendMouse is not used here because a filtered press must end the method, whereas an unstopped
  // one goes on to the window drag.
  if (app && app->FilterWindowMouse(this, mou)) return;
  DeleteGuard guard(static_cast<Object*>(this));
  SendEvn(mou, this);
  if (mou.IsStopped()) {
    event->ignore();
    return;
  }
  // The handler may have deleted the window without stopping the event, and the drag offer needs a
  // living window.
  if (!guard.IsAlive(static_cast<Object*>(this))) return;
  if (app) app->OfferWindowDrag(this, mou);
}

template <class T>
void TQWindow<T>::mouseReleaseEvent(QMouseEvent* event) {
  if (FeedMouseGestures(event)) {
    event->ignore();
    return;
  }
  EvnMou mou(event, 0);
  if (!TakesMouse(event)) return;
  // A button pressed on the frame and let go over the client area gets its frame release first,
  // then the client release.
  SendPendingNonClientRelease();
  if (SendMouse(mou)) event->ignore();
}

template <class T>
void TQWindow<T>::mouseMoveEvent(QMouseEvent* event) {
  if (FeedMouseGestures(event)) {
    event->ignore();
    return;
  }
  // Building the event clears the non-client button flag, so no pending
  // release is sent for a client-area move.
  EvnMou mou(event, 0);
  if (!TakesMouse(event)) return;
  SendPendingNonClientRelease();
  if (SendMouse(mou)) {
    event->ignore();
    return;
  }
  // Tips stay while the pointer rests, as a move event may repeat the old position. The window
  // itself isn't touched after the send, so a handler may have deleted it.
  if (CursorLeftTip(mou.globalPos)) ResetTips();
}

template <class T>
void TQWindow<T>::wheelEvent(QWheelEvent* event) {
  EvnMou mou(event, 0);
  Application* app = Application::Get();
  if (app && app->FilterWindowMouse(this, mou)) return;
  // The stop flag isn't read for the wheel, so handlers can't have the Qt event ignored by
  // stopping it.
  SendEvn(mou, this);
}

// Shared path of press and release: PreprocessKey gets the first say, then the window's handlers.
template <class T>
void TQWindow<T>::Key(QKeyEvent* event) {
  if (PreprocessKey(event)) {
    event->accept();
    return;
  }
  EvnKey key(event);
  SendEvn(key, this);
  // The handled flag decides here, not the stop flag as for the mouse. An ignored key is offered
  // by Qt to the parent widget.
  if (key.IsHandled())
    event->accept();
  else
    event->ignore();
}

template <class T>
void TQWindow<T>::keyPressEvent(QKeyEvent* event) {
  Key(event);
}

template <class T>
void TQWindow<T>::keyReleaseEvent(QKeyEvent* event) {
  Key(event);
}

template <class T>
void TQWindow<T>::focusInEvent(QFocusEvent* event) {
  EvnFocus focus(event);
  SendEvn(focus, this);
}

template <class T>
void TQWindow<T>::focusOutEvent(QFocusEvent* event) {
  ResetTips();
  EvnFocus focus(event);
  SendEvn(focus, this);
}

template <class T>
void TQWindow<T>::paintEvent(QPaintEvent* event) {
  // Qt allows painting on a widget only during its paint event, so the painter lives on this stack
  // and handlers mustn't keep the pointer they get through CmdPaint.
  Painter painter(static_cast<QWidget*>(this));
  painter.SetAntialias(true);
  CmdPaint paint(&painter, Rect(event->rect()));
  SendEvn(paint, this);
  // Comes after the handlers so that the drag feedback lies on top of the window's content.
  DrawDraggedOver(this, paint);
}

template <class T>
void TQWindow<T>::moveEvent(QMoveEvent* event) {
  EvnMove move(event);
  SendEvn(move, this);
}

template <class T>
void TQWindow<T>::resizeEvent(QResizeEvent* event) {
  EvnSize size(event);
  SendEvn(size, this);
}

template <class T>
void TQWindow<T>::closeEvent(QCloseEvent* event) {
  EvnCommand close(IdNum(CmdCloseRequest), 0, 0);
  SendEvn(close, this);
  // Stopping keeps the window open, and it wins over handled. If neither flag is set, the event
  // stays as Qt made it, which is accepted, and the window closes.
  if (close.IsStopped())
    event->ignore();
  else if (close.IsHandled())
    event->accept();
}

// A drag entering from outside (0) or its drop (1): refused when stopped.
template <class T>
static void SendSysDrag(TQWindow<T>* window, QDropEvent* event, int dropped) {
  EvnSysDrag drag(event, dropped);
  SendEvn(drag, window);
  // Unlike in closeEvent there is no third case: a drag that no handler reacted to is accepted.
  if (drag.IsStopped())
    event->ignore();
  else
    event->accept();
}

template <class T>
void TQWindow<T>::dragEnterEvent(QDragEnterEvent* event) {
  SendSysDrag(this, event, 0);
}

template <class T>
void TQWindow<T>::dropEvent(QDropEvent* event) {
  SendSysDrag(this, event, 1);
}

template <class T>
void TQWindow<T>::showEvent(QShowEvent* event) {
  // The off-screen show in FrameMargins arrives here too, so EvnShow doesn't prove that the window
  // is on the screen.
  EvnShow show(true);
  SendEvn(show, this);
}

template <class T>
void TQWindow<T>::hideEvent(QHideEvent* event) {
  EvnShow show(false);
  SendEvn(show, this);
}

template <class T>
void TQWindow<T>::timerEvent(QTimerEvent* event) {
  // Ticks that ModalTick claims stop here and produce no EvnTimer for the handlers.
  if (ModalTick(event->timerId())) return;
  EvnTimer timer(event);
  SendEvn(timer, this);
}

// The templates are defined in a source file, so other translation units can link only to what is
// instantiated here. A new member that they use, or a second base class, needs its own lines.
template bool TQWindow<QWidget>::event(QEvent*);
template bool TQWindow<QWidget>::TranslateEvent(QEvent*, bool*);
template bool TQWindow<QWidget>::TakesMouse(QMouseEvent*) const;
template bool TQWindow<QWidget>::SendMouse(EvnMou&);
template bool TQWindow<QWidget>::FeedMouseGestures(QMouseEvent*);
template void TQWindow<QWidget>::mousePressEvent(QMouseEvent*);
template void TQWindow<QWidget>::mouseReleaseEvent(QMouseEvent*);
template void TQWindow<QWidget>::mouseMoveEvent(QMouseEvent*);
template void TQWindow<QWidget>::wheelEvent(QWheelEvent*);
template void TQWindow<QWidget>::Key(QKeyEvent*);
template void TQWindow<QWidget>::keyPressEvent(QKeyEvent*);
template void TQWindow<QWidget>::keyReleaseEvent(QKeyEvent*);
template void TQWindow<QWidget>::focusInEvent(QFocusEvent*);
template void TQWindow<QWidget>::focusOutEvent(QFocusEvent*);
template void TQWindow<QWidget>::paintEvent(QPaintEvent*);
template void TQWindow<QWidget>::moveEvent(QMoveEvent*);
template void TQWindow<QWidget>::resizeEvent(QResizeEvent*);
template void TQWindow<QWidget>::closeEvent(QCloseEvent*);
template void TQWindow<QWidget>::dragEnterEvent(QDragEnterEvent*);
template void TQWindow<QWidget>::dropEvent(QDropEvent*);
template void TQWindow<QWidget>::showEvent(QShowEvent*);
template void TQWindow<QWidget>::hideEvent(QHideEvent*);
template void TQWindow<QWidget>::timerEvent(QTimerEvent*);

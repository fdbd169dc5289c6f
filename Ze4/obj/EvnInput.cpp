/*
 * Translates Qt key, mouse, wheel and hover events into the framework's action, modifier and code
 * numbers, and wraps them for controls. Translation has side effects: a press records its position
 * in the application's drag record, a move clears a bit in its state word, and a small wheel turn
 * uses up the shared remainder. The links to the application may be null and are tested before
 * use. For wheel input, build the event first and then take its whole steps once, which stores the
 * fraction for the next event.
 */
#include "Ze4/obj/EvnInput.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <cmath>

#include "Ze4/obj/Object.h"

EvnKind EvnKey::evnKind;
EvnKind EvnMou::evnKind;
EvnKind EvnCtl::evnKind;
EvnKind EvnCtlChanged::evnKind;
EvnKind EvnOptionChanged::evnKind;
EvnKind CmdSetCursor::evnKind;
EvnKind EvnGesture::evnKind;

// Null until the application plugs in its own members; translation works without them.
DragState* InputLink::dragState = nullptr;
int* InputLink::wheelStep = nullptr;
quint16* InputLink::stateWord = nullptr;

float EvnMou::wheelRemainder = 0;
quint32 EvnGesture::counter = 1;

namespace {

constexpr int KeyEnter = 0x01000005;
constexpr int KeyReturn = 0x01000004;

// Drops other Qt bits such as the keypad one, so a keypad key compares equal to its main-block
// twin.
int Masked(Qt::KeyboardModifiers modifiers) { return int(modifiers) & ModifierMask; }

// Guards the arrays of DragState: an invalid code is ignored on writing and reads as 0 or a
// default point.
bool IsButtonCode(int code) { return code >= 0 && code < DragState::ButtonCount; }

// 0, 1, 2 for left, right and middle; 0 and 1 with extra set for back and
// forward; -1 for no button we know.
int ButtonCode(Qt::MouseButton button, bool& extra) {
  // Back and forward share codes 0 and 1 with left and right, so the caller needs this flag to
  // tell them apart.
  extra = button == Qt::BackButton || button == Qt::ForwardButton;
  switch (button) {
    case Qt::LeftButton:
    case Qt::BackButton:
      return 0;
    case Qt::RightButton:
    case Qt::ForwardButton:
      return 1;
    case Qt::MiddleButton:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void DragState::SetButtonMark(int code, quint8 mark) {
  if (IsButtonCode(code)) buttonMarks[code] = mark;
}

quint8 DragState::ButtonMark(int code) const { return IsButtonCode(code) ? buttonMarks[code] : 0; }

void DragState::SetPressPos(int code, const Point& pos) {
  if (IsButtonCode(code)) pressPos[code] = pos;
}

Point DragState::PressPos(int code) const { return IsButtonCode(code) ? pressPos[code] : Point(); }

int InputLink::WheelStep() {
  // A step of 0 or less would divide by zero or turn the wheel around.
  const int step = wheelStep ? *wheelStep : 120;
  return step > 0 ? step : 120;
}

EvnKey::EvnKey() : EvnUsr(evnKind) {}

EvnKey::EvnKey(QKeyEvent* event) : EvnUsr(evnKind), qtEvent(event) {
  // Other event types leave the action at 0.
  if (event->type() == QEvent::KeyPress)
    action = UsrKeyPress;
  else if (event->type() == QEvent::KeyRelease)
    action = UsrKeyRelease;
  modifiers = Masked(event->modifiers());
  if (event->isAutoRepeat() && action == 0 && modifiers == 0) action = UsrKeyRepeat;
  // Keypad Enter is turned into Return, so one binding serves both keys.
  code = event->key() == KeyEnter ? KeyReturn : event->key();
}

// Action 1, modifiers 0x04000000 and key 0x41 give 0x0100040000000041. The masked modifiers land
// above the 32 key bits and below the action, so the parts do not overlap.
qint64 EvnKey::MakeCode(int action, int modifiers, int key) {
  // Each part is taken as unsigned so that no sign spreads into the others.
  return qint64((quint64(quint32(action)) << 56) | (quint64(quint32(modifiers)) << 16) |
                quint64(quint32(key)));
}

EvnMou::EvnMou() : EvnUsr(evnKind) {}

EvnMou::EvnMou(QMouseEvent* event, int source)
    : EvnUsr(evnKind), source(source), pos(event->pos()), globalPos(event->globalPos()), qtEvent(event) {
  modifiers = Masked(event->modifiers());
  const Qt::MouseButton button = event->button();
  bool extra = false;
  const int buttonCode = ButtonCode(button, extra);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // A button without a code is reported as a plain move, and no press position is stored.
      if (buttonCode < 0) {
        action = UsrMouMove;
        break;
      }
      action = extra ? UsrMouExtraPress : UsrMouPress;
      code = button == Qt::LeftButton && (modifiers & Qt::MetaModifier) ? 1 : buttonCode;
      // Uses the translated code, so a left press with Meta is stored in slot 1. Back and forward
      // write to slots 0 and 1 as well.
      if (InputLink::dragState) InputLink::dragState->SetPressPos(code, pos);
      break;
    case QEvent::MouseButtonRelease:
      if (buttonCode < 0) {
        action = UsrMouMove;
        break;
      }
      action = extra ? UsrMouExtraRelease : UsrMouRelease;
      code = buttonCode;
      break;
    case QEvent::MouseButtonDblClick:
      action = UsrMouDoubleClick;
      // Only right and middle keep their own code; left, back, forward and unknown buttons all
      // give 0.
      code = !extra && buttonCode > 0 ? buttonCode : 0;
      break;
    case QEvent::MouseMove:
      action = UsrMouMove;
      if (InputLink::stateWord) *InputLink::stateWord &= quint16(~InputLink::MoveClearsBit);
      break;
    default:
      break;
  }
}

EvnMou::EvnMou(QWheelEvent* event, int source)
    : EvnUsr(evnKind), source(source), pos(event->position().toPoint()), qtEvent(event) {
  action = UsrMouWheel;
  modifiers = Masked(event->modifiers());
  // The wheel's one delta: the vertical one, or the horizontal one of a
  // sideways wheel.
  const QPoint angle = event->angleDelta();
  // The horizontal delta counts only when the vertical one is 0.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const float s = float(delta) / float(InputLink::WheelStep());
  wheelRaw = s;
  // With a step of 120, a delta of 60 gives 0.5. WheelSteps then returns 0 and keeps 0.5, and the
  // next 60 makes 1.0, one whole step.
  if (std::fabs(s) < 1) {
    // A fraction left from the opposite direction is dropped, so a reversal takes effect at once.
    if ((wheelRemainder < 0) != (s < 0)) wheelRemainder = 0;
    wheel = wheelRemainder + s;
    wheelRemainder = 0;
  } else {
    // A turn of one step or more counts as exactly one: delta 360 gives wheelRaw 3 but wheel 1.
    wheel = s < 0 ? -1 : 1;
  }
}

EvnMou::EvnMou(QHoverEvent* event) : EvnUsr(evnKind) { FillFromHover(event); }

void EvnMou::FillFromHover(QHoverEvent* event) {
  action = UsrMouMove;
  pos = event->pos();
  qtEvent = event;
}

// Only the event type is passed in, so the position comes from the cursor as it is now. A cursor
// at (150, 90) over a widget at (100, 50) gives pos (50, 40).
void EvnMou::FillNonClient(int qtType, const Rect& widgetOnScreen) {
  globalPos = CursorPos();
  pos = Point(globalPos.x - widgetOnScreen.x, globalPos.y - widgetOnScreen.y);
  switch (qtType) {
    case QEvent::NonClientAreaMouseMove:
      action = UsrMouNcMove;
      break;
    case QEvent::NonClientAreaMouseButtonPress:
      action = UsrMouNcPress;
      break;
    case QEvent::NonClientAreaMouseButtonRelease:
      action = UsrMouNcRelease;
      break;
    case QEvent::NonClientAreaMouseButtonDblClick:
      action = UsrMouNcDoubleClick;
      break;
    default:
      break;
  }
  qtEvent = nullptr;
}

// Asks Qt for the buttons held at the time of the call, not those held when the event was built.
bool EvnMou::IsMoveWithButton(int button) const { return action == UsrMouMove && IsMouseButtonDown(button); }

// Truncates towards zero: 1.5 returns 1 and carries 0.5, -1.5 returns -1 and carries -0.5. Call it
// once per event: a second call returns the same steps but sets the carried fraction to 0.
int EvnMou::WheelSteps() {
  const float n = std::trunc(wheel);
  wheelRemainder = wheel - n;
  wheel = n;
  return int(n);
}

namespace {
// Lets the constructors below accept a null control, which gets a default id.
IdNum IdOf(const Object* control) { return control ? control->GetId() : IdNum(); }
}  // namespace

EvnCtl::EvnCtl(Object* control, int origin) : Evn(evnKind), control(control), id(IdOf(control)), origin(origin) {}

EvnCtl::EvnCtl(Object* widget, QKeyEvent* event)
    : Evn(evnKind), control(widget), id(IdOf(widget)), origin(FromKey), key(event) {}

// Building the mouse part runs the full translation, including its writes to the drag record and
// state word. Without a point given, point keeps its default.
EvnCtl::EvnCtl(Object* widget, QMouseEvent* event, const Point* at)
    : Evn(evnKind), control(widget), id(IdOf(widget)), origin(FromMouse), mou(event, 0) {
  if (at) point = *at;
}

EvnCtl::EvnCtl(Object* control, QWheelEvent* event)
    : Evn(evnKind), control(control), id(IdOf(control)), origin(FromMouse), mou(event, 0) {}

// Any type other than FocusIn counts as a loss of focus.
EvnCtl::EvnCtl(Object* widget, QFocusEvent* event)
    : EvnCtl(widget, int(event->type() == QEvent::FocusIn ? FocusIn : FocusOut)) {}

EvnCtl::EvnCtl(Object* control, void* item) : EvnCtl(control, int(FromItem)) { this->item = item; }

AWidget* EvnCtl::Widget() const { return control ? control->AsWidget() : nullptr; }

EvnCtlChanged::EvnCtlChanged(Object* control) : Evn(evnKind), control(control), id(IdOf(control)) {}

EvnCtlChanged::EvnCtlChanged(IdNum id) : Evn(evnKind), control(nullptr), id(id) {}

EvnOptionChanged::EvnOptionChanged(void* option, IdNum id) : Evn(evnKind), option(option), id(id) {}

EvnGesture::EvnGesture() : EvnGesture(evnKind) {}

// Copies the counter without advancing it, so gestures built between two advances share a serial.
EvnGesture::EvnGesture(quint32 kind) : Evn(kind), sequence(counter) { points.reserve(16); }

Point CursorPos() { return QCursor::pos(); }

// Button numbers other than -1 to 2 give false.
bool IsMouseButtonDown(int button) {
  const Qt::MouseButtons down = QGuiApplication::mouseButtons();
  switch (button) {
    case -1:
      return (down & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
    case 0:
      return down.testFlag(Qt::LeftButton);
    case 1:
      return down.testFlag(Qt::RightButton);
    case 2:
      return down.testFlag(Qt::MiddleButton);
    default:
      return false;
  }
}

String KeyText(int modifiers, int key) {
  return String(QKeySequence(modifiers | key).toString(QKeySequence::NativeText));
}

#pragma once
// User input and control notifications. The window layer turns Qt's mouse,
// wheel, key and focus events into these and sends them at once; the Qt event
// pointers they keep are valid only during that send.
//
// Modifiers are Qt keyboard-modifier bits masked with ModifierMask. Qt's Meta
// bit is the Control key on the Mac, so a left click with Meta held is a
// right click. On Linux Qt reports the Control key as Control and the Meta
// bit comes from the Super key: the rule stays on Meta there too, so that
// bindings and saved key codes mean the same on both systems.

#include <QtCore/QtGlobal>
#include <QtGui/QKeySequence>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class Dragable;
class EvnKey;
class EvnMou;
class Object;
class QFocusEvent;
class QHoverEvent;
class QInputEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// Input codes of EvnUsr::action.
enum InputAction : int {
  UsrKeyPress = 1,
  UsrKeyRelease = 2,
  UsrKeyRepeat = 4,
  UsrMouMove = 20,
  UsrMouPress = 21,
  UsrMouRelease = 22,
  UsrMouDoubleClick = 23,
  UsrMouWheel = 24,
  UsrMouNcPress = 25,
  UsrMouNcRelease = 26,
  UsrMouNcDoubleClick = 27,
  UsrMouNcMove = 28,
  UsrMouExtraPress = 29,
  UsrMouExtraRelease = 30,
};

// Shift, Control, Alt and Meta.
constexpr int ModifierMask = 0x1e000000;

// The application's drag record: the thing being dragged (owned; none when
// nothing is dragged), per button code a mark that a press fired a command
// binding, and the position of the latest press of each button code.
class DragState {
 public:
  enum { ButtonCount = 5 };

  // The record owns its Dragable, whose class lives in the window layer: the
  // window layer plugs in how one is deleted, and a record that goes while a
  // drag runs deletes it that way.
  using Discard = void (*)(Dragable* dragable);
  static inline Discard discard = nullptr;
  DragState() = default;
  DragState(const DragState&) = delete;
  DragState& operator=(const DragState&) = delete;
  ~DragState() {
    if (current && discard) discard(current);
  }

  // Stores the mark of the button code; codes outside 0..4 are ignored.
  void SetButtonMark(int code, quint8 value);
  quint8 ButtonMark(int code) const;
  void SetPressPos(int code, const Point& pos);
  Point PressPos(int code) const;

  Dragable* current = nullptr;
  quint8 buttonMarks[ButtonCount] = {0, 0, 0, 0, 0};
  Point pressPos[ButtonCount];
  qint32 value = 0;
};

// What input translation reads and writes of the application. The application
// lives in a higher layer: it points these at its own members while it lives
// and clears them when it goes.
struct InputLink {
  // The application's drag record, or null.
  static DragState* dragState;
  // The application's wheel step (the delta of one wheel step), or null for 120.
  static int* wheelStep;
  // The application's state word; a mouse move clears MoveClearsBit in it.
  static quint16* stateWord;
  enum : quint16 { MoveClearsBit = 0x10 };

  static int WheelStep();
};

// The abstract base of user input.
class EvnUsr : public Evn {
 public:
  explicit EvnUsr(quint32 kind) : Evn(kind) {}
  EvnUsr(const EvnUsr& other) = default;

  virtual EvnMou* AsMou() = 0;
  virtual EvnKey* AsKey() = 0;

  int action = 0;
  int modifiers = 0;
  // The mouse button (0 left, 1 right, 2 middle) or the Qt key code.
  int code = 0;
  Point point1;
  Point point2;
};

class EvnKey : public EvnUsr {
 public:
  static EvnKind evnKind;

  EvnKey();
  explicit EvnKey(QKeyEvent* event);
  EvnKey(const EvnKey& other) = default;

  EvnMou* AsMou() override { return nullptr; }
  EvnKey* AsKey() override { return this; }

  bool IsPress() const { return action == UsrKeyPress; }
  bool IsRelease() const { return action == UsrKeyRelease; }
  QKeySequence KeySequence() const { return QKeySequence(modifiers | code); }
  // (action << 56) | (modifiers << 16) | key: the one number by which key
  // handlers compare an event with a constant built by MakeCode.
  qint64 Code() const { return MakeCode(action, modifiers, code); }
  static qint64 MakeCode(int action, int modifiers, int key);

  QKeyEvent* qtEvent = nullptr;
};

class EvnMou : public EvnUsr {
 public:
  static EvnKind evnKind;

  EvnMou();
  EvnMou(QMouseEvent* event, int source);
  EvnMou(QWheelEvent* event, int source);
  // From a hover event: a move at the event's position.
  explicit EvnMou(QHoverEvent* event);
  EvnMou(const EvnMou& other) = default;

  EvnMou* AsMou() override { return this; }
  EvnKey* AsKey() override { return nullptr; }

  void FillFromHover(QHoverEvent* event);
  // A mouse event outside the client area (Qt types 173 to 176) of a widget
  // whose rectangle on the screen is given.
  void FillNonClient(int qtType, const Rect& widgetOnScreen);

  bool IsMove() const { return action == UsrMouMove; }
  // A double click of the button (-1: any button).
  bool IsDoubleClick(int button = -1) const {
    return action == UsrMouDoubleClick && (button < 0 || code == button);
  }
  const Point& Pos() const { return pos; }
  // A move while the button (-1: any of the three) is held.
  bool IsMoveWithButton(int button) const;
  // Whole wheel steps of this event; the fraction left over is kept for the
  // next wheel event, so slow trackpad scrolling adds up to whole steps.
  int WheelSteps();

  // The fraction of a wheel step carried from one wheel event to the next.
  static float wheelRemainder;

  int source = 0;
  Point pos;
  Point globalPos;
  float wheel = 0;
  float wheelRaw = 0;
  QInputEvent* qtEvent = nullptr;
};

// An event from a control.
class EvnCtl : public Evn {
 public:
  enum Origin : int {
    FromMouse = 0,
    FromKey = 1,
    FromItem = 2,
    FocusIn = 3,
    FocusOut = 4,
    ButtonPressed = 5,
    ButtonReleased = 6,
    ListScrolled = 7,
    TextCursorMoved = 8,
  };

  static EvnKind evnKind;

  EvnCtl(Object* control, int origin);
  EvnCtl(Object* widget, QKeyEvent* event);
  EvnCtl(Object* widget, QMouseEvent* event, const Point* point = nullptr);
  EvnCtl(Object* control, QWheelEvent* event);
  EvnCtl(Object* widget, QFocusEvent* event);
  EvnCtl(Object* control, void* item);
  EvnCtl(const EvnCtl& other) = default;

  // The control as a framework widget, or null.
  AWidget* Widget() const;
  // The event came from a key (origin 1).
  bool IsCode1() const { return origin == FromKey; }

  Object* control;
  IdNum id;
  Point point;
  int origin;
  EvnKey key;
  EvnMou mou;
  void* item = nullptr;
};

// A control's value changed.
class EvnCtlChanged : public Evn {
 public:
  static EvnKind evnKind;

  explicit EvnCtlChanged(Object* control);
  // For a control known only by its id.
  explicit EvnCtlChanged(IdNum id);
  EvnCtlChanged(const EvnCtlChanged& other) = default;

  Object* control;
  IdNum id;
};

// An option of the settings model changed.
class EvnOptionChanged : public Evn {
 public:
  static EvnKind evnKind;

  // The option's id is read by the options model, which knows its type.
  EvnOptionChanged(void* option, IdNum id);

  void* option;
  IdNum id;
  qint32 value = 0;
};

// Asks a widget to set its mouse cursor.
class CmdSetCursor : public Evn {
 public:
  static EvnKind evnKind;
  explicit CmdSetCursor(Object* object) : Evn(evnKind), object(object) {}

  Object* object;
};

// The base of the touch-gesture events.
class EvnGesture : public Evn {
 public:
  static EvnKind evnKind;
  // Advanced by the gesture recogniser; each gesture copies it.
  static quint32 counter;

  EvnGesture();
  explicit EvnGesture(quint32 kind);

  bool IsGesture() const override { return true; }
  virtual bool IsContact() const { return false; }
  virtual bool IsTap() const { return false; }

  enum : quint16 { BeginFlag = 1, EndFlag = 2 };
  bool IsBegin() const { return (gestFlags & BeginFlag) != 0; }
  bool IsEnd() const { return (gestFlags & EndFlag) != 0; }
  void SetBegin(bool on) { gestFlags = on ? quint16(gestFlags | BeginFlag) : quint16(gestFlags & ~BeginFlag); }
  void SetEnd(bool on) { gestFlags = on ? quint16(gestFlags | EndFlag) : quint16(gestFlags & ~EndFlag); }
  // The i-th point; (0, 0) outside the points.
  PointF Point(int i) const { return i >= 0 && i < points.Count() ? points.At(i) : PointF(); }
  quint32 Serial() const { return sequence; }

  quint16 gestFlags = 0;
  // The position (the target's top-left corner on the screen).
  PointGlobal centre;
  arrPointF points;
  // The gesture serial current at construction.
  quint32 sequence;
};

// The pointer's position on the screen.
Point CursorPos();
// Qt's current mouse buttons hold the button (0 left, 1 right, 2 middle; -1
// any of the three).
bool IsMouseButtonDown(int button);
// The native text of the key sequence of modifiers | key.
String KeyText(int modifiers, int key);

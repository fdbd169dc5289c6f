#pragma once
// The stock events, commands and queries of the application as a whole and of
// windows. Pointers these events hold (threads, painters, drags, Qt events,
// objects) are not owned: a posted event holding one must not outlive it.
// The one exception is the image answered into a QryFmtCtl.

#include <QtCore/QtGlobal>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Value.h"
#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Dragable;
class Image;
class Object;
class Painter;
class QDropEvent;
class QFocusEvent;
class QMoveEvent;
class QResizeEvent;
class QTimerEvent;
class Thread;

// Application notifications.

// Posted to every object once start-up has succeeded. It carries the
// pass-to-base bit: a handler that takes it still lets the base handle it.
class EvnAppReady : public Evn {
 public:
  static EvnKind evnKind;
  EvnAppReady() : Evn(evnKind) { SetPassToBase(); }
};

// Broadcast once the event loop has ended, before the objects are deleted.
class EvnTerminatingApp : public Evn {
 public:
  static EvnKind evnKind;
  EvnTerminatingApp() : Evn(evnKind) {}
};

// Posted to a window once it is built, and to the application at start-up.
class EvnCreated : public Evn {
 public:
  static EvnKind evnKind;
  EvnCreated() : Evn(evnKind) {}
};

// An unseen error raised on another thread, for the main thread to show.
class EvnError : public Evn {
 public:
  static EvnKind evnKind;
  EvnError() : Evn(evnKind) {}

  Error error;
  String text;
};

class EvnThreadEnded : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnThreadEnded(Thread* thread) : Evn(evnKind), thread(thread) {}

  // Deletes the end notices of the thread still waiting in the queue. The
  // application deletes a thread when its notice arrives; an owner that
  // takes the thread back and deletes it itself calls this once the thread
  // has ended and before the delete, so no notice names it afterwards.
  static void Withdraw(Thread* thread);

  Thread* thread;
};

// A message from a second running copy of the program. The receiver may set
// the reply; SetTaken marks it taken with reply code 1.
class EvnOtherProcess : public Evn {
 public:
  static EvnKind evnKind;
  EvnOtherProcess() : Evn(evnKind) {}

  void SetTaken() { replyCode = 1; }
  // The reply code sent back after the event was delivered: 3 when nobody
  // handled it, else the receiver's code, or 1 when it left the code 0.
  int ReplyCodeAfterSend() const;

  int code = 0;
  String text;
  int replyCode = 0;
  String replyText;
};

// A global setting changed; windows that show it refresh themselves.
class EvnChangeGlobal : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnChangeGlobal(IdNum id) : Evn(evnKind), id(id) {}

  IdNum id;
};

// A file handed to the program to open.
class EvnSysOpenFile : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnSysOpenFile(const String& path) : Evn(evnKind), path(path) {}

  String path;
  qint32 value1 = 0;
  qint32 value2 = 0;
};

// A posted broadcast that no object handled, for the object that watched it.
class EvnBroacastEvnNotHandled : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnBroacastEvnNotHandled(Evn* event) : Evn(evnKind), event(event) {}

  Evn* event;
};

class EvnTimer : public Evn {
 public:
  static EvnKind evnKind;
  // Without a Qt timer event (a single-shot signal) the timer id is 0.
  explicit EvnTimer(QTimerEvent* event = nullptr);

  int timerId;
};

class EvnAppActivation : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnAppActivation(qint32 active) : Evn(evnKind), active(active) {}

  // 1 when the application became active, 0 when it lost activation.
  qint32 active;
};

class EvnClipboard : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnClipboard(bool initial) : Evn(evnKind), initial(initial) {}

  // True only for the check posted at start-up.
  bool initial;
  // System-clock milliseconds of the change.
  int changedAt = 0;
};

// A notification identified by a sub-id, where no dedicated class exists.
class EvnGeneric : public Evn {
 public:
  static EvnKind evnKind;
  EvnGeneric(IdNum id, const String& text);
  EvnGeneric(IdNum id, qint64 n1, qint64 n2, qint64 n3, qint64 n4);

  IdNum id;
  qint64 n1 = 0;
  qint64 n2 = 0;
  qint64 n3 = 0;
  qint64 n4 = 0;
  String text;
  qint32 value = 0;
  qint64 value64 = 0;
};

// Window notifications, each built from one Qt event.

class EvnSize : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnSize(QResizeEvent* event);

  Size size;
  Size oldSize;
};

class EvnMove : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnMove(QMoveEvent* event);

  Point pos;
  Point oldPos;
};

class EvnShow : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnShow(bool shown) : Evn(evnKind), shown(shown) {}

  bool shown;
};

class EvnFocus : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnFocus(QFocusEvent* event);

  bool gotFocus;
};

class EvnWinStateChanged : public Evn {
 public:
  enum : quint16 {
    Minimized = 0x1,
    Maximized = 0x2,
    FullScreen = 0x4,
    Normal = 0x8,
    OldMinimized = 0x100,
    OldMaximized = 0x200,
    OldFullScreen = 0x400,
    OldEmpty = 0x800,
  };

  static EvnKind evnKind;
  EvnWinStateChanged() : Evn(evnKind) {}

  // The state word of a change from the old Qt window state to the new one.
  static quint16 StateBits(Qt::WindowStates now, Qt::WindowStates old);

  quint16 state = 0;
};

// The pointer left (entering false) or entered a tooltip area.
class EvnEntersTip : public Evn {
 public:
  static EvnKind evnKind;
  EvnEntersTip(bool entering, IdNum id) : Evn(evnKind), entering(entering), id(id) {}

  bool entering;
  IdNum id;
};

// The framework's own drag over a widget: dropped 0 on each move, 1 on the
// release. The point is in the receiving widget's coordinates.
class EvnDrag : public Evn {
 public:
  static EvnKind evnKind;
  EvnDrag(int dropped, Dragable* dragable, int mouseValue, const Point& pos)
      : Evn(evnKind), dropped(dropped), dragable(dragable), mouseValue(mouseValue), pos(pos) {}

  int dropped;
  Dragable* dragable;
  int mouseValue;
  Point pos;
};

// A Qt drag entering (phase 0) or dropped (phase 1).
class EvnSysDrag : public Evn {
 public:
  static EvnKind evnKind;
  EvnSysDrag(QDropEvent* event, int phase) : Evn(evnKind), event(event), phase(phase) {}

  QDropEvent* event;
  int phase;
};

// Commands addressed to windows.

class CmdPaint : public Evn {
 public:
  static EvnKind evnKind;
  CmdPaint(Painter* painter, const Rect& area) : Evn(evnKind), painter(painter), area(area) {}

  Painter* painter;
  Rect area;
  quint16 paintFlags = 0;
};

class CmdSetCtlFocus : public Evn {
 public:
  static EvnKind evnKind;
  explicit CmdSetCtlFocus(IdNum id) : Evn(evnKind), id(id) {}

  IdNum id;
};

// Has the owner of a new control apply the control's parameters to it.
class CmdApplyGenericWPrms : public Evn {
 public:
  static EvnKind evnKind;
  CmdApplyGenericWPrms(IdNum id, Object* object, const WPrms& prms)
      : Evn(evnKind), id(id), object(object), prms(prms) {}

  IdNum id;
  Object* object;
  WPrms prms;
};

// Asks for the object held in the value to be deleted.
class CmdDeleteVariantPtr : public Evn {
 public:
  static EvnKind evnKind;
  explicit CmdDeleteVariantPtr(const Value& value) : Evn(evnKind), value(value) {}

  // Every object's default answer: the command is handled and, unless it is
  // only probed, the held object is deleted and the pointer cleared.
  void Answer();

  Value value;
};

// Queries: the receiver writes its answer into the event.

class QryToolTip : public Evn {
 public:
  static EvnKind evnKind;
  explicit QryToolTip(const HoverParms& hover) : Evn(evnKind), hover(hover) {}

  // "-": no tooltip.
  static bool IsNoTip(const String& answer) { return answer == QLatin1String("-"); }

  // The hovered control's or item's id, which windows compare with their
  // control ids.
  int GetId() const { return hover.id.Value(); }

  String tip;
  String tip2;
  Rect rect;
  float value = 0;
  PointGlobal point = PointGlobal(0, 0);
  RectGlobal rectGlobal;
  // The hover description; its id names the hovered control or item.
  HoverParms hover;
  quint32 flag1 = 0;
  quint32 flag2 = 0;
  quint32 flag3 = 0;
  quint32 flag4 = 0;
};

class QryExtraInfo : public Evn {
 public:
  static EvnKind evnKind;
  explicit QryExtraInfo(IdNum id);

  // The text a property shows for the answer: "->" stands for no text.
  String PropertyText() const;

  IdNum id;
  String text1;
  String answer;
  String text3;
  ArrayR<String> list;
  String text5;
  qint64 value64 = 0;
  qint32 value = 0;
  quint32 flag = 0;
};

class QryFmtCtl : public Evn {
 public:
  static EvnKind evnKind;
  QryFmtCtl(Object* owner, IdNum id);
  QryFmtCtl(Object* owner, IdNum id, qint32 fmtStyle);
  ~QryFmtCtl() override;

  // The image library deletes answered images through this; it sets it when
  // it starts.
  static void (*deleteImage)(Image* image);

  Object* owner;
  IdNum id;
  qint32 fmtStyle;
  String text1;
  // An icon name or a glyph description such as "label.svg #40a0d0".
  String icon;
  // Zero: the asker chooses.
  Size iconSize;
  float scale = 1.0f;
  // Owned by the query.
  Image* image = nullptr;
  // Transparent black: not given.
  Color color1 = Color(0, 0, 0, 0);
  Color color2 = Color(0, 0, 0, 0);
  Color color3 = Color(0, 0, 0, 0);
  qint64 value64 = 0;
  String text2;
  quint16 fmtFlags = 0;
  // The value a double click resets the control to.
  double defaultValue = 0;
};

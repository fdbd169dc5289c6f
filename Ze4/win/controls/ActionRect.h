#pragma once
// A rectangle that behaves like a button without being a widget: it turns
// the mouse and touch-gesture events its owner feeds it into press, click,
// toggle, hover and drag notifications (EvnInRect), and the palette draws it
// as a button or a check box. The items of the graphic menus embed one each.
//
// One action rectangle at a time holds the pointer, the active one; a menu
// sends the following pointer events to it first, so that a pressed
// rectangle keeps receiving moves after the pointer left it.

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/tRect.h"

class BasePalette;
class IsRectGlobal;
class Object;
class PalItem;
class Painter;

class ActionRect : public RectF {
 public:
  // The rectangle in the owner's coordinates; the owner gives its own
  // rectangle on the screen and is not owned. The ids of OK (130), Cancel
  // (131) and Help (169) get the symbols "V", "<" and "?".
  ActionRect(IdNum id, IsRectGlobal* owner, const RectF& rect);
  // The active rectangle that goes becomes none.
  ~ActionRect();
  ActionRect(const ActionRect&) = delete;
  ActionRect& operator=(const ActionRect&) = delete;

  // Reads a mouse or gesture event and sends the EvnInRect that tells what
  // it did to the receiver, whatever it did.
  void Process(Object* receiver, Evn& event);
  // The rectangle moved by the top-left of the owner's rectangle on the screen.
  RectF GlobalRect() const;
  // The symbol drawn instead of the text; empty for none.
  const String& Symbol() const { return fmt.text2; }

  // The active rectangle, or null.
  static ActionRect* Active();
  static void SetActive(ActionRect* rect) { active = rect; }

  IdNum id;
  IsRectGlobal* owner;
  // Drawn as a check box.
  bool checkBox = false;
  // A click toggles checked.
  bool checkable = false;
  // Reports entering and leaving.
  bool tracksHover = false;
  // Reports dragging.
  bool draggable = false;
  // A touch that moves down by half a UI unit stops the gesture event.
  bool swipeCheck = false;
  // Double clicks and single taps are ignored.
  bool doubleClickFlag = false;
  // Drawn as a round close box with an "x".
  bool closeBox = false;
  bool pressed = false;
  // The pointer went outside while pressed.
  bool leftWhilePressed = false;
  bool checked = false;
  bool disabled = false;
  bool dragging = false;
  bool hovered = false;
  // Colours and font; null: the current palette's button item. Not owned.
  PalItem* item = nullptr;
  // Its second text holds the symbol.
  QryFmtCtl fmt;

 private:
  static ActionRect* active;
};

// Sent to the receiver after each event an action rectangle processed; the
// receiver reads the flags.
class EvnInRect : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnInRect(ActionRect* rect) : Evn(evnKind), rect(rect) {}

  ActionRect* rect;
  // Set together with any of the next ten.
  bool changed = false;
  // Became pressed: a press, or the pointer came back while pressed.
  bool down = false;
  // Stopped being shown pressed: a release, or the pointer left while pressed.
  bool up = false;
  // A release inside after a press inside, not checkable.
  bool clicked = false;
  // The same for a checkable rectangle.
  bool toggled = false;
  bool entered = false;
  // A touch movement ended inside a hover-tracking rectangle.
  bool releasedOver = false;
  bool left = false;
  bool dragStarted = false;
  bool dragged = false;
  bool dragEnded = false;
  // The new checked state when toggled.
  int checkedValue = 0;
  PointGlobal position;
  // The movement of a touch drag; (0, 0) for the mouse.
  PointF movement;
  // 0 for the mouse.
  int gestureId = 0;
};

// The palette's drawing of action rectangles into r. The state for the
// colours is disabled, else pressed, else normal.
// A close box, or a frame filled in the item's colours with the symbol or
// the translated text; returns r.
RectF DrawButton(BasePalette& palette, Painter& painter, const ActionRect& rect, RectF r);
// A box with a tick when checked and the text beside it; a zero height
// becomes the text's, a zero width 1.5 heights plus the text's. Returns the
// union of box and text rectangle.
RectF DrawCheckBox(BasePalette& palette, Painter& painter, const ActionRect& rect, RectF r);
// The check box for a rectangle so flagged, else the button.
RectF DrawItem(BasePalette& palette, Painter& painter, const ActionRect& rect, const RectF& r);

#pragma once
// The command that has the owner of a control draw the control or one of its
// items, and the item record it carries.

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class Painter;
class QPaintEvent;

// Which item of a control is meant and how it stands. Row and column -1 with
// the whole-control flag: the control itself.
class ItemInfo {
 public:
  qint32 row = -1;
  qint32 column = -1;
  // Also "pressed" for a push button that is down.
  bool selected = false;
  bool focused = false;
  bool hovered = false;
  bool wholeControl = true;
};

class CmdDrawItem : public Evn {
 public:
  static EvnKind evnKind;

  CmdDrawItem(AWidget* control, Painter* painter, const Rect& rect, const ItemInfo& info);
  // The paint event's rectangle; a push button that is down draws as
  // selected.
  CmdDrawItem(AWidget* control, Painter* painter, QPaintEvent* event);

  AWidget* control;
  IdNum id;
  // Not owned.
  Painter* painter;
  Rect rect;
  ItemInfo info;
  // Only the overlay over a cached picture is wanted.
  bool overlayOnly = false;
};

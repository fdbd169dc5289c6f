#pragma once
// The hover tracker: turns the pointer's way over controls and items into
// EvnEntersTip notices to the application (leave for the item it left, enter
// for the new one), redraws items that show their hovered state, and hides
// the tooltip of an item the pointer left. Windows, lists and boards call
// UpdateHover as the pointer moves. Main thread only.

#include <QtCore/QtGlobal>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/tPoint.h"

class QWidget;

class HoverState {
 public:
  enum : quint16 {
    RedrawPrevious = 0x2,  // the item redraws itself when it stops being hovered
    Entered = 0x10,        // an enter was announced and no leave yet
  };

  // The window framework tells which widgets refuse hover tracking; without
  // a test, none does.
  using RefusesTracking = bool (*)(const QWidget* widget);
  static void SetRefusesTracking(RefusesTracking test);

  // Hides the tooltip that is shown and announces the leave of the hovered id.
  void HideTip();

  // What the pointer is over now.
  HoverParms parms;
  // System milliseconds of the last change of the hovered thing.
  qint64 changedAt = 0;
  quint16 state = 0;
  bool tipShown = false;
  // Cleared on each change.
  bool second = false;
  bool suspended = false;
  // The pointer position of the last update.
  Point lastPos;
};

// Takes the new hover description: when it names another item, area, id or
// item number than the state holds, the old one is left and the new one
// entered. Nothing happens while tracking is suspended.
void UpdateHover(HoverState& state, const HoverParms& now);

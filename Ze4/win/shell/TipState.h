#pragma once
// The application's tooltip state. Qt's own tooltips are swallowed by the
// windows; instead the pointer's hover is offered here, and when it has
// rested on the same control, item and area for longer than the hover's
// delay, the hover's target is asked for its text and the tip is shown.
// The application sends itself EvnEntersTip notices as tip areas are entered
// and left. Main thread only, no locks.

#include <QtCore/QtGlobal>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"

class AWidget;

class TipState {
 public:
  // Bits of the state word.
  enum : quint16 {
    Entered = 0x10,  // an enter was announced and no leave yet
  };

  // Takes a hover offered by a pointer move: when its control, area, id or
  // item differ from the current one, the old hover is left (its tip hidden)
  // and the new one entered, which restarts the delay. The offered delay is
  // not taken. Nothing happens while the service is off.
  void Offer(const HoverParms& now);

  // Shows the tip once the current hover has lasted longer than its delay.
  void Tick();
  // Asks the target for the text and shows it at the cursor; marks the tip
  // as shown also when there is nothing to show, so it is not asked again.
  void ShowTip();
  // Hides the shown tip and announces the leave.
  void HideTip();
  // A mouse press in a control: a shown tip goes at once, without a leave
  // notice; otherwise the hover is given up.
  void HideOnPress();
  // The pointer went elsewhere or the window lost the focus: a shown or
  // announced tip is hidden and the hover emptied; no tip comes until a
  // different hover is offered.
  void Reset();
  // Empties the current hover; its area and option word stay.
  void Clear();
  // Run by every widget's destructor: a dying hovered control is forgotten
  // (and its tip hidden), so nothing touches it afterwards.
  void ForgetWidget(const AWidget* widget);

  const HoverParms& Hover() const { return hover; }
  bool IsShown() const { return shown.IsSet(); }
  bool IsFinished() const { return finished.IsSet(); }
  bool IsOff() const { return off.IsSet(); }
  // The game switches the service from its show-tooltips option.
  void SetOff(bool on) { off.Set(on); }
  quint16 State() const { return state; }
  // The global cursor position at the last offer.
  const Point& LastCursor() const { return lastCursor; }
  const TimeMark& HoverStart() const { return hoverStart; }

 private:
  HoverParms hover;
  TimeMark hoverStart;
  quint16 state = 0;
  Flag32 shown;
  Flag32 finished;
  Flag32 off;
  Point lastCursor{0, 0};
};

// Run by every widget's destructor: the application's tooltip state forgets
// the widget; nothing without an application.
void ForgetTipWidget(const AWidget* widget);

#pragma once
// The Qt input handlers of every framework control end here. Each translator
// turns the Qt event into an EvnCtl for the control and sends it to the
// control's owner (the window or dialog it was built for), and answers
// whether the Qt control's own handler is to run as well: true unless the
// owner stopped the event, went away while handling it, or the translator
// took the input itself.
//
// Three translators first ask the owner how the control is formatted: with
// StepsValue the wheel and the Up and Down keys step the value by one, with
// ResetsOnDoubleClick a double click sets the owner's default value. Both
// changes are reported like a user's change.

#include <QtCore/QtGlobal>

class AWidget;
class EvnCtl;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QWheelEvent;

class ControlInput {
 public:
  // Bits of the format answer's flag word read here.
  enum : quint16 { StepsValue = 0x1, ResetsOnDoubleClick = 0x2 };
  // The label ids whose drawing is the framework's own: a horizontal line, a
  // vertical line, a raised bevel, a haloed text and an engraved text.
  enum : int { IdHLine = 237, IdVLine = 238, IdBevel = 239, IdHaloText = 240, IdEngravedText = 241 };

  // Return and Enter go to the owner's default button first unless the
  // control keeps them; Up and Down may step the value.
  static bool KeyPress(AWidget* control, QKeyEvent* event);
  static bool KeyRelease(AWidget* control, QKeyEvent* event);
  // Without a button down the move also feeds the tooltips.
  static bool MouseMove(AWidget* control, QMouseEvent* event);
  // A left press is remembered as the application's last left press; any
  // press hides the tooltip.
  static bool MousePress(AWidget* control, QMouseEvent* event);
  // A release that the application marked as swallowed is ignored once.
  static bool MouseRelease(AWidget* control, QMouseEvent* event);
  static bool DoubleClick(AWidget* control, QMouseEvent* event);
  // Steps the value when the format says so, and sends the wheel in every
  // case.
  static bool Wheel(AWidget* control, QWheelEvent* event);
  // Focus in and focus out alike; the event's type tells which.
  static bool Focus(AWidget* control, QFocusEvent* event);
  // False when the framework painted the control: the owner-drawn ones,
  // through the reserved label decorations or the owner's CmdDrawItem.
  static bool Paint(AWidget* control, QPaintEvent* event);

  // Sends the event to the control's owner and accepts the Qt event; false
  // when the owner stopped it or was destroyed meanwhile.
  static bool Send(AWidget* control, EvnCtl& ctl, QEvent* event);
};

#pragma once
// The board's tablet mode, for touch screens: a picked group stays attached
// after the finger lifts and is put down by a tap. One record for the whole
// program; the pointer handling, the touch moves and the command handler
// share it.

#include <QtCore/QtGlobal>

#include "Ze4/sys/tPoint.h"

class TabletState {
 public:
  enum : quint16 {
    kActive = 0x1,
    kFingerDown = 0x2,
    kTapStarted = 0x4,
    // Read before the rotation buttons' menu closes; while the second is
    // set no rotation buttons open.
    kMenuState1 = 0x8,
    kMenuState2 = 0x10,
  };

  static TabletState& Get();
  static bool IsActive() { return Get().Has(kActive); }
  static bool IsFingerDown() { return Get().Has(kFingerDown); }

  // Off also clears the tap and closes the rotation buttons.
  static void SetActive(bool on);
  // Opens or closes the rotation buttons around the carried group; nothing
  // opens while there is no desk.
  static void UpdateMenu();

  bool Has(quint16 bits) const { return (word & bits) != 0; }
  void Set(quint16 bits, bool on) { word = on ? quint16(word | bits) : quint16(word & ~bits); }

  PointF pressPoint;

 private:
  quint16 word = 0;
};

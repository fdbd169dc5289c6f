#pragma once
// Small pieces the board's dialogs share.

#include <QtCore/QVariant>

#include "Ze4/obj/WPrms.h"

namespace dialogparts {

// The record of a check box or radio button that starts in the state.
inline WPrms Checked(bool on) {
  WPrms prms;
  prms.SetValue(Value(QVariant(on ? 1 : 0)));
  return prms;
}

// The control's value read as on or off.
inline bool IsOn(double value) { return int(value) != 0; }

}  // namespace dialogparts

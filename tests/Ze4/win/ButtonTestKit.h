#pragma once
// A push button or a tool button chosen by a flag, for tests that check both
// kinds alike.

#include "Ze4/win/Button.h"

namespace buttontest {

// The caller owns the button (or its Qt parent does).
inline QAbstractButton* MakeButton(bool tool, IdNum id, Object* parent, WPrms& prms) {
  if (tool) return new ToolButton(id, parent, prms);
  return new Button(id, parent, prms);
}

}  // namespace buttontest

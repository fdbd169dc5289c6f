#pragma once
// A push button or a tool button chosen by a flag, for tests that check both
// kinds alike, and the answer an owner gives its buttons' format queries.

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/controls/Button.h"

namespace buttontest {

// The caller owns the button (or its Qt parent does).
inline QAbstractButton* MakeButton(bool tool, IdNum id, Object* parent, WPrms& prms) {
  if (tool) return new ToolButton(id, parent, prms);
  return new Button(id, parent, prms);
}

// Mixed into a test window: the icon its buttons get when they ask.
struct FormatAnswer {
  // True when the event was a format query, now answered and counted.
  bool AnswerFormat(Evn& event) {
    if (event.kind != QryFmtCtl::evnKind) return false;
    ++queries;
    auto& fmt = static_cast<QryFmtCtl&>(event);
    fmt.icon = icon;
    fmt.iconSize = iconSize;
    fmt.scale = scale;
    event.SetHandled();
    return true;
  }
  String icon;
  Size iconSize;
  float scale = 1.0f;
  int queries = 0;
};

}  // namespace buttontest

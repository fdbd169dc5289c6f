#pragma once
// Small pieces the board's dialogs share.

#include <QtCore/QVariant>
#include <initializer_list>

#include "Ze4/obj/WPrms.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/Window.h"
#include "board/windows/BoardWindows.h"

namespace dialogparts {

// The record of a check box or radio button that starts in the state.
inline WPrms Checked(bool on) {
  WPrms prms;
  prms.SetValue(Value(QVariant(on ? 1 : 0)));
  return prms;
}

// A board dialog's window: moved by its background, above the boards while
// they stay on top; without a frame where the dialog draws its own.
inline WPrms BoardDialogPrms(bool frameless) {
  WPrms prms;
  prms.SetDialog().SetDragByBackground();
  if (frameless) prms.SetFrameless();
  if (WPuz::DialogsStayOnTop()) prms.SetStayOnTop();
  return prms;
}

// A plain dialog window of the application's look.
inline WPrms PlainDialogPrms() {
  WPrms prms;
  prms.SetDialog();
  return prms;
}

// A title bar of its own without the context-help button some platforms add.
inline void DropContextHelp(QWidget* window) {
  window->setWindowFlags((window->windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowContextHelpButtonHint);
}

// The control's value read as on or off.
inline bool IsOn(double value) { return int(value) != 0; }

// The dialog's closing row in the current layout: a stretch (or the
// spacing given), then the buttons in the platform's order, the first of
// them the default one.
inline void AddClosingRow(LayoutBuilder& builder, Object* owner, std::initializer_list<int> ids, int spacing = -1) {
  enum : quint32 { kDefaultButton = 0x1000000 };
  const LayoutScope row(builder.BeginH());
  if (spacing >= 0)
    builder.Current()->AddSpacing(spacing);
  else
    builder.Current()->AddStretch(10);
  CtlDefs buttons;
  bool first = true;
  for (const int id : ids) {
    WPrms prms;
    if (first) prms.ctlFlags |= kDefaultButton;
    first = false;
    buttons.Add(IdNum(id), prms);
  }
  AWindow::AddButtonRow(owner, buttons, WPrms());
}

}  // namespace dialogparts

/*
 * Carries a tray's text, name, background and mini image position in and out. Text, name and
 * background belong to the tray itself, while the mini image position lives on its window, so that
 * one can be set only while a WTray exists.
 */
#include "board/desk/DeskRoles.h"

#include "app/graphics/Tray.h"
#include "board/windows/BoardWindows.h"

String DeskTrayRecords::TrayText(const Tray& tray) { return tray.ToText(); }

void DeskTrayRecords::ReadTrayText(Tray& tray, const String& text) { tray.FromText(text); }

String DeskTrayRecords::TrayName(const Tray& tray) { return tray.name; }

void DeskTrayRecords::SetTrayName(Tray& tray, const String& name) {
  tray.name = name;
  // The name is stored even without a window; an existing one has its title updated.
  if (auto* view = dynamic_cast<WTray*>(tray.GetWindow())) view->UpdateTitle(String());
}

Point DeskTrayRecords::TrayMiniImagePos(const Tray& tray) {
  const auto* view = dynamic_cast<const WTray*>(tray.GetWindow());
  return view ? view->miniImagePos : Point();
}

void DeskTrayRecords::SetTrayMiniImagePos(Tray& tray, const Point& pos) {
  if (auto* view = dynamic_cast<WTray*>(tray.GetWindow())) view->miniImagePos = pos;
}

String DeskTrayRecords::TrayBackgroundText(const Tray& tray) { return tray.background.ToText(); }

void DeskTrayRecords::ReadTrayBackground(Tray& tray, const String& text) { tray.background.FromText(text); }


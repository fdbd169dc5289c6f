#pragma once
// A graphic menu: a row of drawn buttons over the board. It keeps the
// descriptions its items are made from; showing and drawing them comes with
// the menus' windows.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <vector>

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/KwImgParms.h"

class GrMenu : public GrMenuItems {
 public:
  void RemoveAllItems() override { items.clear(); }
  void AddItem(const GrMenuItemParms& parms) override { items.push_back(parms); }
  int Count() const { return int(items.size()); }
  // Null outside 0..Count()-1.
  const GrMenuItemParms* Item(int i) const { return i >= 0 && i < Count() ? &items[size_t(i)] : nullptr; }

  // --- Rotation buttons ---
  // Where the items stand when the menu opens: the item of the command,
  // centred on the point (window coordinates), of the size.
  struct Placement {
    IdNum command;
    PointF centre;
    float side = 0;
    bool on = true;
  };
  void Describe(const std::vector<Placement>& placements) { description = placements; }
  const std::vector<Placement>& Description() const { return description; }
  // Items switched off are not shown; each is on when described.
  void SwitchAll(bool on) {
    for (Placement& placement : description) placement.on = on;
  }
  void Switch(IdNum command, bool on) {
    for (Placement& placement : description)
      if (placement.command == command) placement.on = on;
  }
  // False for a command the description does not hold.
  bool IsOn(IdNum command) const {
    for (const Placement& placement : description)
      if (placement.command == command) return placement.on;
    return false;
  }
  // Opens over the window in its rectangle on the screen; the first flag
  // of the opening parameters is set by the board's callers.
  struct OpenParms {
    quint32 flag1 = 0;
  };
  void Open(QWidget* over, const Rect& screenRect, const OpenParms& parms) {
    window = over;
    openRect = screenRect;
    openParms = parms;
    open = true;
  }
  bool IsOpen() const { return open; }
  void Close() { open = false; }
  // The window the menu belongs to; cleared when that window goes.
  QWidget* GetWindow() const { return window.data(); }
  void SetWindow(QWidget* to) { window = to; }
  Rect OpenRect() const { return openRect; }
  OpenParms OpenedWith() const { return openParms; }

 private:
  std::vector<GrMenuItemParms> items;
  std::vector<Placement> description;
  QPointer<QWidget> window;
  bool open = false;
  Rect openRect;
  OpenParms openParms;
};

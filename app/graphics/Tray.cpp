#include "app/graphics/Tray.h"

void (*Tray::countChanged)(Tray& tray) = nullptr;

void Tray::AddCount(int delta) {
  count += delta;
  if (countChanged) countChanged(*this);
}

Tray* FindTrayById(const TrayList& list, int number) {
  for (int i = 0; i < list.Count(); ++i)
    if (Tray* tray = list.At(i); tray && tray->number == number) return tray;
  return nullptr;
}

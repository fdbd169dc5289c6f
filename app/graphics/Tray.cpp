#include "app/graphics/Tray.h"

Tray* FindTrayById(const TrayList& list, int number) {
  for (int i = 0; i < list.Count(); ++i)
    if (Tray* tray = list.At(i); tray && tray->number == number) return tray;
  return nullptr;
}

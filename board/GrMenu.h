#pragma once
// A graphic menu: a row of drawn buttons over the board. It keeps the
// descriptions its items are made from; showing and drawing them comes with
// the menus' windows.

#include <vector>

#include "app/KwImgParms.h"

class GrMenu : public GrMenuItems {
 public:
  void RemoveAllItems() override { items.clear(); }
  void AddItem(const GrMenuItemParms& parms) override { items.push_back(parms); }
  int Count() const { return int(items.size()); }
  // Null outside 0..Count()-1.
  const GrMenuItemParms* Item(int i) const { return i >= 0 && i < Count() ? &items[size_t(i)] : nullptr; }

 private:
  std::vector<GrMenuItemParms> items;
};

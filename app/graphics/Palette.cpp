/*
 * Fills the colour scheme once at construction and enters it in a slot that Get reads back.
 * SkinColor chooses among the stored view colours by the player's option, but first asks a check
 * that is plugged in at run time.
 */
#include "app/graphics/Palette.h"

#include <atomic>

#include "app/options/UserOptions.h"

namespace {
Palette* slot = nullptr;
std::atomic<Palette::ItemStoreCheck> itemStoreCheck{nullptr};
}  // namespace

Palette::Palette()
    : single(&slot, this),
      panelFrameColour(Rgb(225, 225, 255).ScaledValue(0.65f)),
      highlightColour(Rgb("#ffff51")),
      accentColour(Rgb("#2D8DFA")),
      viewColour1(Rgb("#ffe763")),
      viewColour6(Rgb("#d1f3fc")),
      viewColour5(Rgb("#d9f5c7")),
      otherViewColour(Rgb("#d4c7ff")),
      viewColour10(Rgb("#f0f0f0")),
      scoreColour1(Rgb("#6FECF5")),
      scoreColour2(Rgb("#f070ff")) {
  itemThree.Slot(PalItem::Text, PalItem::Normal).colour = Rgb("f0ffff");
  itemThree.Slot(PalItem::Fill, PalItem::Normal).colour = Rgb("202020");
  itemFour.Slot(PalItem::Text, PalItem::Normal).colour = Rgb(0, 0, 0);
  itemFour.Slot(PalItem::Frame, PalItem::Normal).colour = Rgb(0, 0, 0);
  itemFour.Slot(PalItem::Frame, PalItem::Pressed).colour = Rgb("#40c0ff");
}

Palette::~Palette() = default;

Palette* Palette::Get() { return slot; }

void Palette::SetItemStoreCheck(ItemStoreCheck check) { itemStoreCheck.store(check); }

Color Palette::SkinColor() const {
  int view = 1;
  // Loaded once, so the pointer tested for null is the same one that is called, even if another
  // thread swaps it meanwhile.
  const ItemStoreCheck check = itemStoreCheck.load();
  if (check && check())
    if (UserOptions* options = UserOptions::Current()) view = options->viewInGallery.GetInt();
  switch (view) {
    case 1: return viewColour1;
    case 5: return viewColour5;
    case 6: return viewColour6;
    case 10: return viewColour10;
    // Views without a colour of their own, such as 2 or 7, end here.
    default: return otherViewColour;
  }
}
